#include "Udm.h"

#include "DBGridEh.h"
#include "Dialogs.h"
#include "Gbk.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "Schema.h"
#include "ServerWait.h"
#include "TextScrambler.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>

#include <memory>

#include <unistd.h>

TDM* DM = nullptr;

std::function<bool(const QString&)> TDM::StartProgram = [](const QString& program) {
    return QProcess::startDetached(program, {}, ProgramFolder::path());
};

QString SettingsFile() { return ProgramFolder::file(QStringLiteral("sz.ini")); }
QString ConnectionFile() { return ProgramFolder::file(QStringLiteral("kf.ini")); }

namespace {

QString readSetting(const IniFile& ini, const QString& section, const QString& valueName, const QString& builtIn) {
    QString v = ini.readString(section, valueName);
    return v == QStringLiteral("default") ? builtIn : v;
}

QString readConnectionValue(const IniFile& ini, const QString& section) {
    return ini.readString(section, QStringLiteral("值"));
}

// A whole number of seconds of sz.ini, or its built-in default (also for a value that is not one).
int readSeconds(const IniFile& ini, const QString& section, int builtIn) {
    bool ok = false;
    const int v = readSetting(ini, section, QStringLiteral("类型"), QString::number(builtIn)).trimmed().toInt(&ok);
    return ok && v >= 0 ? v : builtIn;
}

// Below this much free room on the program folder's disk the start warns.
constexpr qint64 kLowDiskBytes = 20LL * 1024 * 1024;

bool writable(const QString& path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; }

// Whether the files of the program folder can be written; false after the reason was shown. Low
// room on the disk is only said: reading still works, and room may be made while the program runs.
bool checkProgramFolder(const QStringList& files) {
    const QString folder = QDir::toNativeSeparators(QFileInfo(ProgramFolder::path()).absoluteFilePath());
    if (!writable(ProgramFolder::path())) {
        Dialogs::error(QStringLiteral("程序文件夹“") + folder +
                       QStringLiteral("”不能写入（只读或没有写入权限），程序无法保存数据。\n"
                                      "请取消该文件夹的只读属性或给予写入权限，然后重新启动程序。"));
        return false;
    }
    for (const QString& name : files) {
        const QString path = ProgramFolder::file(name);
        if (QFileInfo::exists(path) && !writable(path)) {
            Dialogs::error(QStringLiteral("数据文件“") + name + QStringLiteral("”是只读的（文件夹：") + folder +
                           QStringLiteral("），程序无法保存数据。\n"
                                          "请取消该文件的只读属性或给予写入权限，然后重新启动程序。"));
            return false;
        }
    }
    const QStorageInfo disk(ProgramFolder::path());
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < kLowDiskBytes)
        Dialogs::information(QStringLiteral("程序文件夹所在的磁盘剩余空间不足（只剩 ") +
                             QString::number(disk.bytesAvailable() / (1024 * 1024)) +
                             QStringLiteral(" MB），帐单和其他数据可能无法保存。\n"
                                            "请尽快删除不需要的文件，腾出磁盘空间。"));
    return true;
}

// Beside the main file while no run is working on it: written when the program ends cleanly,
// removed when a start opens the file. A start that does not find it follows a run that did not
// end cleanly (or the first start of this kind of file), and reads the whole file's structure
// once (not every row) before anyone works on it: a file damaged in its middle is found at the
// start, not at the first bill. After a clean end the start spares a large file that read.
QString cleanEndMark(const QString& mainFile) { return mainFile + QStringLiteral(".clean"); }

// Throws DbError (kind Damaged) when the whole-file check finds problems.
void checkIntegrity(TADOConnection& conn) {
    const QStringList problems = TDM::CheckMainFile(conn);
    if (!problems.isEmpty()) throw DbError(DbErrorKind::Damaged, problems.join(QStringLiteral("; ")));
}

// The driver's own text of a failure (our own text when there is none).
QString detailOf(const DbError& e) { return e.detail().isEmpty() ? e.message() : e.detail(); }

// Why the server was not opened (not reached, or refused the login, with the reason), before the
// settings program starts.
QString serverFailure(const DbError& e) {
    return QStringLiteral("连接失败：") + e.message() + QStringLiteral("\n\n请您先进行数据库设置！！");
}

}  // namespace

