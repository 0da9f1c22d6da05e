// The main window's shell: rights on menus and tool buttons, venue switches, start-up work,
// the error log, the exit question and the automatic backup.
#include "AppWindows.h"

#include "DatabaseBackup.h"
#include "Gbk.h"
#include "IniFile.h"
#include "Rights.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTreeWidget>
#include "DBGridEh.h"

#include <stdexcept>

using testing_support::ClockGuard;
using testing_support::ModalScripts;

namespace {
// At 34 characters this is longer than the largest group counted below (9 positions), so a check
// on an existing position finds a '1'.
const QString All = QString(34, '1');

// A backup copy opened for reading: the SQLite file itself, or the PostgreSQL archive restored
// into a fresh database.
struct BackupCopy {
    // Declared before conn so that conn is destroyed first: members go in reverse order, and the
    // connection must be gone before the database it uses. It stays null for SQLite, where the
    // copy is opened directly.
    std::unique_ptr<testing_support::PgDatabase> restored;
    std::unique_ptr<TADOConnection> conn;
};
// Returns void because the ASSERT macros need it. A fatal failure only leaves this helper, so
// callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop before they use an empty conn.
void openBackup(DbEngine engine, const QString& path, BackupCopy& out) {
    if (engine == DbEngine::Sqlite) {
        out.conn = std::make_unique<TADOConnection>("backup_copy");
        out.conn->OpenSqlite(path);
        return;
    }
    out.restored = testing_support::PgDatabase::create();
    ASSERT_NE(out.restored, nullptr);
    QProcess p;
    // The archive goes into a newly created database, so what is read later can only come from the
    // backup. With --no-owner the restored objects belong to the connecting user, and the role
    // that owned the originals need not exist on this server.
    p.start("pg_restore",
            {"--no-owner", "--host", out.restored->host(), "--port", QString::number(out.restored->port()),
             "--username", out.restored->user(), "--dbname", out.restored->name(), path});
    // False if pg_restore could not be started or ran longer than 60 seconds. The exit code means
    // something only after this has passed.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    out.conn = out.restored->connect("backup_copy");
}
}  // namespace

class MainWindow : public AppWindows {
protected:
    // An unknown caption fails the test and also returns false. Without the EXPECT_NE, a mistyped
    // caption in a menusOff list would pass as a disabled item.
    bool menuEnabled(const char* caption) {
        QAction* a = mainForm->menuItem(caption);
        EXPECT_NE(a, nullptr) << caption;
        return a && a->isEnabled();
    }
    bool toolEnabled(const char* caption) {
        QAction* a = mainForm->toolButton(caption);
        EXPECT_NE(a, nullptr) << caption;
        return a && a->isEnabled();
    }
};

TEST(OperatorRights, OnlyAOneAtAnExistingPositionAllows) {
    // Positions count from 1: in "01" position 2 is the '1' and position 1 the '0'. Position 0 and
    // positions past the end deny, as does a character other than '1'.
    EXPECT_TRUE(OperatorRights::allows("01", 2));
    EXPECT_FALSE(OperatorRights::allows("01", 1));
    EXPECT_FALSE(OperatorRights::allows("01", 3));  // missing position
    EXPECT_FALSE(OperatorRights::allows("x1", 1));
    EXPECT_FALSE(OperatorRights::allows("1", 0));
    int positions = 0;
    for (const auto& g : OperatorRights::groups()) positions += g.positions.size();
    // The summands are the sizes of groups 1 to 9, but only their total, 42, is compared. Moving a
    // right from one group to another would not show here.
    EXPECT_EQ(positions, 4 + 9 + 5 + 4 + 2 + 2 + 9 + 5 + 2);
    EXPECT_EQ(OperatorRights::group(7).positions.last(), "来电记录查询");
}

