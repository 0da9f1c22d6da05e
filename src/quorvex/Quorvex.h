#pragma once
// Database settings: edits the five values of kf.ini. The password is stored scrambled. Network
// settings are tried when saved.
#include "TForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TQuorvex : public TForm {
    Q_OBJECT
public:
    explicit TQuorvex(const QString& kfIniPath, QWidget* parent = nullptr);

    QComboBox* ComboBox1;  // 运行模式
    QLineEdit* Edit1;      // 服务器
    QLineEdit* Edit2;      // 用户名
    QLineEdit* Edit3;      // 密码
    QLineEdit* Edit4;      // 数据库名
    QPushButton* Button1;  // 保存
    QPushButton* Button2;  // 测试连接
    QPushButton* Button3;  // 退出

    void FormShow() override;
    void Button1Click();
    void Button2Click();
    // Opens a connection with the values in the boxes and closes it; false with why not (our
    // words, the server's text as detail).
    bool TryConnection(QString* why);

private:
    QString path_;
};
