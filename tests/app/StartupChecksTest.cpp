// What the start says about a broken footing: the program folder or the main file read-only, the
// disk full, the main file damaged (restore or exit), and why the server was not opened; and the
// error log kept under a full disk.
#include "Gbk.h"
#include "Harness.h"
#include "IniFile.h"
#include "Relay.h"
#include "TextScrambler.h"
#include "Udm.h"
#include "Umain.h"
#include "Ushujv_guanli.h"
#include "WireBackup.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

using testing_support::DialogRecorder;
using testing_support::ModalScripts;
using testing_support::PgDatabase;
using testing_support::Relay;
using testing_support::TempProgramFolder;

namespace {

// One start of the data module; its connections close when it goes.
struct Start {
    Start() { DM = &dm; }
    ~Start() { DM = nullptr; }
    TDM dm;
};

bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A mount for the life of the object (root only: where the tests run as root, writing cannot be
// stopped with permissions, so a read-only or small file system stands in).
class Mount {
public:
    Mount(const QStringList& args, const QString& target) : target_(target) {
        mounted_ = ::geteuid() == 0 && run("mount", args + QStringList{target});
    }
    ~Mount() {
        if (mounted_) run("umount", {"-l", target_});
    }
    bool mounted() const { return mounted_; }
    bool remountReadOnly() { return run("mount", {"-o", "remount,bind,ro", target_}); }

private:
    QString target_;
    bool mounted_ = false;
};

// The program folder after a first start: every file made.
void firstStart() {
    DialogRecorder quiet;
    Start s;
    ASSERT_TRUE(s.dm.DataModuleCreate()) << quiet.texts().join('|').toStdString();
}

TEST(StartupChecks, AReadOnlyFolderOrMainFileIsRefusedAtTheStart) {
    TempProgramFolder dir;
    firstStart();
    const std::pair<QString, QString> cases[] = {
        {dir.file("mr.mdb"), "数据文件“mr.mdb”是只读的"},
        {dir.path(), "程序文件夹“"},
    };
    for (const auto& [target, said] : cases) {
        Mount bind({"--bind", target}, target);
        if (!bind.mounted() || !bind.remountReadOnly()) GTEST_SKIP() << "needs root to mount";
        const QByteArray before = [&] {
            QFile f(dir.file("mr.mdb"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        DialogRecorder dialogs;
        Start s;
        EXPECT_FALSE(s.dm.DataModuleCreate());
        ASSERT_EQ(dialogs.entries().size(), 1u);
        EXPECT_TRUE(dialogs.lastText().contains(said)) << dialogs.lastText().toStdString();
        EXPECT_TRUE(dialogs.lastText().contains("权限") && dialogs.lastText().contains("重新启动"));
        QFile f(dir.file("mr.mdb"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
}

// Overwrites `pages` pages of 4 KiB in the middle of a file with garbage.
void damage(const QString& file, int pages) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 middle = (f.size() / 4096 / 2) * 4096;
    ASSERT_GT(middle, 4096);
    f.seek(middle);
    f.write(QByteArray(4096 * pages, '\x5a'));
}

TEST(StartupChecks, ADamagedMainFileIsNeverStartedOnSilently) {
    TempProgramFolder dir;
    firstStart();
    ASSERT_TRUE(QFile::copy(dir.file("mr.mdb"), dir.file("备份.mdb")));
    damage(dir.file("mr.mdb"), 3);
    {
        // Without the restore window: said, and the program ends.
        DialogRecorder dialogs;
        Start s;
        EXPECT_FALSE(s.dm.DataModuleCreate());
        ASSERT_EQ(dialogs.entries().size(), 1u);
        EXPECT_TRUE(dialogs.lastText().startsWith("无法打开数据文件“mr.mdb”")) << dialogs.lastText().toStdString();
        EXPECT_TRUE(dialogs.lastText().contains("备份"));
    }
    const auto saved = TDM::RestoreAtStart;
    TDM::RestoreAtStart = [] { ShowBackupWindow(false); };
    {
        // Offered the restore; "No" ends the program.
        DialogRecorder dialogs;
        dialogs.answer(false);
        Start s;
        EXPECT_FALSE(s.dm.DataModuleCreate());
        ASSERT_EQ(dialogs.entries().size(), 1u);
        EXPECT_EQ(dialogs.entries()[0].kind, Dialogs::Kind::Question);
        EXPECT_TRUE(dialogs.lastText().contains("现在用备份的数据文件恢复吗？"));
    }
    {
        // "Yes": the restore window of the backup menu; the restored file starts.
        DialogRecorder dialogs;
        dialogs.answer(true);
        dialogs.pickPath(dir.file("备份.mdb"));
        ModalScripts scripts;
        scripts.expect<Tshujv_guanli>([](Tshujv_guanli* w) {
            EXPECT_FALSE(w->Button1->isEnabled());
            w->Button2Click();
        });
        Start s;
        EXPECT_TRUE(s.dm.DataModuleCreate()) << dialogs.texts().join('|').toStdString();
        EXPECT_TRUE(scripts.allUsed());
        EXPECT_TRUE(dialogs.saw("数据文件恢复成功")) << dialogs.texts().join('|').toStdString();
        EXPECT_EQ(s.dm.ADOConnection1.Scalar("PRAGMA quick_check").toString(), "ok");
    }
    TDM::RestoreAtStart = saved;
}

TEST(StartupChecks, TheWholeFileIsReadForDamageAfterAnUncleanEndOnly) {
    TempProgramFolder dir;
    {
        // A file with a year of lines, ended cleanly.
        DialogRecorder quiet;
        Start s;
        ASSERT_TRUE(s.dm.DataModuleCreate()) << quiet.texts().join('|').toStdString();
        s.dm.ADOConnection1.Execute(
            "insert into 消费详细 (流水号, 消费项目, 技师) with recursive n(i) as (select 0 union all select i + 1 "
            "from n where i < 20000) select '2026' || i, '菜品' || (i % 200), '技师' || (i % 20) from n");
        s.dm.EndedCleanly();
    }
    // The lines' pages damaged: no start reads them, only the whole-file check does.
    damage(dir.file("mr.mdb"), 3);
    {
        // After the clean end the start spares the file its check.
        DialogRecorder dialogs;
        Start s;
        EXPECT_TRUE(s.dm.DataModuleCreate()) << dialogs.texts().join('|').toStdString();
        EXPECT_FALSE(TDM::CheckMainFile(s.dm.ADOConnection1).isEmpty());
        // The manual backup reads the whole file first and copies no damaged file.
        Tshujv_guanli window;
        dialogs.pickPath(dir.file("备份"));
        window.Button1Click();
        EXPECT_TRUE(dialogs.lastText().startsWith("数据文件备份失败！\n数据文件已损坏"))
            << dialogs.lastText().toStdString();
        EXPECT_FALSE(QFile::exists(dir.file("备份.mdb")));
        // This run ends without the clean end (a crash, a kill).
    }
    for (int start = 0; start < 2; ++start) {
        // After the unclean end the damage is found before anyone works on the file, at every
        // start until the file is sound.
        DialogRecorder dialogs;
        Start s;
        EXPECT_FALSE(s.dm.DataModuleCreate());
        ASSERT_EQ(dialogs.entries().size(), 1u);
        EXPECT_TRUE(dialogs.lastText().startsWith("无法打开数据文件“mr.mdb”")) << dialogs.lastText().toStdString();
        s.dm.EndedCleanly();  // a start refused is no run on the file: nothing to mark
    }
}

TEST(StartupChecks, AFullDiskIsSaidAtTheStartWritesFailWithOurTextAndTheLogKeepsItsEntries) {
    TempProgramFolder dir;
    Mount small({"-t", "tmpfs", "-o", "size=4m", "tmpfs"}, dir.path());
    if (!small.mounted()) GTEST_SKIP() << "needs root to mount";
    firstStart();
    const QString log = dir.file("bug.txt");
    AppendErrorLog(log, "2026-12-17 10:00:00：第一条");
    AppendErrorLog(log, "2026-12-17 10:01:00：第二条");
    {
        QFile fill(dir.file("fill"));
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, 'x');
        while (fill.write(block) == block.size() && fill.flush()) {}
    }
    const QByteArray logBefore = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(logBefore.isEmpty());

    DialogRecorder dialogs;
    Start s;
    EXPECT_TRUE(s.dm.DataModuleCreate()) << dialogs.texts().join('|').toStdString();
    ASSERT_EQ(dialogs.entries().size(), 1u);
    EXPECT_TRUE(dialogs.lastText().startsWith("程序文件夹所在的磁盘剩余空间不足")) << dialogs.lastText().toStdString();
    try {
        QString big(200000, u'字');
        s.dm.ADOConnection1.Execute("insert into 登陆 (用户, 密码) values ('x', :p)", {{"p", big}});
        FAIL() << "wrote on a full disk";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::DiskFull) << e.message().toStdString();
        EXPECT_TRUE(e.message().startsWith(DbErrorKindText(DbErrorKind::DiskFull)));
    }

    AppendErrorLog(log, "2026-12-17 10:02:00：" + QString(20000, u'满'));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith(logBefore));  // the older entries are all still there
}

TEST(StartupChecks, TheErrorLogAppendsAndMovesAsideAtItsSize) {
    TempProgramFolder dir;
    const QString log = dir.file("bug.txt");
    AppendErrorLog(log, "一", 64);
    AppendErrorLog(log, "二\n第二行", 64);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), Gbk::encode("一\r\n二\r\n第二行\r\n"));
    f.close();
    AppendErrorLog(log, QString(40, u'三'), 64);  // past 64 bytes: the next entry starts a new file
    AppendErrorLog(log, "四", 64);
    QFile older(dir.file("bug.1.txt"));
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_TRUE(older.readAll().startsWith(Gbk::encode("一\r\n")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), Gbk::encode("四\r\n"));
}

// ---- The network edition's start ----------------------------------------------------------------

void writeKf(const TempProgramFolder& dir, const QString& server, const QString& user, const QString& database,
             const QString& waitSeconds = "0") {
    IniFile kf(dir.file("kf.ini"));
    kf.writeString("运行模式", "值", "网络版");
    kf.writeString("服务器", "值", server);
    kf.writeString("用户名", "值", user);
    kf.writeString("密码", "值", EncodeText(""));
    kf.writeString("数据库名", "值", database);
    IniFile(dir.file("sz.ini")).writeString("启动等待", "类型", waitSeconds);
}

// The window that says the start waits for the server, watched while the start runs: what it
// said, and what is done as soon as it shows (its button pressed when `stop`).
struct WaitWindowWatch {
    explicit WaitWindowWatch(bool stop, std::function<void()> onShow = {}) {
        QObject::connect(&timer, &QTimer::timeout, [this, stop, onShow] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != "ServerWait" || !w->isVisible()) continue;
                if (auto* label = w->findChild<QLabel*>("Label1")) said = label->text();
                if (onShow) onShow();
                if (auto* button = w->findChild<QPushButton*>("Button1"); button && stop) {
                    stopCaption = button->text();
                    button->click();
                }
            }
        });
        timer.start(50);
    }
    QTimer timer;
    QString said;
    QString stopCaption;
};

