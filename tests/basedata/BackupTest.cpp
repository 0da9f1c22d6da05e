// Data initialisation, the automatic-backup settings, the about box and the manager password
// check they rely on, through the windows' controls.
#include "DatabaseBackup.h"
#include "Harness.h"
#include "IniFile.h"
#include "Openers.h"
#include "Password.h"
#include "Uabout.h"
#include "Udm.h"
#include "Uguadan_mima.h"
#include "Ushujv_chushihua.h"
#include "Ushujv_guanli.h"
#include "Uzidong_beifen.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// Each case works through the real windows on a freshly prepared database, once per engine. The
// windows reach the data through the global DM, which points at a member of this fixture, so they
// are built after it is set and destroyed before it is cleared.
class Administration : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        init = std::make_unique<TFshujv_chushihua>();
        auto_ = std::make_unique<TFzidong_beifen>();
    }
    void TearDown() override {
        // The windows go first, while DM and the connection they use are still valid; the
        // connection is closed last.
        init.reset();
        auto_.reset();
        DM = nullptr;
        dm.ADOConnection1.Close();  // before the PostgreSQL database is dropped
    }
    TADOConnection& db() { return dm.ADOConnection1; }
    int count(const QString& sql) { return db().Scalar(sql).toInt(); }
    // Stores the text exactly as given, so a case can put a plain password in place of a hash.
    void setManagerPassword(const QString& stored) {
        db().Execute("update 酒店设置 set 高级管理密码 = :p", {{"p", stored}});
    }

    // One row or more in every table a group clears, and rows each group keeps.
    void seed() {
        // The two deletes remove the rows the database comes with, so the counts start from a
        // known state. 房间费 has no stock or cost, so the stock probe counts 宫保鸡丁 alone. A takeout
        // row has either null or '' as its 手牌号, and both forms are seeded because both must be
        // cleared. 手工录入 marks the ledger rows entered by hand.
        const char* statements[] = {
            "delete from 服务项目",
            "delete from 美容类别",
            "insert into 包房区域 (包房区域) values ('大厅')",
            "insert into 手牌表 (手牌号, 使用状态, 主牌, 人数, 押金) values ('A1', '使用', 'A1', 3, 50)",
            "insert into 采购进货主表 (货单编号) values ('P1')",
            "insert into 采购进货明细表 (货单编号) values ('P1')",
            "insert into 交班管理 (当班时间) values ('早班')",
            "insert into 报损主表 (货单编号) values ('B1')",
            "insert into 报损明细表 (货单编号) values ('B1')",
            "insert into 采购退货明细表 (货单编号) values ('R1')",
            "insert into 服务项目 (项目名称, 当前库存, 单位成本, 库存总额) values ('宫保鸡丁', 5, 2, 10), ('房间费', "
            "0, 0, 0)",
            "insert into 美容类别 (类别) values ('热菜'), ('配料')",
            "insert into 会员卡表 (卡号) values ('1001')",
            "insert into 会员卡明细表 (姓名) values ('张三')",
            "insert into 回访记录 (回访人员) values ('小王')",
            "insert into 积分兑换记录 (客户编号) values ('1')",
            "insert into 会员卡删除记录 (卡号) values ('1002')",
            "insert into 店内消费记录 (手牌号, 消费项目) values ('A1', '茶'), (null, '外卖饭'), ('', '外卖面')",
            "insert into 消费详细 (手牌号, 消费项目) values ('A1', '茶'), (null, '外卖饭')",
            "insert into 消费主表 (手牌号, 类型) values ('A1', '堂食')",
            "insert into 消费主表 (手牌号, 类型, 录入类型) values ('A1', '房租', '手工录入')",
            "insert into 消费主表 (类型) values ('外卖订单')",
            "insert into 消费主表 (类型, 录入类型) values ('水电', '手工录入')",
            "insert into 消费主表 (类型) values ('会员卡充值'), ('会员卡办理'), ('采购进货'), ('采购退货')",
            "insert into 预定信息 (手牌号) values ('A1')",
        };
        for (const char* s : statements) db().Execute(s);
    }
    // What the cases look at, in this order.
    std::vector<int> probe() {
        // A probe is known by its position: the cases and seeded() use these numbers as indexes,
        // so a new probe belongs at the end.
        const char* probes[] = {
            "select count(*) from 包房区域",                                                        // 0
            "select count(*) from 手牌表",                                                          // 1
            "select count(*) from 采购进货主表",                                                    // 2
            "select count(*) from 交班管理",                                                        // 3
            "select count(*) from 服务项目 where 当前库存 <> 0 or 单位成本 <> 0 or 库存总额 <> 0",  // 4
            "select count(*) from 会员卡表",                                                        // 5
            "select count(*) from 回访记录",                                                        // 6
            "select count(*) from 服务项目",                                                        // 7
            "select count(*) from 美容类别",                                                        // 8
            "select count(*) from 手牌表 where 使用状态 <> '空闲' or 押金 <> 0 or 人数 <> 0",       // 9
            "select count(*) from 店内消费记录 where coalesce(手牌号, '') <> ''",                   // 10
            "select count(*) from 店内消费记录 where coalesce(手牌号, '') = ''",                    // 11
            "select count(*) from 消费主表 where 类型 = '堂食'",                                    // 12
            "select count(*) from 消费主表 where 类型 = '房租'",                                    // 13
            "select count(*) from 消费主表 where 类型 = '外卖订单'",                                // 14
            "select count(*) from 预定信息",                                                        // 15
            "select count(*) from 消费主表 where 类型 = '水电'",                                    // 16
            "select count(*) from 消费主表 where 类型 like '会员卡%' or 类型 like '采购%'",         // 17
            "select count(*) from 消费详细",                                                        // 18
            "select count(*) from 服务项目 where 项目名称 = '房间费'",                              // 19
        };
        std::vector<int> out;
        for (const char* p : probes) out.push_back(count(p));
        return out;
    }
    static const std::vector<int>& seeded() {
        // The counts right after seed(). Probe 11 is 2 for the null and the '' takeout rows, probe
        // 7 is 2 while probe 4 is 1 because 房间费 has zero stock, and probe 17 is 4 for two card and
        // two purchase entries. A row added to seed() has to be counted here too.
        static const std::vector<int> v{1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 1, 1, 1, 1, 1, 4, 2, 1};
        return v;
    }
    void initialise(const QString& password, std::initializer_list<int> boxes) {
        init->show();
        // The window is reused between calls, so ticks from the call before are taken off first.
        for (QCheckBox* b : init->CheckBox) b->setChecked(false);
        for (int b : boxes) init->CheckBox[b]->setChecked(true);
        // Typed after show(), because showing the window empties the password box.
        init->Edit1->setText(password);
        init->Button1Click();
    }

    // Members are destroyed in reverse order: the data module goes before the PostgreSQL database,
    // and the folder with the files goes last.
    TempProgramFolder folder;
    std::unique_ptr<PgDatabase> pg;
    TDM dm;
    DialogRecorder dialogs;
    std::unique_ptr<TFshujv_chushihua> init;
    std::unique_ptr<TFzidong_beifen> auto_;
};

