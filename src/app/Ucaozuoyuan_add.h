#pragma once
// The operator editor: adds an operator (user name, password twice, display name; no rights) or
// renames one and changes its display name. Created anew for each use; frees itself on close.
#include "TForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class Tcaozuoyuan_add : public TForm {
    Q_OBJECT
public:
    explicit Tcaozuoyuan_add(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1;  // 用    户
    QLabel* Label2;
    QLineEdit* Edit2;  // 密    码
    QLabel* Label3;
    QLineEdit* Edit3;  // 重复密码
    QLabel* Label4;
    QLineEdit* Edit4;      // 姓    名
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 取消

    // The user name being edited; empty: a new operator.
    QString EditUser;
    void setPasswordFieldsVisible(bool visible);

    void FormShow() override;
    void FormClose() override;
    void Button1Click();
    void Button2Click();

private:
    bool addOperator();
    bool renameOperator();

protected:
    void build() override;
};
