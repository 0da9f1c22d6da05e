#pragma once
// Document payment ("单据付款"): adds a payment to a receipt's paid amount or a return's
// received amount.
#include "Currency.h"
#include "TForm.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFdanjv_fukuan : public TForm {
    Q_OBJECT
public:
    explicit TFdanjv_fukuan(QWidget* parent = nullptr);

    // Set by the caller before showing: the head's 单据类型 and 货单编号.
    QString DocType;
    QString DocNo;

    QLabel* Label1;              // 供货商名称：
    QLabel* Label2;              // the supplier
    QLabel* Label3;              // 单据编号：
    QLabel* Label4;              // DocNo
    QLabel* Label5;              // 应付金额 / 应 收 金额：
    QLabel* Label6;              // the outstanding amount
    QLabel* Label7;              // 实付金额 / 实收金额：
    QLineEdit* Edit1;            // the payment
    QComboBox* ComboBox1;        // 经  手  人：
    QDateEdit* DateTimePicker1;  // 付款日期：
    QPlainTextEdit* Memo1;       // 附 加 说明：
    QPushButton* Button1;        // 付款
    QPushButton* Button2;        // 取消

    void FormShow() override;
    void Button1Click();
    void Button2Click();

private:
    Currency shownPaid_;  // the paid (received) amount as read at show
    bool found_ = false;

protected:
    void build() override;
};

extern FormRef<TFdanjv_fukuan> Fdanjv_fukuan;
