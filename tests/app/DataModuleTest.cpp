// The data module: choosing and opening the databases, the patch-up, the settings, and the
// small text and grid helpers.
#include "DBGridEh.h"
#include "FloorView.h"
#include "Gbk.h"
#include "Harness.h"
#include "IniFile.h"
#include "Program.h"
#include "SingleInstance.h"
#include "TextScrambler.h"
#include "Udm.h"
#include "Ukaidan.h"
#include "Ulogin.h"
#include "Umain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::DialogRecorder;
using testing_support::PgDatabase;
using testing_support::TempProgramFolder;

namespace {

// A data module for one test; the global instance points at it meanwhile.
struct DataModule {
    // The member dm is constructed before this body runs and destroyed after the destructor's
    // body, so DM points only at a live data module and is null again before that module goes.
    DataModule() { DM = &dm; }
    ~DataModule() { DM = nullptr; }
    TDM dm;
};

// Each pair is a section and its value, and valueName is the one key used in all of them. Keys
// that differ, such as 类型 and 端口 in sz.ini, need a separate call on the same file.
void writeIni(const QString& path, const QList<std::pair<QString, QString>>& sections, const QString& valueName) {
    IniFile ini(path);
    for (const auto& [section, value] : sections) ini.writeString(section, valueName, value);
}

}  // namespace

// ---- Patch-up ---------------------------------------------------------------------------------

class PatchUp : public ::testing::TestWithParam<DbEngine> {
protected:
    // openEngineDb supplies the store for the engine under test, then its connection is replaced
    // by the data module's own. Both version tables start empty, and each test fills them through
    // setVersion and patch.
    void SetUp() override {
        if (!openEngineDb(GetParam(), main_)) GTEST_SKIP() << "no PostgreSQL server";
        // The data module's own connections: the main one on the engine under test, the
        // patch database always a local file.
        if (GetParam() == DbEngine::Sqlite) {
            // Lets go of the helper's connection before the data module opens the same main.db;
            // main_.folder still holds the file.
            main_.conn.reset();
            dm.dm.ADOConnection1.OpenSqlite(main_.folder->file("main.db"));
        } else {
            // Only the connection is dropped here. main_.pg still holds the database and supplies
            // its host, port, user and name below.
            main_.conn.reset();
            dm.dm.ADOConnection1.OpenPostgres(main_.pg->host(), main_.pg->port(), main_.pg->user(), {},
                                              main_.pg->name());
        }
        dm.dm.ADOConnection1.Execute("create table 版本号 (版本号 text)");
        // Opened with OpenSqlite for both engines; the .mdb ending does not decide the format.
        dm.dm.ADObuding.OpenSqlite(buding_.file("buding.mdb"));
        dm.dm.ADObuding.Execute(
            "create table 命令表 (id integer primary key autoincrement, 版本号 text, 数据库 text, sql语句 text)");
        // Read after the main connection is open, since the dialect belongs to its engine. PatchUp
        // runs only the rows whose 数据库 column carries this word.
        word = dm.dm.ADOConnection1.dialect().patchEngineWord();
    }
    // An empty engine stands for the engine under test; pass a word to file the row under another
    // one. The statement is only stored here and runs when PatchUp is called.
    void patch(const QString& version, const QString& sql, const QString& engine = QString()) {
        dm.dm.ADObuding.Execute("insert into 命令表 (版本号, 数据库, sql语句) values (:v, :d, :s)",
                                {{"v", version}, {"d", engine.isEmpty() ? word : engine}, {"s", sql}});
    }
    // Inserts a row and replaces none, so a test calls it once, before PatchUp.
    void setVersion(const QString& v) { dm.dm.ADOConnection1.Execute("insert into 版本号 values (:v)", {{"v", v}}); }
    // Returns all rows rather than the first, so comparing with a one-element list also catches a
    // missing or doubled version row.
    QStringList versionRows() {
        TADOQuery q(&dm.dm.ADOConnection1);
        q.setSQL("select 版本号 from 版本号");
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("版本号").AsString();
        return out;
    }
    bool has(const QString& table) { return dm.dm.ADOConnection1.TableExists(table); }