TDM::TDM() {
    setObjectName(QStringLiteral("DM"));
    // What to do about a damaged or vanished file, in the words of this program's menu and files.
    SetDbErrorKindText(DbErrorKind::Damaged,
                       QStringLiteral("数据文件已损坏，本次操作没有完成。请退出程序，用备份的数据文件恢复"
                                      "（系统设置菜单的“手工数据还原”）。"));
    SetDbErrorKindText(DbErrorKind::FileGone, QStringLiteral("数据文件在程序运行时被删除或移走，本次操作没有保存。"
                                                             "请退出程序：本地数据文件 bendi.mdb "
                                                             "会在重新启动时重新建立；主数据文件请先用备份恢复。"));
}
TDM::~TDM() = default;

QString TDM::MainDatabaseFile(const QString& venueType) {
    static const QHash<QString, QString> files = {
        {QStringLiteral("餐饮"), QStringLiteral("mr.mdb")},
        {QStringLiteral("茶楼"), QStringLiteral("cl.mdb")},
        {QStringLiteral("洗浴"), QStringLiteral("xy.mdb")},
        {QStringLiteral("足疗城"), QStringLiteral("xy.mdb")},
        {QStringLiteral("会所"), QStringLiteral("xy.mdb")},
        {QStringLiteral("美容院"), QStringLiteral("xy.mdb")},
        {QStringLiteral("棋牌室"), QStringLiteral("xy.mdb")},
        {QStringLiteral("麻将馆"), QStringLiteral("xy.mdb")},
        {QStringLiteral("保健按摩"), QStringLiteral("保健按摩.mdb")},
        {QStringLiteral("酒吧"), QStringLiteral("酒吧.mdb")},
        {QStringLiteral("咖啡厅"), QStringLiteral("咖啡厅.mdb")},
        {QStringLiteral("KTV娱乐"), QStringLiteral("KTV娱乐.mdb")},
        {QStringLiteral("体育场馆"), QStringLiteral("体育场馆.mdb")},
    };
    // Any other venue type keeps the connection's built-in default file.
    return files.value(venueType, QStringLiteral("cl.mdb"));
}

bool TDM::DataModuleCreate() {
    const IniFile sz(SettingsFile());
    const IniFile kf(ConnectionFile());
    VenueType = readSetting(sz, QStringLiteral("公司类型"), QStringLiteral("类型"), QStringLiteral("餐饮"));
    RunMode = readConnectionValue(kf, QStringLiteral("运行模式"));
    if (RunMode == QStringLiteral("default") || RunMode.isEmpty()) RunMode = QStringLiteral("单机版");
    const QString jet = kf.readString(QStringLiteral("数据库密码"), QStringLiteral("值"));
    if (jet != QStringLiteral("default")) JetPassword = jet;

    const bool network = RunMode == QStringLiteral("网络版");
    QStringList ownFiles{QStringLiteral("bendi.mdb")};
    if (!network) ownFiles.prepend(MainDatabaseFile(VenueType));
    if (!checkProgramFolder(ownFiles)) return false;

    if (network) {
        const QString server = readConnectionValue(kf, QStringLiteral("服务器"));
        const QString user = readConnectionValue(kf, QStringLiteral("用户名"));
        const QString password = DecodeText(readConnectionValue(kf, QStringLiteral("密码")));
        NetworkDatabaseName = readConnectionValue(kf, QStringLiteral("数据库名"));
        TADOConnection::ServerLimits limits;
        limits.statementSeconds = readSeconds(sz, QStringLiteral("语句超时"), limits.statementSeconds);
        limits.keepaliveSeconds = readSeconds(sz, QStringLiteral("连接保活"), limits.keepaliveSeconds);
        ADOConnection1.setServerLimits(limits);
        // A server that cannot be reached yet (still starting, like the workstations after a power
        // cut) is waited for a while, with a window that says so and lets the person stop
        // waiting; one that refuses the login is not.
        const int waitSeconds = readSeconds(sz, QStringLiteral("启动等待"), 15);
        QElapsedTimer waited;
        waited.start();
        std::unique_ptr<TServerWait> wait;
        for (;;) {
            try {
                ADOConnection1.OpenPostgres(server, 0, user, password, NetworkDatabaseName);
                break;
            } catch (const DbError& e) {
                if (e.kind() == DbErrorKind::ConnectionLost && waited.elapsed() < waitSeconds * 1000LL) {
                    if (!wait)
                        wait =
                            std::make_unique<TServerWait>(ServerAddress{server, 0, user, password, NetworkDatabaseName},
                                                          waitSeconds * 1000LL - waited.elapsed());
                    if (wait->WaitForAnswer()) continue;
                }
                wait.reset();
                Dialogs::information(serverFailure(e));
                StartProgram(ProgramFolder::file(QStringLiteral("quorvex")));
                return false;
            }
        }
    }
    // The local files first: a restore of a damaged main file at the start brings it up to
    // date with the patch file, as a restore later does.
    if (!openDatabaseFile(ADObendi, QStringLiteral("bendi.mdb"), Schema::Database::Local) ||
        !openDatabaseFile(ADObuding, QStringLiteral("buding.mdb"), Schema::Database::Patch))
        return false;
    if (!network && !openDatabaseFile(ADOConnection1, MainDatabaseFile(VenueType), Schema::Database::Main))
        return false;
    try {
        if (RunMode == QStringLiteral("网络版")) Schema::ensure(ADOConnection1, Schema::Database::Main);
        PatchUp();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return false;
    }
    return true;
}

