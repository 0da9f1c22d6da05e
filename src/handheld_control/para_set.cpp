/*
 * Builds the settings dialog in code and carries values between its widgets and a LinkSettings.
 * The constructor creates the fields with start values and groups them into boxes; load()
 * overwrites those values from a record, and store() writes the entries back into one. The two
 * buttons only set the modal result, so nothing entered reaches a LinkSettings until store() is
 * called. Numbers travel as text, and one that does not parse leaves the record's old value in
 * place.
 */
#include "para_set.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TfrmSet::TfrmSet(QWidget* parent) : TForm(parent) {
    setObjectName(QStringLiteral("frmSet"));
    setWindowTitle(QStringLiteral("参数设置..."));
    // Fields that take the digits only (editing keys still work).
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    // Creates a line edit with its start text. The validator is optional, and a single instance
    // owned by the dialog serves all the digit fields. Its pattern also matches an empty text, so
    // a field can be left blank, which store() has to cope with.
    auto edit = [this](const char* name, const QString& text, QValidator* validator = nullptr) {
        auto* e = named(new QLineEdit(text, this), name);
        if (validator) e->setValidator(validator);
        return e;
    };

    SrlPort = edit("SrlPort", QStringLiteral("0"), digits);
    srlBaud = named(new QLabel(QStringLiteral("115200"), this), "srlBaud");
    auto* comm = new QGroupBox(QStringLiteral("通讯配置"), this);
    // Giving the group box to the layout installs it there. Widgets added to the rows become
    // children of the box, although they were created with the dialog as parent.
    auto* commLay = new QFormLayout(comm);
    commLay->addRow(QStringLiteral("串行端口"), SrlPort);
    commLay->addRow(QStringLiteral("波特率"), srlBaud);

    baseaddress = edit("baseaddress", QStringLiteral("38"), digits);
    channel = edit("channel", QStringLiteral("0"), digits);
    Rate = edit("Rate", QStringLiteral("10000"), digits);
    auto* radio = new QGroupBox(QStringLiteral("无线配置"), this);
    auto* radioLay = new QFormLayout(radio);
    radioLay->addRow(QStringLiteral("基站地址"), baseaddress);
    radioLay->addRow(QStringLiteral("信道"), channel);
    radioLay->addRow(QStringLiteral("速率"), Rate);

    Company = edit("Company", QStringLiteral("Company"));
    MaskEdit1 = edit("MaskEdit1", QString());
    MaskEdit1->setEchoMode(QLineEdit::Password);
    timerover = edit("timerover", QStringLiteral("2"), digits);
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    // The order of the items is part of the stored data: load() and store() use the index itself
    // as the language, 0 for the first and 1 for the second. New languages belong at the end, or
    // saved settings change their meaning.
    ComboBox1->addItems({QStringLiteral("中文"), QStringLiteral("英文")});
    Edit1 = edit("Edit1", QStringLiteral("验证信息"));
    CheckBox1 = named(new QCheckBox(QStringLiteral("退出提示"), this), "CheckBox1");
    CheckBox2 = named(new QCheckBox(QStringLiteral("演示功能"), this), "CheckBox2");
    CheckBox3 = named(new QCheckBox(QStringLiteral("按键声音"), this), "CheckBox3");
    CheckBox3->setChecked(true);
    CheckBox4 = named(new QCheckBox(QStringLiteral("菜单布局下载允许"), this), "CheckBox4");
    auto* system = new QGroupBox(QStringLiteral("系统配置"), this);
    auto* systemLay = new QFormLayout(system);
    systemLay->addRow(QStringLiteral("公司名称"), Company);
    systemLay->addRow(QStringLiteral("管理密码"), MaskEdit1);
    // Created without a parent; addRow() below hands the row over to the form layout.
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(timerover);
    timeRow->addWidget(new QLabel(QStringLiteral("秒"), this));
    systemLay->addRow(QStringLiteral("超时"), timeRow);
    systemLay->addRow(QStringLiteral("使用语言"), ComboBox1);
    systemLay->addRow(QStringLiteral("验证信息"), Edit1);
    auto* checks = new QHBoxLayout;
    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) checks->addWidget(c);
    systemLay->addRow(checks);

    // The port fields have no digit validator, so any text can be typed here; the parsing in
    // store() is what keeps non-numbers out of the settings.
    edtCPort = edit("edtCPort", QStringLiteral("11024"));
    edtSPort = edit("edtSPort", QStringLiteral("11023"));
    edtRemoteHost = edit("edtRemoteHost", QStringLiteral("127.0.0.1"));
    auto* debug = new QGroupBox(QStringLiteral("调试配置"), this);
    auto* debugLay = new QFormLayout(debug);
    debugLay->addRow(QStringLiteral("远程端口"), edtCPort);
    debugLay->addRow(QStringLiteral("本地端口"), edtSPort);
    debugLay->addRow(QStringLiteral("远端主机"), edtRemoteHost);

    Button1 = named(new QPushButton(QStringLiteral("确  定"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("取  消"), this), "Button2");
    connect(Button1, &QPushButton::clicked, this, &TfrmSet::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmSet::Button2Click);
    auto* buttons = new QHBoxLayout;
    // The stretch takes the spare width and keeps both buttons at the right edge.
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(comm);
    top->addWidget(radio);
    lay->addLayout(top);
    lay->addWidget(system);
    lay->addWidget(debug);
    lay->addLayout(buttons);
}

