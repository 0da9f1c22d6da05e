#pragma once
// The login window: checks the operator, loads the rights and the caller-ID choice, fills the
// shift successor and the venue values, runs the start-up data fix-ups and shows the main window.
#include "TForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tlogin : public TForm {
    Q_OBJECT
public:
    explicit Tlogin(QWidget* parent = nullptr);

    QLabel* Label1;        // 用户名
    QComboBox* ComboBox1;  // user name
    QLabel* Label2;        // 密码
    QLineEdit* Edit2;      // password
    QCheckBox* cb1;        // 来电显示
    QLabel* Label3;        // 串口
    QComboBox* ComboBox2;  // serial port 1 … 20
    QLabel* Label4;        // 类型
    QComboBox* ComboBox3;  // 一路, 二路, 四路
    QCheckBox* cb2;        // USB来电录音
    QLabel* Label5;        // 型号
    QComboBox* ComboBox4;  // H型, Q型, H型无录音
    QLabel* Label6;        // 路数
    QComboBox* ComboBox5;  // 1, 2, 4, 8, 16
    QPushButton* BitBtn1;  // 登陆
    QPushButton* BitBtn2;  // 退出

    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    void BitBtn1Click();
    void BitBtn2Click();
    void cb1Click();
    void cb2Click();
    void Edit2KeyPress();  // Enter in the password clicks 登陆

    // The fixed data fix-ups of every login, in order. Throws DbError.
    static void RunFixUps();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void loadCallerIdControls();
    void login();
};

extern FormRef<Tlogin> loginForm;