bool TDM::openDatabaseFile(TADOConnection& conn, const QString& name, Schema::Database which) {
    // The local files stay beside the program, also in the network edition. A file that cannot
    // be opened or read is left as it is.
    const QString path = ProgramFolder::file(name);
    for (;;) {
        try {
            conn.OpenSqlite(path);
            if (which == Schema::Database::Main) {
                if (!QFileInfo::exists(cleanEndMark(path))) checkIntegrity(conn);
                // From now on a run works on the file: an end without the mark is an unclean one.
                QFile::remove(cleanEndMark(path));
                mainFile_ = path;
            }
            Schema::ensure(conn, which);
            return true;
        } catch (const DbError& e) {
            const QString text = DatabaseFileError(path, detailOf(e));
            // A damaged main file is never worked on: restored from a backup, or the program ends.
            if (e.kind() != DbErrorKind::Damaged || which != Schema::Database::Main || !RestoreAtStart) {
                Dialogs::error(text);
                return false;
            }
            if (!Dialogs::question(text + QStringLiteral("\n\n现在用备份的数据文件恢复吗？选“否”退出程序。")))
                return false;
            RestoreAtStart();
        }
    }
}

bool TDM::ReopenMainDatabase() {
    const QString path = ADOConnection1.fileName().isEmpty() ? ProgramFolder::file(MainDatabaseFile(VenueType))
                                                             : ADOConnection1.fileName();
    try {
        ADOConnection1.OpenSqlite(path);
        Schema::ensure(ADOConnection1, Schema::Database::Main);
        PatchUp();
    } catch (const DbError& e) {
        Dialogs::error(DatabaseFileError(path, detailOf(e)));
        return false;
    }
    return true;
}

void TDM::EndedCleanly() {
    if (mainFile_.isEmpty()) return;
    QFile mark(cleanEndMark(mainFile_));
    if (mark.open(QIODevice::WriteOnly)) mark.close();
    mainFile_.clear();
}

QStringList TDM::CheckMainFile(TADOConnection& conn) {
    TADOQuery q(&conn);
    q.setSQL(QStringLiteral("PRAGMA quick_check"));
    try {
        q.Open();
    } catch (const DbError& e) {
        // A file damaged where the check starts stops it with the engine's own word.
        if (e.kind() != DbErrorKind::Damaged) throw;
        return {detailOf(e)};
    }
    QStringList problems;
    for (q.First(); !q.Eof() && problems.size() < 5; q.Next()) problems << q.Fields(0).AsString();
    if (problems == QStringList{QStringLiteral("ok")}) problems.clear();
    return problems;
}

void LoadVenueSettings(TADOConnection& db) {
    TADOQuery venue(&db);
    venue.setSQL(QStringLiteral("select * from 酒店设置 order by id"));
    venue.Open();
    if (venue.IsEmpty()) return;
    VenueName = venue.FieldByName(QStringLiteral("酒店名称")).AsString();
    VenuePhone = venue.FieldByName(QStringLiteral("酒店电话")).AsString();
    VenueAddress = venue.FieldByName(QStringLiteral("酒店地址")).AsString();
    ReceiptFooter3 = venue.FieldByName(QStringLiteral("脚注3")).AsString();
    PageLeftMargin = venue.FieldByName(QStringLiteral("页面左边距")).AsInteger();
}

QString DatabaseFileError(const QString& path, const QString& detail) {
    const QFileInfo f(path);
    return QStringLiteral("无法打开数据文件“") + f.fileName() + QStringLiteral("”（文件夹：") +
           QDir::toNativeSeparators(f.absolutePath()) +
           QStringLiteral(
               "）。\n如果该文件已损坏，请用备份的数据文件恢复；如果无法写入该文件夹，请检查文件夹的权限。"
               "\n\n详细信息：") +
           detail;
}