TEST_P(Administration, ManagerPasswordIsCheckedAgainstItsHashAndAPlainOneIsHashedOnce) {
    EXPECT_TRUE(VerifyManagerPassword(db(), "540618"));  // the shipped one
    EXPECT_FALSE(VerifyManagerPassword(db(), "540619"));
    setManagerPassword("abc");
    // The comparison is case-sensitive, also while the stored password is still plain.
    EXPECT_FALSE(VerifyManagerPassword(db(), "ABC"));
    EXPECT_TRUE(VerifyManagerPassword(db(), "abc"));
    const QString stored = db().Scalar("select 高级管理密码 from 酒店设置").toString();
    // The successful check above replaced the plain text with a hash. The last check below then
    // runs against that hash and shows that the change did not lock the manager out.
    EXPECT_NE(stored, "abc");
    EXPECT_TRUE(Password::verify(stored, "abc"));
    EXPECT_TRUE(VerifyManagerPassword(db(), "abc"));
}

TEST_P(Administration, InitialisationClearsExactlyTheTickedGroups) {
    struct Case {
        int box;
        std::vector<std::pair<int, int>> changed;  // probe, count afterwards
    };
    // Several groups touch a table without emptying it. Group 1 zeroes the stock (probe 4) but
    // keeps both items (probe 7), and group 4 resets the tag to 空闲 (probe 9) but keeps its row
    // (probe 1). 消费详细 goes from 2 rows to 1 in groups 4 and 5, as one clears the row with a tag
    // and the other the row without.
    const Case cases[] = {
        {0, {{0, 0}, {1, 0}, {9, 0}, {10, 0}, {11, 0}}},
        {1, {{2, 0}, {3, 0}, {4, 0}}},
        {2, {{5, 0}, {6, 0}}},
        {3, {{4, 0}, {7, 1}, {8, 0}}},  // 房间费 stays; every category goes, 配料 too
        {4, {{9, 0}, {10, 0}, {12, 0}, {15, 0}, {18, 1}}},
        {5, {{11, 0}, {14, 0}, {18, 1}}},
        {6, {{13, 0}, {16, 0}, {17, 0}}},
    };
    for (const Case& c : cases) {
        // Ticking all the groups removes what the case before left behind; the ledger is then
        // emptied outright, so seed() does not add to old rows.
        RunInitialisation(db(), {0, 1, 2, 3, 4, 5, 6});
        db().Execute("delete from 消费主表");
        seed();
        // Stops here if the start is not as expected, since the differences checked below would
        // mean nothing.
        ASSERT_EQ(probe(), seeded()) << c.box;
        dialogs.clear();
        initialise("540618", {c.box});
        ASSERT_EQ(dialogs.texts(), (QStringList{"确实要数据初始化吗？", "数据初始化完毕！！"})) << c.box;
        std::vector<int> expected = seeded();
        // Probes not named in the case keep their seeded count, so a group that clears too much
        // fails just like one that clears too little.
        for (const auto& [p, n] : c.changed) expected[p] = n;
        EXPECT_EQ(probe(), expected) << init->CheckBox[c.box]->text().toStdString();
    }
}