TEST_P(MainWindow, RightsEnableMenusAndToolButtons) {
    struct Case {
        const char* what;
        std::array<QString, 9> rights;
        std::vector<const char*> menusOn, menusOff, toolsOn, toolsOff;
    };
    // Group n is element n - 1 of the array, so the first case blanks element 6. In the second
    // case every string is zeros, so whatever it still expects enabled is not governed by a right.
    // The third case relies on missing positions: "1" grants position 1 of its group and denies
    // the rest.
    const Case cases[] = {
        {"group 7 all denied",
         {All, All, All, All, All, All, QString(9, '0'), All, All},
         {"外卖订单删除日志", "基础资料设置", "用户设置", "关于"},
         {"销售帐单查询", "销售菜品流水查询", "销售菜品汇总查询", "提成查询", "收支明细表", "外卖订单查询",
          "堂食退菜明细查询", "日销售汇总查询", "日销售统计图", "来电记录查询"},
         {"外卖F2", "选台F1"},
         {"营业查询", "外卖查询"}},
        {"a new operator",
         {QString(31, '0'), QString(31, '0'), QString(31, '0'), QString(31, '0'), QString(31, '0'), QString(31, '0'),
          QString(31, '0'), QString(31, '0'), QString(31, '0')},
         {"退单原因设置", "送餐员设置", "提醒设置", "菜品估清", "配料估清", "外卖订单删除日志", "密码修改",
          "点菜宝设置"},
         {"基础资料设置", "技师设置", "供货商设置", "口味设置", "挂单管理", "商品采购", "会员卡续费", "存茶管理",
          "积分兑换查询", "客户回访录入", "用户设置", "自动备份设置", "帮助", "关于"},
         {"结账F5", "交班管理", "退出系统"},
         {"选台F1", "外卖F2", "员工设置", "挂单管理", "商品采购", "会员卡储值", "会员查询", "营业查询"}},
        {"short strings deny the missing positions",
         {"1", "01", "1", "", All, All, All, All, "1"},
         {"基础资料设置", "帮助"},
         {"技师设置", "挂单管理", "采购退货", "客户资料", "关于"},
         {"选台F1", "商品采购"},
         {"挂单管理", "外卖F2", "员工设置", "会员查询"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The window takes its rights from this global, so no login is needed. The same window
        // serves all cases, so ApplyRights must switch items back on as well as off: 基础资料设置 is
        // expected on, then off, then on again.
        Rights = c.rights;
        mainForm->ApplyRights();
        for (auto m : c.menusOn) EXPECT_TRUE(menuEnabled(m)) << m;
        for (auto m : c.menusOff) EXPECT_FALSE(menuEnabled(m)) << m;
        for (auto t : c.toolsOn) EXPECT_TRUE(toolEnabled(t)) << t;
        for (auto t : c.toolsOff) EXPECT_FALSE(toolEnabled(t)) << t;
        for (auto m : c.menusOff) EXPECT_TRUE(mainForm->menuItem(m)->isVisible()) << m;  // never hidden by rights
    }
}

TEST_P(MainWindow, UsersWindowReloadsTheRightsWhenItCloses) {
    ASSERT_TRUE(logIn("admin", "admin"));
    ModalScripts scripts;
    // The script must be registered before the menu is triggered: trigger() does not return until
    // the modal window closes, and the script closes it with Button4.
    scripts.expect<Tyonghu_shezhi>([](Tyonghu_shezhi* w) {
        // admin's group 7: uncheck 业务查询.
        QTreeWidgetItem* group7 = w->TreeView1->topLevelItem(0)->child(6);
        // Selecting the group node fills clb with that group's positions, so it has to come before
        // item(0) is used.
        w->TreeView1->setCurrentItem(group7);
        w->clb->item(0)->setCheckState(Qt::Unchecked);
        w->Button4->click();
    });
    mainForm->miYonghuShezhi->trigger();
    EXPECT_TRUE(scripts.allUsed());
    // Group 7 is element 6. Unchecking its first position stores nine characters, one for each
    // position of the group, with a leading '0'.
    EXPECT_EQ(Rights[6], "011111111");
    EXPECT_FALSE(mainForm->miXiaoshouZhangdan->isEnabled());
    EXPECT_TRUE(mainForm->miCaipinLiushui->isEnabled());

    // The logged-in operator deleted meanwhile: nothing is allowed any more.
    db().Execute("delete from 登陆 where 用户='admin'");
    // The deleted row changes nothing in the open window by itself; the rights are looked up again
    // only by this call.
    mainForm->ReloadRights();
    EXPECT_FALSE(mainForm->miJichuZiliao->isEnabled());
    EXPECT_FALSE(mainForm->miYonghuShezhi->isEnabled());
}

TEST_P(MainWindow, VenueSwitchesAndStartUpWork) {
    // The main window already exists at this point, but these settings take effect when logIn
    // brings it up. The ini values, the old log, the 口味 rows and the fixed clock must therefore
    // all be in place before the login.
    IniFile ini(folder.file("sz.ini"));
    ini.writeString("公司类型", "类型", "足疗城");
    ini.writeString("电话", "类型", "");
    ini.writeString("预定时间段算法", "类型", "新");
    ini.writeString("特殊要求", "类型", "朔川KT");
    folder.write("bug.txt", Gbk::encode("2024-01-01 10:00:00：旧错误\r\n"));
    db().Execute("insert into 口味 (口味) values ('微辣'), ('免葱')");
    ClockGuard clock(QDateTime(QDate(2024, 5, 6), QTime(10, 0, 0)));
    ASSERT_TRUE(logIn("admin", "admin"));

    EXPECT_FALSE(mainForm->miSongcanyuan->isVisible());
    EXPECT_FALSE(mainForm->tbWaimai->isVisible());
    EXPECT_FALSE(mainForm->Button2->isVisible());
    EXPECT_EQ(mainForm->GroupBox4->title(), "手牌信息");
    EXPECT_EQ(mainForm->Label1->text(), "手牌信息");
    EXPECT_EQ(mainForm->tbXuantai->text(), "开手牌F1");
    EXPECT_FALSE(mainForm->mnBangzhu->menuAction()->isVisible());  // empty 电话
    EXPECT_FALSE(mainForm->tbYuangong->isVisible());
    EXPECT_FALSE(mainForm->miJishi->isVisible());
    EXPECT_EQ(mainForm->miCuncha->text(), "存货管理");
    EXPECT_FALSE(mainForm->miDiancaibaoShezhi->isVisible());
    EXPECT_FALSE(mainForm->GroupBox3->isVisible());
    EXPECT_EQ(mainForm->windowTitle(), "湫柘足疗城管理系统");
    // The log is decoded from GBK, and the line break that ends the file does not show up as an
    // empty last line.
    EXPECT_EQ(mainForm->Memobugrz->toPlainText(), "2024-01-01 10:00:00：旧错误");
    const int taste = mainForm->DBGridEh2->columnOf("口味");
    EXPECT_EQ(mainForm->DBGridEh2->Columns[taste].PickList, (QStringList{"微辣", "免葱"}));
    EXPECT_EQ(mainForm->dp1->date(), QDate(2024, 5, 6));
    // New slot mode with the seeded slots: at 10:00:00 exactly no slot has begun: the first.
    ASSERT_EQ(mainForm->ComboBox1->count(), 4);
    EXPECT_EQ(mainForm->ComboBox1->itemText(1), "午餐:10:00:00-14:59:59");
    EXPECT_EQ(mainForm->ComboBox1->currentIndex(), 0);
    Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(10, 0, 1)));
    // A slot's start is exclusive in this mode: 10:00:00 still gave 0, while 10:00:01 falls inside
    // 午餐 and gives 1. The index is worked out from the clock at each call, not from the combo box.
    EXPECT_EQ(mainForm->CurrentSlotIndex(), 1);

    // The log keeps what the settlement windows append, in bug.txt beside the program.
    mainForm->LogError("结帐失败");
    QFile f(folder.file("bug.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(Gbk::decode(f.readAll()), "2024-01-01 10:00:00：旧错误\r\n2024-05-06 10:00:01：结帐失败\r\n");
}

TEST_P(MainWindow, OldSlotModeAndDeviceTypes) {
    // The mode is set directly in the global, without an ini file or a login. The old mode knows a
    // single change at 16:00, and here the boundary is inclusive: 15:59:59 gives 0 and 16:00:00
    // gives 1.
    ReservationSlotMode = "老";
    ClockGuard clock(QDateTime(QDate(2024, 5, 6), QTime(15, 59, 59)));
    EXPECT_EQ(mainForm->CurrentSlotIndex(), 0);
    Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(16, 0, 0)));
    EXPECT_EQ(mainForm->CurrentSlotIndex(), 1);

    // The first four expected values fit (port - 1) * 3 plus 1, 2 or 3 for 一路, 二路 and 四路: 二路 on
    // port 4 gives 9 + 2 = 11. The third argument is the current value, which comes back unchanged
    // for port 5.
    EXPECT_EQ(Tmain::CallerIdDeviceTypeFor("一路", 1, 0), 1);
    EXPECT_EQ(Tmain::CallerIdDeviceTypeFor("四路", 1, 0), 3);
    EXPECT_EQ(Tmain::CallerIdDeviceTypeFor("二路", 4, 0), 11);
    EXPECT_EQ(Tmain::CallerIdDeviceTypeFor("四路", 4, 0), 12);
    EXPECT_EQ(Tmain::CallerIdDeviceTypeFor("二路", 5, 7), 7);  // ports 5 to 20 keep the value
}