    // Members are destroyed in reverse order: dm goes first, with its connections, and only then
    // the folders and the database they were opened on. Keep dm declared after main_ and buding_.
    EngineDb main_;
    TempProgramFolder buding_;
    DataModule dm;
    QString word;
};

// With the dots removed the current version is 11 and the target 13, from the 1.3 row. 1.1 gives
// 11, not above the current one, and is left out; 12 and 13 run. The target is stored in its
// dotless form, "13".
TEST_P(PatchUp, RunsStatementsAboveCurrentUpToTargetWithDotsRemoved) {
    setVersion("1.1");
    patch("1.1", "create table p11 (x text)");
    patch("1.2", "create table p12 (x text)");
    patch("1.2", "this is not sql");  // skipped, the next one still runs
    patch("1.3", "create table p13 (x text)");
    // Filed under the other engine's word with the highest version of all: if PatchUp ignored the
    // engine, the table would exist and the stored version would be "14".
    patch("1.4", "create table other_engine (x text)", word == "sql" ? "access" : "sql");
    dm.dm.PatchUp();
    EXPECT_FALSE(has("p11"));  // equal to the current version: not again
    EXPECT_TRUE(has("p12"));
    EXPECT_TRUE(has("p13"));  // equal to the target: run
    EXPECT_FALSE(has("other_engine"));
    EXPECT_EQ(versionRows(), QStringList{"13"});
    // The stored version is now "13" without dots, so the row for 1.3 has to count as equal to it
    // and not as newer.
    dm.dm.PatchUp();  // a second start runs nothing new
    EXPECT_EQ(versionRows(), QStringList{"13"});
}

// Without a row for this engine there is no target version, and the empty result still overwrites
// the stored "7". The table keeps one row holding an empty string, which is not the same as having
// no row.
TEST_P(PatchUp, NoRowsForTheEngineGiveAnEmptyVersion) {
    setVersion("7");
    patch("9", "create table p9 (x text)", word == "sql" ? "access" : "sql");
    dm.dm.PatchUp();
    EXPECT_FALSE(has("p9"));
    EXPECT_EQ(versionRows(), QStringList{""});
}