TEST_P(Administration, WrongPasswordCancelAndAFailingStatementChangeNothing) {
    seed();
    // The password is checked before the question is asked, so the error is the only dialog.
    initialise("123", {0, 6});
    EXPECT_EQ(dialogs.texts(), QStringList{"初始化密码错误"});
    EXPECT_EQ(probe(), seeded());

    dialogs.clear();
    // Sets the answer to the coming question before the click that asks it.
    dialogs.answer(false);
    initialise("540618", {0, 6});
    EXPECT_EQ(dialogs.texts(), QStringList{"确实要数据初始化吗？"});
    EXPECT_EQ(probe(), seeded());

    // The first group runs, the last fails: everything is rolled back and the reason shown.
    createFailingTrigger(db(), "keep_ledger", "before delete", "消费主表", "", "ledger locked");
    dialogs.clear();
    initialise("540618", {0, 6});
    EXPECT_EQ(dialogs.entries().back().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(dialogs.lastText().contains("ledger locked")) << dialogs.lastText().toStdString();
    EXPECT_EQ(probe(), seeded());
    dropFailingTrigger(db(), "keep_ledger", "消费主表");

    // The password box is emptied at each showing.
    init->hide();
    init->Edit1->setText("540618");
    init->show();
    EXPECT_EQ(init->Edit1->text(), "");
    EXPECT_EQ(init->Edit1->echoMode(), QLineEdit::Password);
}

TEST_P(Administration, AutomaticBackupSettings) {
    const QString existing = folder.path();
    const QString missing = folder.file("不存在");
    struct Case {
        bool ticked;
        QString path;
        QString message;
        QString stored;  // 是否自动备份 afterwards
        bool closes;
    };
    // Turning the backup on needs an existing folder; turning it off works with any path, even an
    // empty one. A refused setting leaves the window open for another try.
    const Case cases[] = {
        {true, existing, "已经设置为自动备份", "是", true},
        {true, missing, "目录不存在", "否", false},
        {true, "", "目录不存在", "否", false},
        {false, existing, "取消自动备份", "否", true},
        {false, missing, "取消自动备份", "否", true},
        {false, "", "取消自动备份", "否", true},
    };
    for (const Case& c : cases) {
        const std::string label = (c.ticked ? "ticked " : "unticked ") + c.path.toStdString();
        // The file starts at 否 for each case, so after a refusal the same value means that nothing
        // was switched on.
        WriteSetting("是否自动备份", "否");
        WriteSetting("自动备份路径", "");
        AutoBackup = c.ticked ? "否" : "是";  // the variable follows the window, whatever it was
        AutoBackupFolder.clear();
        auto_->show();
        auto_->CheckBox1->setChecked(c.ticked);
        auto_->Edit1->setText(c.path);
        dialogs.clear();
        auto_->Button2Click();
        EXPECT_EQ(dialogs.lastText(), c.message) << label;
        // Opened anew after the click, so the values come from the file as the window wrote it.
        // Each setting has a section of its own, with the value under the key 类型.
        const IniFile ini(SettingsFile());
        EXPECT_EQ(ini.readString("是否自动备份", "类型", ""), c.stored) << label;
        EXPECT_EQ(auto_->isVisible(), !c.closes) << label;
        if (c.closes) {
            EXPECT_EQ(AutoBackup, c.stored) << label;
        }
        // The path is checked only when the backup was turned on; for the other outcomes the case
        // makes no demand on it.
        if (c.stored == "是") {
            EXPECT_EQ(ini.readString("自动备份路径", "类型", ""), c.path) << label;
            EXPECT_EQ(AutoBackupFolder, c.path) << label;
        }
        auto_->hide();
    }
    // 选择 puts the picked folder into the box; the showing reads the settings.
    AutoBackup = "是";
    AutoBackupFolder = existing;
    auto_->show();
    EXPECT_TRUE(auto_->CheckBox1->isChecked());
    EXPECT_EQ(auto_->Edit1->text(), existing);
    // The picker's result goes into the box unchecked, even for a folder that does not exist; the
    // check belongs to the confirming button.
    dialogs.pickPath(missing);
    auto_->Button1Click();
    EXPECT_EQ(auto_->Edit1->text(), missing);
    EXPECT_EQ(dialogs.entries().back().kind, Dialogs::Kind::Folder);
    EXPECT_EQ(dialogs.entries().back().caption, "请选择自动备份路径");
    // These variables are global, so they are emptied for the tests that follow.
    AutoBackup.clear();
    AutoBackupFolder.clear();
}

TEST_P(Administration, AboutShowsProductVersionAndContacts) {
    // VenueType may already hold a value other tests rely on, so it is put back at the end; the
    // other texts are simply emptied.
    const QString venue = VenueType;
    BrandName = "泰沃";
    VenueType = "餐饮";
    AboutCompany = "泰沃软件有限公司";
    AboutPhone = "010-1234";
    AboutQQ = "12345";
    AboutEmail = "a@b.c";
    Tabout w;
    w.Show();
    EXPECT_EQ(w.windowTitle(), "关于....");
    // The heading is the brand, then the venue type, then 管理系统, so both variables have to be set
    // before the window is shown.
    EXPECT_EQ(w.Label1->text(), "泰沃餐饮管理系统");
    EXPECT_EQ(w.Label2->text(), "版本号：2010.10.31.00.00");
    EXPECT_EQ(w.Label3->text(), "泰沃软件有限公司");
    EXPECT_EQ(w.Label4->text(), "电话：010-1234");
    EXPECT_EQ(w.Label5->text(), "服务QQ：12345");
    EXPECT_EQ(w.Label6->text(), "EMAIL：a@b.c");
    BrandName.clear();
    VenueType = venue;
    AboutCompany.clear();
    AboutPhone.clear();
    AboutQQ.clear();
    AboutEmail.clear();
}

TEST(BackupNames, ExtensionAppendedOnceAndATakenNameGetsANewOne) {
    TempProgramFolder folder;
    struct Case {
        QString picked;
        QString existing;  // a file already there, or empty
        QString target;
    };
    // Only the end of the name counts, in either case: DATA2.MDB stays as it is, while bk1.mdb.bak
    // gets another .mdb. When the finished name is taken, the number goes in front of the
    // extension, so 二次 becomes 二次.mdb and then 二次 (2).mdb.
    const Case cases[] = {
        {folder.file("数据"), "", folder.file("数据.mdb")},
        {folder.file("data.mdb"), "", folder.file("data.mdb")},
        {folder.file("DATA2.MDB"), "", folder.file("DATA2.MDB")},
        {folder.file("bk1.mdb.bak"), "", folder.file("bk1.mdb.bak.mdb")},
        {folder.file("二次"), "二次.mdb", folder.file("二次 (2).mdb")},
    };
    for (const Case& c : cases) {
        // The file is created before the name is asked for, since the answer depends on what is in
        // the folder.
        if (!c.existing.isEmpty()) folder.write(c.existing, "first");
        EXPECT_EQ(Tshujv_guanli::BackupTarget(c.picked), c.target) << c.picked.toStdString();
    }
}

// The stand-alone edition of a tea-house venue: its own file, backed up and restored.
class StandaloneBackup : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("sz.ini", QByteArray());
        // Written before the data module starts, because the venue type in the settings decides
        // which database file is opened; the file name is checked below.
        ASSERT_TRUE(WriteSetting("公司类型", "茶楼"));
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        ASSERT_EQ(QFileInfo(db().fileName()).fileName(), TDM::MainDatabaseFile("茶楼"));
        window = std::make_unique<Tshujv_guanli>();
        Open.reloadRights = [this] { ++rightsReloaded; };
    }
    void TearDown() override {
        // The hook captures this fixture, so it must not stay behind in the global Open.
        Open.reloadRights = nullptr;
        window.reset();
        DM = nullptr;
        dm.ADOConnection1.Close();
        VenueType.clear();
    }
    TADOConnection& db() { return dm.ADOConnection1; }
    // Counts only names that begin with 茶, so the items the database comes with do not disturb the
    // numbers.
    int items() { return db().Scalar("select count(*) from 服务项目 where 项目名称 like '茶%'").toInt(); }
    // Backs up through 备份 to `name` in the program folder; returns the file written (`written`,
    // or the name with ".mdb").
    QString backUp(const QString& name, const QString& written = QString()) {
        // The path has to be waiting in the recorder before the click, as the picker opens inside
        // it.
        dialogs.pickPath(folder.file(name));
        window->Button1Click();
        const QString file = folder.file(written.isEmpty() ? name + ".mdb" : written);
        // The box says where the file went.
        EXPECT_EQ(dialogs.lastText(), "数据文件备份成功！\n备份文件：" + QDir::toNativeSeparators(file));
        EXPECT_EQ(dialogs.entries().back().caption, "成功");
        return file;
    }

    TempProgramFolder folder;
    TDM dm;
    DialogRecorder dialogs;
    std::unique_ptr<Tshujv_guanli> window;
    int rightsReloaded = 0;
};

