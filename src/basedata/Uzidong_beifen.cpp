/*
 * Lets the user switch the backup at program end on or off and choose its folder. The choice lives
 * in two places, the settings file and the globals AutoBackup and AutoBackupFolder: FormShow reads
 * the globals, while Button2Click writes the file first and the globals after it.
 */
#include "Uzidong_beifen.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFzidong_beifen> Fzidong_beifen;

namespace {
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
void writeFailed() { Dialogs::error(QStringLiteral("设置文件无法写入：") + SettingsFile()); }
}  // namespace

TFzidong_beifen::TFzidong_beifen(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFzidong_beifen::build() {
    setObjectName(QStringLiteral("Fzidong_beifen"));
    setWindowTitle(QStringLiteral("数据自动备份"));
    CheckBox1 = named(new QCheckBox(QStringLiteral("关闭程序时自动备份"), this), "CheckBox1");
    Label1 = named(new QLabel(QStringLiteral("备份路径"), this), "Label1");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit1->setMinimumWidth(320);  // room for a whole folder path
    Button1 = NewButton(this, QStringLiteral("选择"), "Button1");
    Button2 = NewButton(this, QStringLiteral("确定"), "Button2");
    Button3 = NewButton(this, QStringLiteral("取消"), "Button3");
    auto* folder = new QHBoxLayout;
    folder->addWidget(Label1);
    folder->addWidget(Edit1, 1);
    folder->addWidget(Button1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CheckBox1);
    layout->addLayout(folder);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TFzidong_beifen::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFzidong_beifen::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm::Close);
}

void TFzidong_beifen::FormShow() {
    // Any value but 否 counts as on, so an empty setting also shows a ticked box.
    CheckBox1->setChecked(AutoBackup != kNo);
    Edit1->setText(AutoBackupFolder);
}

void TFzidong_beifen::Button1Click() {
    const QString chosen = Dialogs::folder(QStringLiteral("请选择自动备份路径"), Edit1->text());
    // An empty result means no folder was chosen, and the path already in the field stays.
    if (!chosen.isEmpty()) Edit1->setText(chosen);
}

void TFzidong_beifen::Button2Click() {
    const QString folder = Edit1->text();
    const QFileInfo info(folder);
    // A path that names a file is refused like a missing one. The result matters just when the box
    // is ticked; switching off works whatever the field holds.
    const bool exists = !folder.isEmpty() && info.exists() && info.isDir();
    if (!CheckBox1->isChecked()) {
        // The global changes after the write has succeeded, so a failed write leaves the running
        // program on its old setting. The folder field is not saved on this branch, and the
        // previous folder stays stored.
        if (!WriteSetting(QStringLiteral("是否自动备份"), kNo)) return writeFailed();
        AutoBackup = kNo;
        Dialogs::information(QStringLiteral("取消自动备份"));
        Close();
        return;
    }
    if (!exists) {
        Dialogs::information(QStringLiteral("目录不存在"));
        return;
    }
    // If the first write fails, || skips the second. Both must succeed before the globals change
    // and the window closes.
    if (!WriteSetting(QStringLiteral("是否自动备份"), kYes) || !WriteSetting(QStringLiteral("自动备份路径"), folder))
        return writeFailed();
    AutoBackup = kYes;
    AutoBackupFolder = folder;
    Dialogs::information(QStringLiteral("已经设置为自动备份"));
    Close();
}
