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

protected:
    void build() override;
};

extern FormRef<Tguadan_mima> guadan_mima;

class TADOConnection;

// Whether `typed` is the venue's manager password (酒店设置.高级管理密码 of the first row). A
// password still kept in plain form is replaced by its hash after it matched. A missing row or
// a null password matches nothing. Throws DbError.
bool VerifyManagerPassword(TADOConnection& db, const QString& typed);

// Shows the manager-password dialog (the program's instance) and returns whether it passed.
bool AskManagerPassword();

// The operator's right `position` of group `group`; without it "该操作员没有该权限" is shown and
// then the manager-password dialog, whose outcome decides. True when the action may go on.
bool RightOrManagerPassword(int group, int position);
