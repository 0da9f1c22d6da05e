#pragma once
// The return dialog: how much of an ordered line goes back and why. The caller sets
// Returnable (the line's 可退数量) and reads ReturnQty (0 when cancelled) and ReturnReason.
#include "Currency.h"
#include "TForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFtuidan_yuanyin : public TForm {
    Q_OBJECT
public:
    explicit TFtuidan_yuanyin(QWidget* parent = nullptr);

    Currency Returnable;
    Currency ReturnQty;
    QString ReturnReason;

    QLabel* Label1;        // 可退数量：
    QLabel* Label2;        // the returnable quantity
    QLabel* Label3;        // 退单数量：
    QLineEdit* Edit1;      // the quantity returned
    QLabel* Label4;        // 不能为负数
    QLabel* Label5;        // 退单原因：
    QComboBox* ComboBox1;  // the reason, typed or picked
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 取消
    QPushButton* Button3;  // 编辑原因

    void FormShow() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();
    // Reloads the reasons offered (退菜原因).
    void LoadReasons();

protected:
    void build() override;
};

extern FormRef<TFtuidan_yuanyin> Ftuidan_yuanyin;
