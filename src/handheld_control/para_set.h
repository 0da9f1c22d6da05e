#pragma once
// The settings dialog TfrmSet ("参数设置..."): the serial port, the radio parameters, the
// handheld configuration values and the emulator link of the control. The control fills it
// from its values, shows it modally and, however it closes, copies the fields back without the
// checks of the property setters.
#include "TForm.h"

#include <QString>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The control values the dialog shows and sets.
struct LinkSettings {
    int32_t serialPort = 0;
    int32_t baseAddress = 0;
    int32_t channel = 0;
    int32_t rfRate = 0;
    QString company;
    int32_t timeOut = 0;
    int32_t language = 0;
    QString checkInfo;
    int32_t noteExit = 0;
    int32_t toDemo = 0;
    int32_t toBeep = 0;
    int32_t canDownloadMenu = 0;
    int32_t remotePort = 0;
    int32_t localPort = 0;
    QString remoteHost;
};

class TfrmSet : public TForm {
    Q_OBJECT
public:
    explicit TfrmSet(QWidget* parent = nullptr);

    // "通讯配置"
    QLineEdit* SrlPort;
    QLabel* srlBaud;
    // "无线配置"
    QLineEdit* baseaddress;
    QLineEdit* channel;
    QLineEdit* Rate;
    // "系统配置"
    QLineEdit* Company;
    QLineEdit* MaskEdit1;  // "管理密码": shown masked, never copied
    QLineEdit* timerover;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QCheckBox* CheckBox1;  // "退出提示"
    QCheckBox* CheckBox2;  // "演示功能"
    QCheckBox* CheckBox3;  // "按键声音"
    QCheckBox* CheckBox4;  // "菜单布局下载允许"
    // "调试配置"
    QLineEdit* edtCPort;
    QLineEdit* edtSPort;
    QLineEdit* edtRemoteHost;
    QPushButton* Button1;  // "确  定"
    QPushButton* Button2;  // "取  消"

    // Fills every field from the control's values.
    void load(const LinkSettings& v);
    // Copies the fields into v as typed; a number field that is empty or too large for a
    // number keeps v's value.
    void store(LinkSettings& v) const;

    void Button1Click();
    void Button2Click();
};
