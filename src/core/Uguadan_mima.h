#pragma once
// The manager-password dialog: lets an action that the operator's rights forbid go on once,
// when someone types the venue's manager password (酒店设置.高级管理密码). The caller shows it
// modally and then tests Passed.
#include "TForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class Tguadan_mima : public TForm {
    Q_OBJECT
public:
    explicit Tguadan_mima(QWidget* parent = nullptr);

    // 1 once the typed password matched during this showing, else 0.
    unsigned char Passed = 0;

    QLabel* Label1;        // 密码
    QLineEdit* Edit2;      // the password, masked
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 取消

    void FormShow() override;
    void Button1Click();
    void Button2Click();
};

extern Tguadan_mima* guadan_mima;

// Shows the manager-password dialog (the program's instance) and returns whether it passed.
bool AskManagerPassword();

class TADOConnection;
// Whether `typed` is the venue's manager password (酒店设置.高级管理密码, kept as a hash). A
// password still stored in plain form is accepted once and replaced by its hash. Throws DbError.
bool VerifyManagerPassword(TADOConnection& db, const QString& typed);
