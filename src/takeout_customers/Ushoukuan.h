#pragma once
// The single payment of a takeout order ("收款"): several tenders whose sum must equal the
// amount due (联合结账), or the order put on account (签单). Shown without blocking over the
// takeout list; the caller sets BillNo and the customer's name.
#include "Currency.h"
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

#include <QString>

class QLineEdit;
class QPushButton;
class QRadioButton;

class Tshoukuan : public TForm {
    Q_OBJECT
public:
    explicit Tshoukuan(QWidget* parent = nullptr);

    QString BillNo;  // 流水号 of the order to pay

    QLineEdit* Edit1;            // 客户姓名
    QLineEdit* Edit2;            // 客户编号 (客户自动编号; 会员卡号 without one)
    QLineEdit* Edit3;            // 应付货款 (应收, read-only)
    QRadioButton* RadioButton1;  // 签单
    QRadioButton* RadioButton2;  // 联合结账
    QLineEdit* Edit4;            // 现金
    QLineEdit* Edit5;            // 代金卷
    QLineEdit* Edit6;            // 储值支付
    QLineEdit* Edit7;            // 信用卡
    QLineEdit* Edit8;            // 支票支付
    TADOQuery ADOQuery1;         // the order's lines
    TDBGridEh* DBGridEh1;        // 商品列表
    QPushButton* Button1;        // 收款F5
    QPushButton* Button2;        // 返回

    void FormShow() override;
    void Button1Click();
    void Button2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Currency due_;  // 应收 as shown

protected:
    void build() override;
};

extern FormRef<Tshoukuan> shoukuan;