// The generator puts the engine's name into the test name in place of the parameter's index, so a
// failure shows which engine it came from.
INSTANTIATE_TEST_SUITE_P(Engines, PatchUp, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

// ---- Opening the databases ------------------------------------------------------------------

TEST(DataModuleCreate, FreshFolderGetsAllThreeDatabasesForTheVenueType) {
    // Only 公司类型 is written and there is no kf.ini, so the expected 单机版 is what the run mode falls
    // back to.
    TempProgramFolder dir;
    writeIni(dir.file("sz.ini"), {{"公司类型", "KTV娱乐"}}, "类型");
    DataModule dm;
    ASSERT_TRUE(dm.dm.DataModuleCreate());
    EXPECT_EQ(VenueType, "KTV娱乐");
    EXPECT_EQ(RunMode, "单机版");
    for (const char* f : {"KTV娱乐.mdb", "bendi.mdb", "buding.mdb"}) EXPECT_TRUE(QFile::exists(dir.file(f))) << f;
    EXPECT_TRUE(dm.dm.ADOConnection1.TableExists("版本号"));
    EXPECT_TRUE(dm.dm.ADObuding.TableExists("命令表"));
}

// Four venue types map to short file names, with 洗浴 and 麻将馆 sharing xy.mdb; the next four use
// their own name. 别的 stands for an unknown type and falls back to cl.mdb, the file of 茶楼.
TEST(DataModuleCreate, MainFileByVenueType) {
    const std::pair<const char*, const char*> cases[] = {
        {"餐饮", "mr.mdb"},       {"茶楼", "cl.mdb"},           {"洗浴", "xy.mdb"},
        {"麻将馆", "xy.mdb"},     {"保健按摩", "保健按摩.mdb"}, {"酒吧", "酒吧.mdb"},
        {"咖啡厅", "咖啡厅.mdb"}, {"体育场馆", "体育场馆.mdb"}, {"别的", "cl.mdb"},
    };
    for (auto [venue, file] : cases) EXPECT_EQ(TDM::MainDatabaseFile(venue), file) << venue;
}

TEST(DataModuleCreate, AFileThatIsNotADatabaseIsReportedAndNotWritten) {
    TempProgramFolder dir;
    // A non-empty file without SQLite's header, so the driver rejects it instead of treating it as
    // a new database, as it would an empty file.
    const QByteArray junk(2048, '#');
    dir.write("mr.mdb", junk);
    DialogRecorder dialogs;
    DataModule dm;
    EXPECT_FALSE(dm.dm.DataModuleCreate());
    ASSERT_EQ(dialogs.entries().size(), 1u);
    // In the system's language: the file, its folder and what to do, the driver's text as detail.
    const QString text = dialogs.lastText();
    EXPECT_TRUE(text.startsWith("无法打开数据文件“mr.mdb”")) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(QFileInfo(dir.path()).absoluteFilePath())))
        << text.toStdString();
    EXPECT_TRUE(text.contains("备份") && text.contains("权限")) << text.toStdString();
    EXPECT_TRUE(text.contains("详细信息：") && text.contains("not a database")) << text.toStdString();
    QFile f(dir.file("mr.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte for byte: the failed start must leave the file as it was, with no schema or
    // journal content written into it.
    EXPECT_EQ(f.readAll(), junk);
}

TEST(DataModuleCreate, NetworkFailureShowsTheMessageAndStartsTheSettingsProgram) {
    TempProgramFolder dir;
    // The password goes in encoded because the data module decodes what it reads from kf.ini. Port
    // 1 on the local machine stands for a server that does not answer.
    writeIni(dir.file("kf.ini"),
             {{"运行模式", "网络版"},
              {"服务器", "127.0.0.1:1"},
              {"用户名", "u"},
              {"密码", EncodeText("pw")},
              {"数据库名", "db"}},
             "值");
    writeIni(dir.file("sz.ini"), {{"启动等待", "0"}}, "类型");  // no server to wait for
    QStringList started;
    // StartProgram is a static hook shared by all data modules, so the old one is kept and put
    // back. The replacement records the path and reports success without starting a process.
    auto saved = TDM::StartProgram;
    TDM::StartProgram = [&](const QString& p) {
        started << p;
        return true;
    };
    DialogRecorder dialogs;
    DataModule dm;
    EXPECT_FALSE(dm.dm.DataModuleCreate());
    // Restored before the next ASSERT, which returns from the test when it fails and would leave
    // the hook holding a reference to the dead local started.
    TDM::StartProgram = saved;
    ASSERT_EQ(dialogs.entries().size(), 1u);
    EXPECT_TRUE(dialogs.lastText().startsWith("连接失败：") && dialogs.lastText().endsWith("请您先进行数据库设置！！"))
        << dialogs.lastText().toStdString();
    EXPECT_EQ(started, QStringList{dir.file("quorvex")});
    EXPECT_FALSE(QFile::exists(dir.file("bendi.mdb")));  // nothing further was attempted
}

TEST(DataModuleCreate, NetworkEditionOpensThePostgresDatabaseNamedInKfIni) {
    auto pg = PgDatabase::create();
    if (!pg) GTEST_SKIP() << "no PostgreSQL server";
    TempProgramFolder dir;
    writeIni(dir.file("kf.ini"),
             {{"运行模式", "网络版"},
              {"服务器", pg->host() + ":" + QString::number(pg->port())},
              {"用户名", pg->user()},
              {"密码", EncodeText("")},
              {"数据库名", pg->name()}},
             "值");
    DataModule dm;
    ASSERT_TRUE(dm.dm.DataModuleCreate());
    EXPECT_EQ(RunMode, "网络版");
    EXPECT_EQ(NetworkDatabaseName, pg->name());
    EXPECT_EQ(dm.dm.ADOConnection1.engine(), DbEngine::Postgres);
    EXPECT_TRUE(dm.dm.ADOConnection1.TableExists("版本号"));
    EXPECT_TRUE(QFile::exists(dir.file("bendi.mdb")));  // stays a local file
    // PostgreSQL normally refuses to drop a database that still has sessions, so this one is
    // closed before pg goes out of scope.
    dm.dm.ADOConnection1.Close();
}

TEST(MainBlock, ASecondInstanceIsRefused) {
    TempProgramFolder dir;
    // Holds the program's instance name until the test ends, so the MainBlock call below finds it
    // taken.
    SingleInstance first(QString::fromUtf16(InstanceName));
    DialogRecorder dialogs;
    QApplication::setApplicationName(QStringLiteral("tavora"));  // the executable's name, as Qt starts
    EXPECT_EQ(MainBlock(false), 0);
    EXPECT_EQ(dialogs.texts(), QStringList{"已经有相同程序正在运行"});
    // The box is captioned with the system's name, not the executable's.
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("餐饮管理系统"));
    // A null DM and no mr.mdb show that the refusal comes before the data module is made and
    // before a database file is created.
    EXPECT_EQ(DM, nullptr);
    EXPECT_FALSE(QFile::exists(dir.file("mr.mdb")));
}

