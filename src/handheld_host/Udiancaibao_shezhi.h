#pragma once
// The handheld settings dialog ("点菜宝设置"): the base station's serial port, whether
// temporary dishes are refused, whether the link opens at start and the handhelds' management
// password; it also opens and closes the link by hand and shows the host window.
#include "TForm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TFdiancaibao_shezhi : public TForm {
    Q_OBJECT
public:
    explicit TFdiancaibao_shezhi(QWidget* parent = nullptr);

    QComboBox* ComboBox1;  // 点菜宝串口号
    QCheckBox* CheckBox1;  // 禁用点临时菜功能
    QCheckBox* CheckBox2;  // 软件运行后自动开启点菜宝
    QLineEdit* Edit1;      // 点菜宝管理密码 (masked)
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 退出
    QPushButton* Button3;  // 高级设置
    QPushButton* Button4;  // 打开点菜宝
    QPushButton* Button5;  // 关闭点菜宝

    // The main window's 启用 and 关闭 buttons, set by the program.
    std::function<void()> openLink;
    std::function<void()> closeLink;

    void FormShow() override;
    void Button1Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

protected:
    void build() override;
};

extern FormRef<TFdiancaibao_shezhi> Fdiancaibao_shezhi;