// The start against one kf.ini: false, the one message, and the settings program started.
QString failedStart(const TempProgramFolder& dir) {
    QStringList started;
    const auto saved = TDM::StartProgram;
    TDM::StartProgram = [&](const QString& p) {
        started << p;
        return true;
    };
    DialogRecorder dialogs;
    Start s;
    EXPECT_FALSE(s.dm.DataModuleCreate());
    TDM::StartProgram = saved;
    EXPECT_EQ(started, QStringList{dir.file("quorvex")});  // then the settings program, as always
    EXPECT_EQ(dialogs.entries().size(), 1u) << dialogs.texts().join('|').toStdString();
    const QString text = dialogs.lastText();
    EXPECT_TRUE(text.startsWith("连接失败：") && text.endsWith("请您先进行数据库设置！！")) << text.toStdString();
    return text;
}

TEST(StartupChecks, TheNetworkStartSaysWhetherTheServerWasUnreachableOrRefusedTheLogin) {
    auto pg = PgDatabase::create();
    if (!pg) GTEST_SKIP() << "no PostgreSQL server";
    const QString server = pg->host() + ":" + QString::number(pg->port());
    // A refusal is told at once, whatever language the server and the workstation speak: the
    // start does not wait for a server that answered.
    const struct {
        QString server, user, database, said, reason;
    } cases[] = {
        {"127.0.0.1:1", pg->user(), pg->name(), "无法连接到数据库服务器“127.0.0.1:1”", "详细信息："},
        {server, pg->user(), "没有这个库", "数据库服务器拒绝了登录", "没有这个库"},
        {server, "没有这个用户", pg->name(), "数据库服务器拒绝了登录", "没有这个用户"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said.toStdString() + " " + c.user.toStdString());
        TempProgramFolder dir;
        const bool refused = c.server == server;
        writeKf(dir, c.server, c.user, c.database, refused ? "600" : "0");
        WaitWindowWatch watch(true);
        const QString text = failedStart(dir);
        EXPECT_TRUE(text.contains(c.said) && text.contains(c.reason)) << text.toStdString();
        EXPECT_EQ(watch.said, QString());
    }
}