// ---- Settings -------------------------------------------------------------------------------

TEST(LoadSettings, DefaultsEmptyValuesAndHooks) {
    TempProgramFolder dir;
    // No sz.ini exists yet, so the values checked next are the built-in defaults.
    LoadSettings();
    EXPECT_EQ(RoundingMode, "四舍五入");
    EXPECT_EQ(BillPaperWidth, "120");
    EXPECT_EQ(HandheldPort, "1");
    EXPECT_EQ(IngredientDeductionMode, "按配料表");
    EXPECT_EQ(AutoBackupFolder, "");
    EXPECT_EQ(ReceiptTitleLock, "锁定");
    EXPECT_EQ(QApplication::applicationName(), "湫柘餐饮管理系统");
    EXPECT_EQ(Dialogs::confirmCaption(), "湫柘餐饮管理系统");

    // Three kinds of value are mixed here: an empty 计算精度 stays empty, the word default for 打印幅面
    // gives the built-in 120, and the others are taken as written.
    writeIni(dir.file("sz.ini"),
             {{"计算精度", ""},
              {"打印幅面", "default"},
              {"小票内容", "开锁"},
              {"公司简称", "松"},
              {"公司类型", "茶楼"},
              {"电话", ""}},
             "类型");
    writeIni(dir.file("sz.ini"), {{"点菜宝", "4"}}, "端口");
    QStringList order;
    bool hidden = false;
    // Each hook notes a global as it stands when called. The list therefore proves both the order,
    // icons then venue then help, and that the settings were already loaded by then.
    LoadSettings({[&] { order << "icons:" + IconSet; }, [&] { order << "venue:" + VenueType; },
                  [&](bool hide) {
                      hidden = hide;
                      order << "help:" + AboutCompany;
                  }});
    EXPECT_EQ(RoundingMode, "");  // an empty value is not replaced
    EXPECT_EQ(BillPaperWidth, "120");
    EXPECT_EQ(ReceiptTitleLock, "开锁");
    EXPECT_EQ(HandheldPort, "4");
    EXPECT_TRUE(hidden);  // empty 电话 hides the help menu
    EXPECT_EQ(order, (QStringList{"icons:原始", "venue:茶楼", "help:" + AboutCompany}));
    // The caption is 公司简称, 公司类型 and 管理系统 joined: 松 + 茶楼 + 管理系统. The default caption above has the
    // same form, with 湫柘 and 餐饮.
    EXPECT_EQ(QApplication::applicationName(), "松茶楼管理系统");

    // ReceiptTitleLock is 开锁 when the loop starts, so the first pass has to change it back. Unlike
    // 计算精度, an empty or unknown value here falls back to 锁定.
    for (const char* v : {"锁定", "", "乱写"}) {
        writeIni(dir.file("sz.ini"), {{"小票内容", v}}, "类型");
        LoadSettings();
        EXPECT_EQ(ReceiptTitleLock, "锁定") << v;
    }
}

// ---- Text wrap and title sort ---------------------------------------------------------------

