#pragma once
// The password change of the logged-in operator.
#include "TForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class Txiugai_mima : public TForm {
    Q_OBJECT
public:
    explicit Txiugai_mima(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1;  // old password
    QLabel* Label2;
    QLineEdit* Edit2;  // new password
    QLabel* Label3;
    QLineEdit* Edit3;      // new password again
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 取消

    void FormShow() override;
    void Button1Click();
    void Button2Click();

protected:
    void build() override;
};

extern FormRef<Txiugai_mima> xiugai_mima;