TEST_F(StandaloneBackup, BackupHoldsTheVenuesOwnRowsAndARestoreBringsThemBack) {
    db().Execute("insert into 服务项目 (项目名称) values ('茶一')");
    const QString backup = backUp("茶楼备份");
    ASSERT_TRUE(QFileInfo::exists(backup));
    {
        // A connection of its own in its own block, so the backup is closed again before it is
        // restored from.
        TADOConnection copy("copy");
        copy.OpenSqlite(backup);
        EXPECT_EQ(copy.Scalar("select count(*) from 服务项目 where 项目名称 = '茶一'").toInt(), 1);
    }
    // A second backup to the same name keeps the first.
    EXPECT_TRUE(QFileInfo::exists(backUp("茶楼备份", "茶楼备份 (2).mdb")));

    // Two changes made after the backup, a row and the venue's name. The restore has to undo both.
    db().Execute("insert into 服务项目 (项目名称) values ('茶二')");
    db().Execute("update 酒店设置 set 酒店名称 = '改过的名字'");
    ASSERT_EQ(items(), 2);
    dialogs.pickPath(backup);
    window->Button2Click();
    EXPECT_EQ(dialogs.lastText(), "数据文件恢复成功");
    EXPECT_EQ(dialogs.entries().back().caption, "成功");
    EXPECT_TRUE(window->Button2->isEnabled());
    EXPECT_EQ(items(), 1);  // the next query works, on the restored data
    EXPECT_EQ(rightsReloaded, 1);
    // The name is also held in a variable, which must follow the restored file and not keep the
    // value from before.
    EXPECT_NE(VenueName, "改过的名字");
    EXPECT_EQ(VenueName, db().Scalar("select 酒店名称 from 酒店设置").toString());
}