TEST(WrapText, CutsAtGbkByteWidthNeverInsideACharacter) {
    // Pieces are joined by a lone carriage return, with none after the last piece.
    const QChar cr(13);
    struct Case {
        int width;
        QString text;
        QString want;
    };
    // Width counts GBK bytes, two for a Chinese character and one for an ASCII letter. 五个汉字呀 is
    // exactly 10 and fills the first line, so ab starts the next; seven letters at width 3 split
    // into 3, 3 and 1.
    const Case cases[] = {
        {10, "五个汉字呀ab", QString("五个汉字呀") + cr + "ab"},
        {10, "abcdefghi汉字", QString("abcdefghi") + cr + "汉字"},  // would end at byte 11: moves whole
        {10, "", ""},
        {1, "汉a", QString() + cr + "汉" + cr + "a"},  // too wide for the line: alone, after an empty first piece
        {3, "abcdefg", QString("abc") + cr + "def" + cr + "g"},
    };
    for (const auto& c : cases) EXPECT_EQ(TDM::WrapText(c.width, c.text), c.want) << c.text.toStdString();
}

TEST(SortByTitle, ThreeClicksReturnToTheQueryOrder) {
    EngineDb db;
    ASSERT_TRUE(openEngineDb(DbEngine::Sqlite, db));
    db.conn->Execute("create table t (id integer primary key, 名称 text, 备注 blob)");
    // The rows are stored as b, c, a so that each order has a different first name: a ascending, c
    // descending, b in the query's order.
    db.conn->Execute("insert into t (名称, 备注) values ('b', x'01'), ('c', x'02'), ('a', x'03')");
    TADOQuery q(db.conn.get());
    q.setSQL("select * from t order by id");
    q.Open();
    TDBGridEh grid;
    grid.setDataSet(&q);
    // Its databases are never opened; the sort works on q, which the grid holds as its data set.
    DataModule dm;
    // Reads the top row through the grid's model, so the checks see the order the user would see.
    auto firstName = [&] { return grid.model()->index(0, grid.columnOf("名称")).data().toString(); };
    const int col = grid.columnOf("名称");
    dm.dm.SortByTitle(&grid, col);
    EXPECT_EQ(firstName(), "a");
    EXPECT_EQ(grid.Columns[col].Marker, SortMarker::Up);
    dm.dm.SortByTitle(&grid, col);
    EXPECT_EQ(firstName(), "c");
    dm.dm.SortByTitle(&grid, col);
    EXPECT_EQ(firstName(), "b");
    EXPECT_EQ(grid.Columns[col].Marker, SortMarker::None);
    dm.dm.SortByTitle(&grid, grid.columnOf("备注"));  // binary: not sortable
    EXPECT_EQ(grid.Columns[grid.columnOf("备注")].Marker, SortMarker::None);
    // A calculated column is refused like the binary one: this click would otherwise sort
    // ascending and bring a to the top.
    grid.Columns[col].Kind = FieldKind::Calculated;
    dm.dm.SortByTitle(&grid, col);
    EXPECT_EQ(firstName(), "b");
}

// Frees what the main block made and a test reached.
static void freeProgram() {
    // The windows go before the data module. The globals are set to null because later tests read
    // them: one expects DM to be null, another that no main window exists when the login appears.
    delete loginForm;
    loginForm = nullptr;
    delete mainForm;
    mainForm = nullptr;
    delete DM;
    DM = nullptr;
}