void TDM::PatchUp() {
    const QString engineWord = ADOConnection1.dialect().patchEngineWord();
    auto noDots = [](QString s) { return s.remove(u'.'); };
    // Versions compare without their dots, in the patch table and in the version row alike.
    ADOQuery1.setSQL(QStringLiteral("select max(replace(版本号,'.','')) as cc from 命令表 where 1=1 and 数据库=:引擎"));
    ADOQuery1.ParamByName(QStringLiteral("引擎")) = engineWord;
    ADOQuery1.Open();
    const QString target = noDots(ADOQuery1.FieldByName(QStringLiteral("cc")).AsString());
    ADOQuery1.Close();

    // One transaction under the schema's lock: workstations starting at once wait, and the
    // version is read again inside it, so exactly one of them applies a patch.
    ADOConnection1.BeginTrans();
    try {
        const QString lock = ADOConnection1.dialect().serialLock(Schema::SchemaLockKey);
        if (!lock.isEmpty()) ADOConnection1.Execute(lock);
        ADOQuery2.setSQL(QStringLiteral("select * from 版本号"));
        ADOQuery2.Open();
        const QString current =
            ADOQuery2.IsEmpty() ? QString() : noDots(ADOQuery2.FieldByName(QStringLiteral("版本号")).AsString());
        ADOQuery2.Close();
        if (current == target) {
            ADOConnection1.CommitTrans();
            return;
        }

        ADOQuery1.setSQL(
            QStringLiteral("select * from 命令表 where replace(版本号,'.','')>:版本号1 and "
                           "replace(版本号,'.','')<=:版本号2 and 数据库=:引擎"));
        ADOQuery1.ParamByName(QStringLiteral("版本号1")) = current;
        ADOQuery1.ParamByName(QStringLiteral("版本号2")) = target;
        ADOQuery1.ParamByName(QStringLiteral("引擎")) = engineWord;
        ADOQuery1.Open();
        for (ADOQuery1.First(); !ADOQuery1.Eof(); ADOQuery1.Next()) {
            // A failing statement is skipped (rolled back alone to its savepoint, which keeps
            // the transaction usable on the server); the version still moves on, so it is not
            // retried.
            ADOConnection1.Execute(QStringLiteral("SAVEPOINT patch_statement"));
            try {
                ADOConnection1.Execute(ADOQuery1.FieldByName(QStringLiteral("sql语句")).AsString());
                ADOConnection1.Execute(QStringLiteral("RELEASE SAVEPOINT patch_statement"));
            } catch (const DbError&) {
                ADOConnection1.Execute(QStringLiteral("ROLLBACK TO SAVEPOINT patch_statement"));
                ADOConnection1.Execute(QStringLiteral("RELEASE SAVEPOINT patch_statement"));
            }
        }
        ADOQuery1.Close();

        ADOConnection1.Execute(QStringLiteral("delete from 版本号"));
        ADOConnection1.Execute(QStringLiteral("insert into 版本号 (版本号) values (:版本号)"),
                               {{QStringLiteral("版本号"), target}});
        ADOConnection1.CommitTrans();
    } catch (...) {
        ADOConnection1.RollbackTrans();
        throw;
    }
}

void TDM::SortByTitle(TDBGridEh* grid, int column) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    if (!grid || column < 0 || column >= grid->Columns.size()) return;
    TADOQuery* ds = grid->DataSet();
    if (!ds || !ds->Active()) return;
    TColumnEh& col = grid->Columns[column];
    const int f = ds->FieldIndex(col.FieldName);
    if (f < 0) return;
    // A binary field does not sort.
    for (int r = 0; r < ds->RecordCount(); ++r) {
        const QVariant& v = ds->valueAt(r, f);
        if (!v.isNull()) {
            if (v.metaType().id() == QMetaType::QByteArray) return;
            break;
        }
    }
    QString key;
    switch (col.Kind) {
        case FieldKind::Data:
            key = col.FieldName;
            break;
        case FieldKind::Lookup:
            key = col.KeyFields;
            break;
        case FieldKind::Calculated:
            return;
    }
    if (key.isEmpty() || key.contains(u';')) return;
    switch (col.Marker) {
        case SortMarker::None:
            col.Marker = SortMarker::Up;
            ds->setSort(key);
            break;
        case SortMarker::Up:
            col.Marker = SortMarker::Down;
            ds->setSort(key + QStringLiteral(" DESC"));
            break;
        case SortMarker::Down:
            col.Marker = SortMarker::None;
            ds->setSort(QString());
            break;
    }
    grid->refresh();
}

QString TDM::WrapText(int width, const QString& text) {
    QStringList pieces{QString()};
    int bytes = 0;
    for (int i = 0; i < text.size(); ++i) {
        QString ch = text.mid(i, 1);
        if (text[i].isHighSurrogate() && i + 1 < text.size()) ch = text.mid(i++, 2);
        const int w = Gbk::charWidth(ch[0]);
        if (bytes + w > width) {
            pieces << QString();
            bytes = 0;
        }
        pieces.last() += ch;
        bytes += w;
    }
    return pieces.join(QChar(13));
}

// ---- Settings -------------------------------------------------------------------------------

bool WriteSetting(const QString& section, const QString& value, const QString& valueName) {
    IniFile ini(SettingsFile());
    return ini.writeString(section, valueName, value);
}

void LoadSettings(const SettingsHooks& hooks) {
    const IniFile ini(SettingsFile());
    struct Setting {
        const char16_t* section;
        QString* variable;
        const char16_t* builtIn;
        bool port;  // value named 端口 instead of 类型
    };
    auto load = [&](const Setting& s) {
        *s.variable =
            readSetting(ini, QString::fromUtf16(s.section), s.port ? QStringLiteral("端口") : QStringLiteral("类型"),
                        QString::fromUtf16(s.builtIn));
    };
    const Setting first[] = {
        {u"计算精度", &RoundingMode, u"四舍五入", false},
        {u"公司类型", &VenueType, u"餐饮", false},
        {u"点菜宝自动运行", &HandheldAutoStart, u"否", true},
        {u"大图标模式", &IconSet, u"原始", false},
    };
    for (const auto& s : first) load(s);
    if (hooks.applyIconSet) hooks.applyIconSet();
    if (hooks.venueSwitches) hooks.venueSwitches();
    const Setting rest[] = {
        {u"打印幅面", &BillPaperWidth, u"120", false},
        {u"后厨打印幅面", &KitchenPaperWidth, u"76", false},
        {u"小票内容", &ReceiptTitleLock, u"锁定", false},
        {u"后厨打印份数", &KitchenCopies, u"1", false},
        {u"打印份数", &BillCopies, u"1", false},
        {u"点菜宝", &HandheldPort, u"1", true},
        {u"开单后打印", &PrintOutputMode, u"打印预览", false},
        {u"显示技师", &ShowTechnician, u"不显示", false},
        {u"图标显示", &ItemListStyle, u"列表", false},
        {u"外卖打印模式", &TakeoutPrintMode, u"默认", false},
        {u"外卖客户小票", &TakeoutCustomerSlip, u"是", false},
        {u"外卖财务小票", &TakeoutFinanceSlip, u"是", false},
        {u"外卖后厨小票", &TakeoutKitchenSlip, u"是", false},
        {u"主项数据高度", &DetailRowHeight, u"22", false},
        {u"特殊要求", &SpecialVariant, u"标准", false},
        {u"是否自动备份", &AutoBackup, u"否", false},
        {u"自动备份路径", &AutoBackupFolder, u"", false},
        {u"预定时间段算法", &ReservationSlotMode, u"老", false},
        {u"外卖后厨打印机", &TakeoutKitchenPrinter, u"", false},
        {u"外卖客户打印机", &TakeoutCustomerPrinter, u"", false},
        {u"来电后动作", &CallAction, u"外卖订餐", false},
        {u"后厨打印类型", &KitchenTicketMode, u"多菜一单", false},
        {u"点菜结束打印账单", &PrintBillAfterOrdering, u"不打印", false},
        {u"堂食打印模式", &DineInPrintMode, u"默认", false},
        {u"后厨一菜一单打印类型", &OneDishTicketLayout, u"默认", false},
        {u"点菜宝临时菜", &HandheldTempDish, u"启用", true},
        {u"点菜宝管理密码", &HandheldAdminPassword, u"47102935", true},
        {u"配料估清方法", &IngredientDeductionMode, u"按配料表", true},
        {u"默认自定义打印报表样式", &BillTemplateStyle, u"普通样式", false},
        {u"公司简称", &BrandName, u"湫柘", false},
        {u"QQ", &AboutQQ, u"800000000", false},
        {u"EMAIL", &AboutEmail, u"service@example.com", false},
        {u"电话", &AboutPhone, u"400-000-0000", false},
        {u"公司全称", &AboutCompany, u"湫柘软件有限公司", false},
    };
    for (const auto& s : rest) load(s);
    // Anything but "开锁" locks the receipt title.
    if (ReceiptTitleLock != QStringLiteral("开锁")) ReceiptTitleLock = QStringLiteral("锁定");
    if (hooks.helpMenu) hooks.helpMenu(HelpMenuHidden());
    load({u"手牌显示设置", &TagOrder, u"手牌号", false});

    const QString title = BrandName + VenueType + QStringLiteral("管理系统");
    QApplication::setApplicationName(title);
    Dialogs::setConfirmCaption(title);
}