// Copies `from` to `to` and runs `statements` on the copy.
void doctor(const QString& from, const QString& to, std::initializer_list<const char*> statements) {
    // QFile::copy does not overwrite, so each call needs a new target name. A failed ASSERT leaves
    // only this helper; the calling test goes on.
    ASSERT_TRUE(QFile::copy(from, to));
    TADOConnection c("doctor");
    c.OpenSqlite(to);
    for (const char* s : statements) c.Execute(s);
}

// Copies `from` to `to` and rebuilds `table` there as a venue's file would hold it after the
// table was made anew with `was` in its definition written as `is` (its rows and indexes kept).
void rebuild(const QString& from, const QString& to, const char* table, const char* was, const char* is) {
    ASSERT_TRUE(QFile::copy(from, to));
    TADOConnection c("rebuild");
    c.OpenSqlite(to);
    const QString t = QString::fromUtf8(table);
    QString sql = c.Scalar("select sql from sqlite_master where type = 'table' and name = :t", {{"t", t}}).toString();
    // Without this check a misspelt `was` would replace nothing, and the case would run on an
    // unchanged copy.
    ASSERT_TRUE(sql.contains(QString::fromUtf8(was))) << sql.toStdString();
    sql.replace(QString::fromUtf8(was), QString::fromUtf8(is));
    // The index definitions are read before the table is touched, since dropping it takes them
    // along. Indexes that SQLite makes itself have no SQL text and are left out; the new table
    // definition brings its own.
    TADOQuery ix(&c);
    ix.setSQL("select sql from sqlite_master where type = 'index' and tbl_name = :t and sql is not null");
    ix.ParamByName("t") = t;
    ix.Open();
    QStringList indexes;
    for (int r = 0; r < ix.RecordCount(); ++r) indexes << ix.valueAt(r, 0).toString();
    // Closed so that no query is still reading the schema while it is changed.
    ix.Close();
    // The old table moves aside first, because the new definition uses the same name.
    c.Execute(QStringLiteral("alter table \"%1\" rename to \"旧表\"").arg(t));
    c.Execute(sql);
    // Copies by position. That works because the definition was edited in place and the columns
    // kept their number and order.
    c.Execute(QStringLiteral("insert into \"%1\" select * from \"旧表\"").arg(t));
    // The renamed table still owns the index names, so it has to go before the indexes can be
    // created again.
    c.Execute("drop table \"旧表\"");
    for (const QString& i : indexes) c.Execute(i);
}

// Lists the side files a database, a restore or a backup may leave in the folder. An empty list
// means that everything was merged or removed.
QStringList journalsIn(const QString& folder) {
    return QDir(folder).entryList({"*-wal", "*-shm", "*-journal", "*.restore*", "*.part*"}, QDir::Files);
}

// Files that lie about being a backup, each refused with the reason before anything is copied,
// or restored whole; the data in use is checked after each.
TEST_F(StandaloneBackup, HostileBackupFilesAreRefusedAndTheDataInUseStays) {
    db().Execute("insert into 服务项目 (项目名称) values ('茶一')");
    // The balance is there to be damaged: the triggers built below would set it to 0. It is stored
    // before the backup, so it must read 500 after a refusal and after a restore alike.
    db().Execute("insert into 会员卡表 (卡号, 储值金额) values ('1001', 500)");
    const QString good = backUp("好的");
    // Added after the backup: the data in use has two 茶 items while the backup has one, which
    // tells a restore from a refusal.
    db().Execute("insert into 服务项目 (项目名称) values ('茶二')");
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();

    folder.write("文本.mdb", "this is not a database\n");
    // Half the bytes keep the database header but lose later pages, so a look at the start of the
    // file is not enough to find the damage.
    folder.write("截断.mdb", bytes.left(bytes.size() / 2));
    // Such a trigger does nothing during the restore. It would fire with the next bill, emptying
    // the balances and the item list.
    doctor(good, folder.file("触发器.mdb"),
           {"create trigger 清零 after insert on 消费主表 begin update 会员卡表 set 储值金额 = 0; "
            "delete from 服务项目; end"});
    doctor(good, folder.file("视图.mdb"),
           {"create view 卡 as select * from 会员卡表",
            "create trigger 改卡 instead of insert on 卡 begin update 会员卡表 set 储值金额 = 0; end"});
    doctor(good, folder.file("约束.mdb"), {"alter table 会员卡表 add column 备用 text check (备用 is null)"});
    doctor(good, folder.file("多表.mdb"), {"create table 客户 (名字 text)"});
    {
        // The tables have familiar names but a single column x, so matching names alone must not
        // be enough.
        TADOConnection c("bare");
        c.OpenSqlite(folder.file("空表.mdb"));
        for (const char* t : {"版本号", "服务项目", "消费主表", "手牌表"})
            c.Execute(QStringLiteral("create table \"%1\" (\"x\" TEXT)").arg(QString::fromUtf8(t)));
    }
    // One definition changed each, in a table rebuilt with its rows: what new rows mean, how
    // amounts compare, which rows may repeat.
    rebuild(good, folder.file("类型.mdb"), "会员卡表", "\"储值金额\" NUMERIC(19,4)", "\"储值金额\" TEXT");
    // With this default new bills would start out as already handed over, and the shift sums,
    // which leave out such rows, would miss them.
    rebuild(good, folder.file("默认值.mdb"), "消费主表", "\"交班完毕\" TEXT DEFAULT '否'",
            "\"交班完毕\" TEXT DEFAULT '是'");
    // This change would refuse rows the program may write, and the next one would let in rows it
    // does not expect; a difference in either direction is refused.
    rebuild(good, folder.file("加非空.mdb"), "服务项目", "\"项目名称\" TEXT", "\"项目名称\" TEXT NOT NULL");
    rebuild(good, folder.file("去非空.mdb"), "预定信息", "\"作废\" BOOLEAN NOT NULL DEFAULT 0",
            "\"作废\" BOOLEAN DEFAULT 0");
    rebuild(good, folder.file("主键.mdb"), "会员卡表", "\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"卡号\" TEXT",
            "\"id\" INTEGER, \"卡号\" TEXT PRIMARY KEY");
    // Without AUTOINCREMENT SQLite may give a new row the id of a deleted one, so an old reference
    // could point to another card.
    rebuild(good, folder.file("编号.mdb"), "会员卡表", "\"id\" INTEGER PRIMARY KEY AUTOINCREMENT",
            "\"id\" INTEGER PRIMARY KEY");
    // The index keeps its name and column and loses only its uniqueness, so item names could
    // repeat. The file after it does the reverse and would refuse a second tag with the same 主牌.
    doctor(good, folder.file("不唯一.mdb"),
           {"drop index ix_服务项目_项目名称", "create index ix_服务项目_项目名称 on 服务项目 (项目名称)"});
    doctor(good, folder.file("唯一.mdb"),
           {"drop index ix_手牌表_主牌", "create unique index ix_手牌表_主牌 on 手牌表 (主牌)"});
    doctor(good, folder.file("索引列.mdb"),
           {"drop index ix_手牌表_手牌号", "create index ix_手牌表_手牌号 on 手牌表 (手牌号, 名称)"});
    doctor(good, folder.file("降序.mdb"),
           {"drop index ix_手牌表_手牌号", "create index ix_手牌表_手牌号 on 手牌表 (手牌号 desc)"});
    // The constraint sits in the table definition, so SQLite makes an automatic index for it; that
    // index is what the refusal names.
    rebuild(good, folder.file("唯一约束.mdb"), "会员卡表", "\"卡号\" TEXT", "\"卡号\" TEXT UNIQUE");
    ASSERT_TRUE(QDir(folder.path()).mkdir("文件夹.mdb"));
    // Opening a pipe for reading waits until something writes to it, so it has to be recognised by
    // its kind before it is opened or the window would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file("管道.mdb")).constData(), 0600), 0);
    // A whole backup padded to 3 GB with a sparse tail: refused by its size, never copied.
    ASSERT_TRUE(QFile::copy(good, folder.file("巨大.mdb")));
    {
        QFile big(folder.file("巨大.mdb"));
        // 3 << 30 is 3221225472, the number in the expected message. The cast is needed because
        // the result does not fit into an int.
        ASSERT_TRUE(big.resize(qint64(3) << 30));
    }
    // A backup in WAL mode with its changes merged, and an older one that lacks a table and a
    // column the program does not need to start: both restored, brought up to date.
    doctor(good, folder.file("日志.mdb"),
           {"PRAGMA journal_mode = WAL", "insert into 服务项目 (项目名称) values ('茶三')"});
    doctor(good, folder.file("旧版.mdb"),
           {"drop table 预定信息", "alter table 会员卡明细表 drop column 姓名", "drop index ix_手牌表_名称",
            "alter table 消费主表 drop column 会员卡收取"});

    struct Case {
        const char* file;
        const char* reason;  // the start of the refusal after its first line, or null: restored
        int items;           // items afterwards
    };
    // A reason is compared only as the beginning of the message, so some entries stop where the
    // rest is left open. 旧版.mdb has to stay last: the schema checks after the loop look at the
    // database it leaves in use.
    const Case cases[] = {
        {"文本.mdb", "不是本系统的数据文件：不是数据库文件", 2},
        {"截断.mdb", "不是本系统的数据文件：", 2},
        {"触发器.mdb", "不是本系统的数据文件：含有触发器“清零”", 2},
        {"视图.mdb", "不是本系统的数据文件：含有", 2},
        {"约束.mdb", "不是本系统的数据文件：数据表“会员卡表”的定义含有本系统不用的内容", 2},
        {"多表.mdb", "不是本系统的数据文件：含有本系统没有的数据表“客户”", 2},
        {"空表.mdb", "不是本系统的数据文件：数据表“版本号”含有本系统没有的列“x”", 2},
        {"类型.mdb", "不是本系统的数据文件：数据表“会员卡表”的列“储值金额”的类型是 TEXT，本系统是 NUMERIC(19,4)", 2},
        {"默认值.mdb", "不是本系统的数据文件：数据表“消费主表”的列“交班完毕”的默认值是 '是'，本系统是 '否'", 2},
        {"加非空.mdb", "不是本系统的数据文件：数据表“服务项目”的列“项目名称”不允许空值，本系统允许", 2},
        {"去非空.mdb", "不是本系统的数据文件：数据表“预定信息”的列“作废”允许空值，本系统不允许", 2},
        {"主键.mdb", "不是本系统的数据文件：数据表“会员卡表”的列“id”不是主键，本系统是", 2},
        {"编号.mdb", "不是本系统的数据文件：数据表“会员卡表”的主键不是自动编号，本系统是", 2},
        {"不唯一.mdb",
         "不是本系统的数据文件：索引“ix_服务项目_项目名称”是索引（项目名称），本系统是唯一索引（项目名称）", 2},
        {"唯一.mdb", "不是本系统的数据文件：索引“ix_手牌表_主牌”是唯一索引（主牌），本系统是索引（主牌）", 2},
        {"索引列.mdb", "不是本系统的数据文件：索引“ix_手牌表_手牌号”是索引（手牌号，名称），本系统是索引（手牌号）", 2},
        {"降序.mdb", "不是本系统的数据文件：索引“ix_手牌表_手牌号”是索引（手牌号 DESC），本系统是索引（手牌号）", 2},
        {"唯一约束.mdb", "不是本系统的数据文件：含有本系统没有的索引“sqlite_autoindex_会员卡表_1”", 2},
        {"文件夹.mdb", "不是本系统的数据文件：这是一个文件夹，不是数据文件", 2},
        {"管道.mdb", "不是本系统的数据文件：这是一个管道，不是数据文件", 2},
        {"巨大.mdb", "不是本系统的数据文件：文件大小（3221225472 字节）与其中的数据", 2},
        {"日志.mdb", nullptr, 2},
        {"旧版.mdb", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dialogs.clear();
        dialogs.pickPath(folder.file(c.file));
        window->Button2Click();
        ASSERT_FALSE(dialogs.entries().empty());
        const QString text = dialogs.lastText();
        if (c.reason) {
            EXPECT_EQ(dialogs.entries().back().kind, Dialogs::Kind::Error);
            EXPECT_TRUE(text.startsWith(QStringLiteral("数据文件恢复失败！\n") + QString::fromUtf8(c.reason)))
                << text.toStdString();
            // Still 0 for each refusal, because the counter is set back after every restored file.
            EXPECT_EQ(rightsReloaded, 0);
        } else {
            EXPECT_EQ(text, "数据文件恢复成功");
        }
        // Checked for refused and restored files alike: the items, the balance and no side files
        // left in the folder.
        EXPECT_EQ(items(), c.items);
        EXPECT_EQ(db().Scalar("select 储值金额 from 会员卡表 where 卡号 = '1001'").toInt(), 500);
        EXPECT_EQ(journalsIn(folder.path()), QStringList());
        if (!c.reason) {
            // Back to the data before, for the next case; the restored file is in rollback mode.
            QFile header(db().fileName());
            ASSERT_TRUE(header.open(QIODevice::ReadOnly));
            // Bytes 18 and 19 of an SQLite header are the write and read format versions, 1 for a
            // rollback journal and 2 for WAL. The file restored from the WAL backup must have 1 in
            // both.
            EXPECT_EQ(header.read(20).mid(18, 2), QByteArray("\1\1"));
            rightsReloaded = 0;
            // A restore leaves 茶一 with 茶三, or 茶一 alone. Both are replaced by the pair the
            // following cases count on.
            db().Execute("delete from 服务项目 where 项目名称 like '茶%'");
            db().Execute("insert into 服务项目 (项目名称) values ('茶一'), ('茶二')");
        }
    }
    // The older backup was brought up to date by the start-up's schema step.
    EXPECT_EQ(db().Scalar("select count(*) from 预定信息").toInt(), 0);
    // The zero matters less than the query running at all: it would fail if the dropped column had
    // not been added again.
    EXPECT_EQ(db().Scalar("select count(姓名) from 会员卡明细表").toInt(), 0);
    EXPECT_EQ(db().Scalar("select count(会员卡收取) from 消费主表").toInt(), 0);
    EXPECT_EQ(db().Scalar("select count(*) from sqlite_master where name = 'ix_手牌表_名称'").toInt(), 1);

    // A cancelled picker changes nothing and says nothing.
    dialogs.clear();
    // No path was set for the picker, so it counts as cancelled, and its own entry is the only one
    // recorded.
    window->Button2Click();
    EXPECT_EQ(dialogs.entries().size(), 1u);
    EXPECT_EQ(dialogs.entries().back().kind, Dialogs::Kind::OpenFile);
    EXPECT_EQ(items(), 2);
}

// A backup killed halfway (the process ends on the file-size limit while writing the copy)
// leaves no file under the name asked for.
TEST_F(StandaloneBackup, AKilledBackupLeavesNoFileUnderItsName) {
    db().Execute("create table 填充 (x blob)");
    // 64 rows of 16384 bytes make 1 MiB, four times the limit of 256 KiB set below, so the copy is
    // certain to reach it.
    for (int i = 0; i < 64; ++i) db().Execute("insert into 填充 values (randomblob(16384))");
    const QString target = folder.file("中断.mdb");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child restores the default action for SIGXFSZ, so crossing the limit kills it in the
    // middle of a write instead of returning an error. Should the copy finish after all, it leaves
    // through _exit, which runs none of the test's destructors or exit handlers in the child.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{256 * 1024, 256 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // An SQLite connection must not be carried across a fork, so the child opens one of its
        // own and uses the inherited one only for the file name.
        TADOConnection own("own");
        own.OpenSqlite(db().fileName());
        DatabaseBackup::copyTo(own, target);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An ordinary exit means the limit was never reached, and the check for a missing file would
    // then prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the copy was not cut off";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_FALSE(QFileInfo::exists(target));
    // A backup that fails outright leaves nothing either, and says so.
    dialogs.pickPath(folder.file("没有的文件夹/备份"));
    window->Button1Click();
    EXPECT_EQ(dialogs.entries().back().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(dialogs.lastText().startsWith("数据文件备份失败！"));
    EXPECT_FALSE(QFileInfo::exists(folder.file("没有的文件夹")));
}

TEST_P(Administration, NetworkBackupWritesAServerArchiveAndAFailedDumpKeepsTheFile) {
    // The SQLite edition backs up by copying its file and has its own tests above.
    if (GetParam() != DbEngine::Postgres) GTEST_SKIP() << "the network edition's backup";
    db().Execute("insert into 服务项目 (项目名称) values ('网络菜')");
    Tshujv_guanli w;
    const QString target = folder.file("server.backup");
    dialogs.pickPath(target);
    w.Button1Click();
    EXPECT_EQ(dialogs.lastText(), "备份成功！！\n备份文件：" + QDir::toNativeSeparators(target));
    QProcess list;
    // pg_restore --list reads the table of contents from the archive without a server, so a file
    // that is not a whole archive shows up here. The "--" ends the options, so the path cannot be
    // taken for one.
    list.start("pg_restore", {"--list", "--", target});
    ASSERT_TRUE(list.waitForFinished(60000));
    EXPECT_EQ(list.exitCode(), 0);
    const QString toc = QString::fromUtf8(list.readAllStandardOutput());
    for (const char* table : {"版本号", "服务项目", "消费主表", "手牌表"})
        EXPECT_TRUE(toc.contains(QStringLiteral("TABLE public ") + QString::fromUtf8(table))) << table;

    // A dump that fails leaves the chosen file as it was, and says why in our words, with
    // pg_dump's own text only as the detail under them.
    folder.write("server.backup", "earlier backup");
    folder.write("pg_dump_fails",
                 "#!/bin/sh\necho 'pg_dump: error: connection to server failed: Connection refused' >&2\nexit 1\n");
    // The script has to be executable; otherwise the program would fail to start, which is a
    // different failure from a dump that ends with exit code 1.
    ASSERT_TRUE(QFile::setPermissions(folder.file("pg_dump_fails"), QFile::ReadOwner | QFile::ExeOwner));
    const QString program = DatabaseBackup::PgDumpProgram;
    DatabaseBackup::PgDumpProgram = folder.file("pg_dump_fails");
    dialogs.clear();
    dialogs.pickPath(target);
    w.Button1Click();
    // Put back right after the click, before any check that could end the test early and leave the
    // failing script in place for others.
    DatabaseBackup::PgDumpProgram = program;
    EXPECT_EQ(dialogs.entries().back().kind, Dialogs::Kind::Error);
    const QString text = dialogs.lastText();
    EXPECT_TRUE(text.startsWith("数据库备份失败！\n备份程序 pg_dump 没有完成备份")) << text.toStdString();
    const qsizetype detail = text.indexOf("\n\n详细信息：pg_dump: error: connection to server failed");
    // indexOf gives -1 when the detail is missing, and left(-1) would return the whole text, so
    // the test stops here in that case.
    ASSERT_GT(detail, 0) << text.toStdString();
    // Everything above the detail must be the program's own wording, with none of the tool's
    // English output mixed in.
    EXPECT_FALSE(text.left(detail).contains("error")) << text.toStdString();
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "earlier backup");
    // The failed dump must not leave a partly written file beside the target either.
    EXPECT_EQ(QDir(folder.path()).entryList({"*.part*"}, QDir::Files), QStringList());
}

// Runs each Administration case on both engines, with the engine's name as the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Engines, Administration, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