TEST_P(MainWindow, HandheldSwitchFollowsTheLink) {
    // HandheldOpen is a replaceable callback, so no device is needed. Button3Click must catch the
    // exception itself: it has to report the failure in panel 1 and leave Button3 enabled for
    // another try.
    mainForm->HandheldOpen = [] { throw std::runtime_error("no base station"); };
    mainForm->Button3Click();
    EXPECT_EQ(mainForm->statusPanel(1), "点菜宝打开失败");
    EXPECT_TRUE(mainForm->Button3->isEnabled());
    EXPECT_FALSE(mainForm->Button4->isEnabled());
    int closed = 0;
    // An open callback that returns normally counts as success. The two buttons then swap, so that
    // only the action that fits the link's state is offered.
    mainForm->HandheldOpen = [] {};
    mainForm->HandheldClose = [&] { ++closed; };
    mainForm->Button3Click();
    EXPECT_EQ(mainForm->statusPanel(1), "点菜宝打开成功");
    EXPECT_FALSE(mainForm->Button3->isEnabled());
    EXPECT_TRUE(mainForm->Button4->isEnabled());
    mainForm->Button4Click();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(mainForm->Button3->isEnabled());
}

TEST_P(MainWindow, ExitAsksClosesTheLinkBacksUpAndEnds) {
    ASSERT_TRUE(logIn("admin", "admin"));
    // The folder must exist beforehand, since the backup does not create it; the end of this test
    // uses a missing folder to provoke the failure message.
    QDir(folder.path()).mkdir("备份");
    AutoBackup = "是";
    AutoBackupFolder = folder.file("备份");
    int linkClosed = 0;
    mainForm->HandheldClose = [&] { ++linkClosed; };
    const int ended = EndProgramCount();
    dialogs.clear();

    // Answers are queued before the question appears, because close() asks and reads the reply
    // before it returns.
    dialogs.answer(false);  // Cancel: everything stays as it was
    EXPECT_FALSE(mainForm->close());
    EXPECT_TRUE(mainForm->isVisible());
    EXPECT_EQ(dialogs.texts(), QStringList{"确实要离开吗？"});
    EXPECT_EQ(dialogs.entries()[0].caption, "湫柘餐饮管理系统");
    EXPECT_EQ(linkClosed, 0);
    EXPECT_EQ(EndProgramCount(), ended);
    EXPECT_TRUE(QDir(AutoBackupFolder).isEmpty());

    // Added only now, so finding this row in the copy proves that the copy was made at the exit
    // and holds the latest data.
    db().Execute("insert into 口味 (口味) values ('备份前')");
    // The backup's file name contains the time to the second, so the clock has to stand still for
    // the name to be known in advance.
    ClockGuard clock(QDateTime(QDate(2024, 5, 6), QTime(21, 5, 9)));
    dialogs.answer(true);
    EXPECT_TRUE(mainForm->close());
    EXPECT_EQ(linkClosed, 1);
    EXPECT_EQ(EndProgramCount(), ended + 1);
    // The recorder was not cleared after the cancelled attempt, so the two texts are the two exit
    // questions. A backup failure would add a third.
    EXPECT_EQ(dialogs.texts().size(), 2);  // no failure message
    // The name ends in .mdb on both engines, whatever the content: an SQLite file for one, a
    // pg_restore archive for the other.
    const QString copy = AutoBackupFolder + "/餐饮2024-05-06 21-05-09.mdb";
    ASSERT_TRUE(QFile::exists(copy));
    {
        BackupCopy backup;
        ASSERT_NO_FATAL_FAILURE(openBackup(GetParam(), copy, backup));
        EXPECT_EQ(backup.conn->Scalar("select count(*) from 口味 where 口味='备份前'").toInt(), 1);
        EXPECT_EQ(backup.conn->Scalar("select count(*) from 登陆").toInt(),
                  db().Scalar("select count(*) from 登陆").toInt());
        backup.conn->Close();
    }

    // The same second again: a second file beside the first.
    mainForm->show();
    // The clock still stands at 21:05:09, so the name is already taken and the copy gets the
    // suffix " (2)".
    mainForm->AutomaticBackup();
    EXPECT_TRUE(QFile::exists(AutoBackupFolder + "/餐饮2024-05-06 21-05-09 (2).mdb"));

    // A folder that cannot be written: the message, and the program still ends.
    AutoBackupFolder = folder.file("没有这个目录");
    dialogs.clear();
    dialogs.answer(true);
    EXPECT_TRUE(mainForm->close());
    EXPECT_EQ(dialogs.texts(), (QStringList{"确实要离开吗？", "数据文件备份失败！"}));
    EXPECT_EQ(EndProgramCount(), ended + 2);
    // These globals outlive the fixture. Left on, a later test that closes the main window would
    // run a backup too.
    AutoBackup = "否";
    AutoBackupFolder.clear();
}