TEST(StartupChecks, TheStartWaitsForAServerNotReachedInAWindowThatStopsWaiting) {
    TempProgramFolder dir;
    writeKf(dir, "127.0.0.1:1", "u", "db", "600");
    WaitWindowWatch watch(true);
    const QString text = failedStart(dir);
    EXPECT_EQ(watch.said, "正在连接数据库服务器…");
    EXPECT_EQ(watch.stopCaption, "停止等待");
    EXPECT_TRUE(text.contains("无法连接到数据库服务器“127.0.0.1:1”")) << text.toStdString();
}

TEST(StartupChecks, AServerThatComesUpWhileTheStartWaitsIsOpenedAndTheWindowGoes) {
    auto pg = PgDatabase::create();
    if (!pg) GTEST_SKIP() << "no PostgreSQL server";
    Relay relay(pg->port(), false);  // nothing answers at its port until it listens
    ASSERT_GT(relay.port(), 0);
    TempProgramFolder dir;
    writeKf(dir, "127.0.0.1:" + QString::number(relay.port()), pg->user(), pg->name(), "600");
    WaitWindowWatch watch(false, [&] { relay.startListening(); });
    DialogRecorder dialogs;
    Start s;
    EXPECT_TRUE(s.dm.DataModuleCreate()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(watch.said, "正在连接数据库服务器…");
    EXPECT_TRUE(dialogs.entries().empty());
    EXPECT_EQ(s.dm.ADOConnection1.engine(), DbEngine::Postgres);
    EXPECT_TRUE(s.dm.ADOConnection1.TableExists("版本号"));
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), "ServerWait");
    s.dm.ADOConnection1.Close();
}

}  // namespace