void TfrmSet::load(const LinkSettings& v) {
    SrlPort->setText(QString::number(v.serialPort));
    baseaddress->setText(QString::number(v.baseAddress));
    channel->setText(QString::number(v.channel));
    Rate->setText(QString::number(v.rfRate));
    Company->setText(v.company);
    timerover->setText(QString::number(v.timeOut));
    // An index outside the list falls back to the first entry: with two items, a language of 5 or
    // -1 selects 0, and a later store() then writes 0.
    ComboBox1->setCurrentIndex(v.language >= 0 && v.language < ComboBox1->count() ? v.language : 0);
    srlBaud->setText(QStringLiteral("115200"));
    Edit1->setText(v.checkInfo);
    // Any nonzero value ticks the box, and store() writes it back as 1, so a 5 does not survive
    // the round trip.
    CheckBox1->setChecked(v.noteExit != 0);
    CheckBox2->setChecked(v.toDemo != 0);
    CheckBox3->setChecked(v.toBeep != 0);
    // Unlike the three boxes above, only exactly 1 counts as ticked here; a value of 2 shows as
    // unticked and is stored as 0.
    CheckBox4->setChecked(v.canDownloadMenu == 1);
    edtCPort->setText(QString::number(v.remotePort));
    edtSPort->setText(QString::number(v.localPort));
    edtRemoteHost->setText(v.remoteHost);
}

// The record passed in should already hold the current settings, because a number that cannot be
// read leaves its member as it was.
void TfrmSet::store(LinkSettings& v) const {
    // Blanks around the number are ignored. An empty field or a value too large for int, such as
    // 3000000000, fails to parse and leaves out unchanged.
    auto number = [](const QLineEdit* e, int32_t& out) {
        bool ok = false;
        const int n = e->text().trimmed().toInt(&ok);
        if (ok) out = n;
    };
    number(edtCPort, v.remotePort);
    number(edtSPort, v.localPort);
    v.remoteHost = edtRemoteHost->text();
    number(SrlPort, v.serialPort);
    number(baseaddress, v.baseAddress);
    number(channel, v.channel);
    v.company = Company->text();
    // A combo box without a selection reports -1, which must not be stored as a language.
    if (ComboBox1->currentIndex() >= 0) v.language = ComboBox1->currentIndex();
    number(Rate, v.rfRate);
    number(timerover, v.timeOut);
    v.checkInfo = Edit1->text();
    v.toDemo = CheckBox2->isChecked() ? 1 : 0;
    v.noteExit = CheckBox1->isChecked() ? 1 : 0;
    v.toBeep = CheckBox3->isChecked() ? 1 : 0;
    v.canDownloadMenu = CheckBox4->isChecked() ? 1 : 0;
}

// Only records the choice; the field values stay in the widgets for store() to read.
void TfrmSet::Button1Click() { setModalResult(mrOk); }

void TfrmSet::Button2Click() { setModalResult(mrCancel); }
