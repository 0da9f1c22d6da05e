/*
 * Loads the connection settings into the boxes when the window is shown and writes them back on
 * saving. Both directions go through the same setting names with the common name in kValue, so a
 * name changed in one must be changed in the other. The connection test works on what the boxes
 * hold at that moment, saved or not, and serves both the test button and the save button.
 */
#include "Quorvex.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "TextScrambler.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kValue = QStringLiteral("值");
// The text "default" stands for a setting without a value and is shown as an empty box.
QString shown(const QString& v) { return v == QStringLiteral("default") ? QString() : v; }
}  // namespace

TQuorvex::TQuorvex(const QString& kfIniPath, QWidget* parent) : TForm(parent), path_(kfIniPath) {
    setObjectName(QStringLiteral("quorvex"));
    setWindowTitle(QStringLiteral("数据库设置"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The order matters: index 1 is the network mode in FormShow and Button1Click. The file keeps
    // the item's text, not its index, so renaming an item also means changing the comparison in
    // FormShow.
    ComboBox1->addItems({QStringLiteral("单机版"), QStringLiteral("网络版")});
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setEchoMode(QLineEdit::Password);
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Button1 = new QPushButton(QStringLiteral("保存"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("测试连接"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("退出"), this);
    Button3->setObjectName(QStringLiteral("Button3"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("运行模式"), ComboBox1);
    form->addRow(QStringLiteral("服务器"), Edit1);
    form->addRow(QStringLiteral("用户名"), Edit2);
    form->addRow(QStringLiteral("密码"), Edit3);
    form->addRow(QStringLiteral("数据库名"), Edit4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TQuorvex::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TQuorvex::Button2Click);
    connect(Button3, &QPushButton::clicked, this, [this] { Close(); });
}

void TQuorvex::FormShow() {
    const IniFile ini(path_);
    const QString mode = ini.readString(QStringLiteral("运行模式"), kValue);
    // Any text other than 网络版, a missing setting included, selects the first mode.
    ComboBox1->setCurrentIndex(mode == QStringLiteral("网络版") ? 1 : 0);
    Edit1->setText(shown(ini.readString(QStringLiteral("服务器"), kValue)));
    Edit2->setText(shown(ini.readString(QStringLiteral("用户名"), kValue)));
    const QString pw = ini.readString(QStringLiteral("密码"), kValue);
    // The "default" mark is not scrambled text, so it must be caught before decoding.
    Edit3->setText(pw == QStringLiteral("default") ? QString() : DecodeText(pw));
    Edit4->setText(shown(ini.readString(QStringLiteral("数据库名"), kValue)));
}

// Uses a connection of its own under a separate name, with the limit set before opening so that an
// unreachable server is given up after 5 seconds. The password goes in untrimmed, since spaces can
// belong to it, while the other values are trimmed just as they are when saved. `why` is written
// only on failure.
bool TQuorvex::TryConnection(QString* why) {
    TADOConnection test(QStringLiteral("quorvex_test"));
    TADOConnection::ServerLimits limits;
    limits.connectSeconds = 5;
    test.setServerLimits(limits);
    try {
        test.OpenPostgres(Edit1->text().trimmed(), 0, Edit2->text().trimmed(), Edit3->text(), Edit4->text().trimmed());
        test.Close();
        return true;
    } catch (const DbError& e) {
        *why = e.message();
        return false;
    }
}

void TQuorvex::Button1Click() {
    // Network settings are tried before they are kept: settings that cannot connect are kept
    // only when the user says so (the server may not be running yet).
    if (ComboBox1->currentIndex() == 1) {
        QString why;
        // The question is asked only after a failed try, because && stops at a successful one; by
        // then `why` holds the reason. Answering no leaves the file untouched.
        if (!TryConnection(&why) && !Dialogs::question(QStringLiteral("用这些设置无法连接数据库：\n") + why +
                                                       QStringLiteral("\n\n仍然保存这些设置吗？")))
            return;
    }
    IniFile ini(path_);
    // The chain stops at the first write that fails, so `ok` means that all five succeeded.
    bool ok = ini.writeString(QStringLiteral("运行模式"), kValue, ComboBox1->currentText()) &&
              ini.writeString(QStringLiteral("服务器"), kValue, Edit1->text().trimmed()) &&
              ini.writeString(QStringLiteral("用户名"), kValue, Edit2->text().trimmed()) &&
              ini.writeString(QStringLiteral("密码"), kValue, EncodeText(Edit3->text())) &&
              ini.writeString(QStringLiteral("数据库名"), kValue, Edit4->text().trimmed());
    Dialogs::information(ok ? QStringLiteral("设置完毕") : QStringLiteral("设置文件无法写入：") + path_);
}

void TQuorvex::Button2Click() {
    QString why;
    if (TryConnection(&why))
        Dialogs::information(QStringLiteral("连接成功"));
    else
        Dialogs::error(QStringLiteral("连接失败：") + why);
}
