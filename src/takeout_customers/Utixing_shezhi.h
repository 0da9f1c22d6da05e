#pragma once
// The reminder settings ("登陆后提醒设置"): the birthday and no-visit reminders and their days.
#include "TForm.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

class Ttixing_shezhi : public TForm {
    Q_OBJECT
public:
    explicit Ttixing_shezhi(QWidget* parent = nullptr);

    QCheckBox* CheckBox1;  // 生日提醒
    QLabel* Label1;        // 提前
    QSpinBox* SpinEdit1;   // 生日提醒天数
    QLabel* Label2;        // 天提醒
    QCheckBox* CheckBox2;  // 未消费提醒
    QLabel* Label3;        // 未消费
    QSpinBox* SpinEdit2;   // 未消费提醒天数
    QLabel* Label4;        // 天以上提醒
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 取消

    void FormShow() override;
    void CheckBox1Click();
    void CheckBox2Click();
    void Button1Click();
    void Button2Click();

protected:
    void build() override;
};

extern FormRef<Ttixing_shezhi> tixing_shezhi;