TEST(MainBlock, TheTaskWindowsAreBuiltWhenFirstNeeded) {
    TempProgramFolder dir;
    DialogRecorder dialogs;
    testing_support::ModalScripts scripts;
    QStringList builtAtLogin;
    // The script runs while MainBlock is showing the login, so it sees the program as it stands
    // before anyone has logged in.
    scripts.expect<Tlogin>([&](Tlogin* w) {
        // Gathers the class names of forms already built, apart from the login itself, so that a
        // failure names the windows concerned.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TForm*>(top); f && f != w && f->isBuilt())
                builtAtLogin << f->metaObject()->className();
        w->ComboBox1->setEditText("admin");
        w->Edit2->setText("admin");
        w->BitBtn1->click();
    });
    ASSERT_EQ(MainBlock(false), 0);
    EXPECT_EQ(builtAtLogin, QStringList{}) << "the login waited for these";
    // Every window made at start-up builds when reached, through its global or otherwise.
    EXPECT_TRUE(kaidan->Edit1 != nullptr);
    EXPECT_EQ(kaidan->windowTitle(), "开单");
    int windows = 0;
    // topLevelWidgets returns a list by value, so windows created while a form is being built do
    // not disturb the loop.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TForm*>(top)) {
            f->ensureBuilt();
            EXPECT_TRUE(f->isBuilt());
            ++windows;
        }
    // A lower bound, so the loop cannot pass by having found few or no forms.
    EXPECT_GT(windows, 80);
    EXPECT_TRUE(dialogs.entries().empty());
    freeProgram();
}

TEST(MainBlock, FreshFolderStartsAndShowsTheMainWindow) {
    TempProgramFolder dir;
    DialogRecorder dialogs;
    testing_support::ModalScripts scripts;
    scripts.expect<Tlogin>([](Tlogin* w) {
        w->ComboBox1->setEditText("admin");
        w->Edit2->setText("admin");
        w->BitBtn1->click();
    });
    // ASSERT rather than EXPECT, since the lines below dereference globals that a failed start
    // could leave null.
    ASSERT_EQ(MainBlock(false), 0);
    ASSERT_NE(DM, nullptr);
    ASSERT_NE(mainForm, nullptr);
    EXPECT_TRUE(mainForm->isVisible());
    EXPECT_EQ(mainForm->windowTitle(), "湫柘餐饮管理系统");
    EXPECT_TRUE(QFile::exists(dir.file("mr.mdb")));
    EXPECT_TRUE(dialogs.entries().empty());
    freeProgram();
}

// The login shows first; the main window, its floor and the task windows are built once it has
// painted, while it still shows, and take the settings its showing loaded.
TEST(MainBlock, TheMainWindowIsBuiltOnceTheLoginShows) {
    TempProgramFolder dir;
    // Written before MainBlock because the login loads the settings as it shows. Both values
    // differ from the defaults in effect, so the captions checked at the end can only come from
    // this file.
    writeIni(dir.file("sz.ini"), {{"公司类型", "洗浴"}, {"电话", ""}}, "类型");
    DialogRecorder dialogs;
    testing_support::ModalScripts scripts;
    // Both flags start at the failing value, so the test also fails if the login script never
    // runs.
    bool builtBefore = true, builtWhileShowing = false;
    scripts.expect<Tlogin>([&](Tlogin* w) {
        builtBefore = mainForm != nullptr;
        // Inside the lambda a failed ASSERT leaves only the lambda, not the test. Waiting for
        // exposure also processes events, which the building of the main window depends on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        // Keeps processing events until the main window exists or the time limit passes; a plain
        // check could run before the deferred building had its turn.
        QTRY_VERIFY(mainForm != nullptr);
        // Taken before the login is clicked: the login is still visible, the main window exists
        // but is hidden, and the floor view is already its child.
        builtWhileShowing = w->isVisible() && !mainForm->isVisible() && floorView && floorView->parent() == mainForm;
        w->ComboBox1->setEditText("admin");
        w->Edit2->setText("admin");
        w->BitBtn1->click();
    });
    ASSERT_EQ(MainBlock(false), 0);
    EXPECT_FALSE(builtBefore);
    EXPECT_TRUE(builtWhileShowing);
    ASSERT_NE(mainForm, nullptr);
    EXPECT_TRUE(mainForm->isVisible());
    // The bath venue's words and the help menu hidden without a telephone.
    EXPECT_EQ(mainForm->tbXuantai->text(), "开手牌F1");
    EXPECT_EQ(mainForm->GroupBox4->title(), "手牌信息");
    // A menu in the menu bar is shown or hidden through its action, so the action is what has to
    // be checked.
    EXPECT_FALSE(mainForm->mnBangzhu->menuAction()->isVisible());
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.texts().join('|').toStdString();
    freeProgram();
}