INSTANTIATE_TEST_SUITE_P(Engines, MainWindow, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

// The backup copies the database in use, on both engines, as a database with the same rows.
class Backup : public ::testing::TestWithParam<DbEngine> {};

TEST_P(Backup, CopyIsAValidDatabaseWithTheSameRows) {
    EngineDb src;
    // Reports the PostgreSQL variant as skipped, not failed, on a machine without a server.
    if (!openEngineDb(GetParam(), src)) GTEST_SKIP() << "no PostgreSQL server";
    src.conn->Execute("create table 样本 (id integer primary key, 名称 text)");
    // The doubled quote is SQL escaping for the value 乙's; it checks that a quote in the data
    // survives the copy.
    src.conn->Execute("insert into 样本 values (1, '甲'), (2, '乙''s')");
    testing_support::TempProgramFolder out;
    // The time is passed in, so no clock guard is needed. The time's colons become dashes, since
    // Windows does not allow colons in file names: 03:04:05 gives 03-04-05.
    const QString target = out.file(DatabaseBackup::automaticName(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))));
    EXPECT_TRUE(target.endsWith("/餐饮2024-01-02 03-04-05.mdb"));
    QString error;
    ASSERT_TRUE(DatabaseBackup::copyTo(*src.conn, target, &error)) << error.toStdString();

    // Kept outside the block so that the rows can be compared after the copy's connection is
    // closed and its temporary database released.
    QStringList rows;
    {
        BackupCopy copy;
        ASSERT_NO_FATAL_FAILURE(openBackup(GetParam(), target, copy));
        TADOQuery q(copy.conn.get());
        q.setSQL("select 名称 from 样本 order by id");
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) rows << q.FieldByName("名称").AsString();
        q.Close();
        copy.conn->Close();
    }
    EXPECT_EQ(rows, (QStringList{"甲", "乙's"}));

    // An existing target is never overwritten.
    EXPECT_FALSE(DatabaseBackup::copyTo(*src.conn, target, &error));
}

INSTANTIATE_TEST_SUITE_P(Engines, Backup, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });
