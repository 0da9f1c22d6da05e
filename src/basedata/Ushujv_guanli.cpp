/*
 * Copies the database in use to a file the user picks, and replaces it from such a file. The
 * backup takes one of two paths by engine: a PostgreSQL database is dumped, otherwise the data
 * file is checked and then copied. After a restore the program still holds state from the old
 * database, so Button2Click reopens it, reloads settings and rights, closes the base-data window
 * and refreshes the floor, in that order.
 */
#include "Ushujv_guanli.h"

#include "Ujichu_ziliao.h"

#include "DatabaseBackup.h"
#include "Dialogs.h"
#include "FloorRefresh.h"
#include "FormParts.h"
#include "Openers.h"
#include "ProgramFolder.h"
#include "Udm.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kFilter = QStringLiteral("数据文件(*.mdb)");
const QString kOk = QStringLiteral("成功");
const QString kFailed = QStringLiteral("错误");

// The second line of a backup's success box: where the file went.
QString wentTo(const QString& file) {
    return QStringLiteral("\n备份文件：") + QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}
}  // namespace

Tshujv_guanli::Tshujv_guanli(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tshujv_guanli::build() {
    setObjectName(QStringLiteral("shujv_guanli"));
    setWindowTitle(QStringLiteral("数据管理"));
    Label1 = named(new QLabel(QStringLiteral("该操作是将数据库进行备份和恢复"), this), "Label1");
    Label2 = named(new QLabel(QStringLiteral("执行前一定要确认，以避免造成不必要的损失"), this), "Label2");
    Button1 = NewButton(this, QStringLiteral("备份"), "Button1");
    Button2 = NewButton(this, QStringLiteral("恢复"), "Button2");
    Button3 = NewButton(this, QStringLiteral("退出"), "Button3");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button1, Button2, Button3}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &Tshujv_guanli::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tshujv_guanli::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm::Close);
}

// Splits the completed path into folder and file name for freeTarget: "D:/save/bk1" gives
// "D:/save" and "bk1.mdb". The result can differ from the name picked, so a caller must go on with
// the returned path.
QString Tshujv_guanli::BackupTarget(const QString& picked) {
    // The extension is added unless the name typed already has it ("bk1.mdb" stays bk1.mdb).
    const QString extension = QStringLiteral(".mdb");
    const QFileInfo fi(picked.endsWith(extension, Qt::CaseInsensitive) ? picked : picked + extension);
    return DatabaseBackup::freeTarget(fi.absolutePath(), fi.fileName());
}

void Tshujv_guanli::Button1Click() {
    TADOConnection& db = DM->ADOConnection1;
    QString error;
    // The dump gets the picked name as it stands; BackupTarget, with its .mdb extension, serves
    // the file copy further down.
    if (db.engine() == DbEngine::Postgres) {
        const QString target = Dialogs::saveFile(QStringLiteral("选择备份路径和文件名"), ProgramFolder::path());
        if (target.isEmpty()) return;
        if (!DatabaseBackup::dumpOver(db, target, &error)) {
            Dialogs::error(QStringLiteral("数据库备份失败！") + u'\n' + error, kFailed);
            return;
        }
        Dialogs::information(QStringLiteral("备份成功！！") + wentTo(target));
        return;
    }
    const QString picked = Dialogs::saveFile(QStringLiteral("选择备份路径和文件名"), ProgramFolder::path(), kFilter);
    if (picked.isEmpty()) return;
    // The whole file is read for damage first (the start reads it only after an unclean end): a
    // copy of a damaged file is no backup.
    QStringList problems;
    // A check that throws counts as a problem too, so a file that cannot be checked is refused
    // like a damaged one. The exception's detail is preferred, with its message as the fallback
    // when the detail is empty.
    try {
        problems = TDM::CheckMainFile(db);
    } catch (const DbError& e) {
        problems << (e.detail().isEmpty() ? e.message() : e.detail());
    }
    if (!problems.isEmpty()) {
        Dialogs::error(
            QStringLiteral("数据文件备份失败！\n数据文件已损坏，请用以前备份的数据文件恢复。\n\n详细信息：") +
                problems.join(QStringLiteral("; ")),
            kFailed);
        return;
    }
    const QString target = BackupTarget(picked);
    if (!DatabaseBackup::copyTo(db, target, &error)) {
        Dialogs::error(QStringLiteral("数据文件备份失败！") + u'\n' + error, kFailed);
        return;
    }
    // Shows the target, not the name picked, since BackupTarget may have changed it.
    Dialogs::information(QStringLiteral("数据文件备份成功！") + wentTo(target), kOk);
}

void Tshujv_guanli::Button2Click() {
    const QString file = Dialogs::openFile(QStringLiteral("选择备份文件"), ProgramFolder::path(), kFilter);
    if (file.isEmpty()) return;
    // Disabled while the restore runs, so a second click cannot start another. It is enabled again
    // before the result is examined, which leaves it usable after a failure as well.
    Button2->setEnabled(false);
    QString error;
    const bool restored = DatabaseBackup::restoreFrom(DM->ADOConnection1, file, &error);
    Button2->setEnabled(true);
    if (!restored) {
        Dialogs::error(QStringLiteral("数据文件恢复失败！") + u'\n' + error, kFailed);
        return;
    }
    // A backup may be older than the program: bring it up to date, then read what the login read.
    if (!DM->ReopenMainDatabase()) return;
    // A settings failure is shown but does not end the method: the database has already been
    // replaced, so the rights, the base-data window and the floor must still be brought into line
    // with it.
    try {
        LoadVenueSettings(DM->ADOConnection1);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    // The hook may be unset, so it is tested before the call.
    if (Open.reloadRights) Open.reloadRights();
    // The base-data window shows rows of the replaced database.
    if (jichu_ziliao && jichu_ziliao->isVisible()) jichu_ziliao->Close();
    RefreshFloor();
    Dialogs::information(QStringLiteral("数据文件恢复成功"), kOk);
}
