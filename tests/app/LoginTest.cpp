// The login window: operator check, rights, caller-ID choice, shift successor, venue values and
// the start-up fix-ups.
#include "AppWindows.h"

#include "Password.h"
#include "Rights.h"
#include "Uxiugai_mima.h"
#include "Uyonghu_shezhi.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using testing_support::ModalScripts;
using testing_support::TempProgramFolder;

namespace {
const QString All = QString(34, '1');

// What MainBlock created.
void freeMainBlock() {
    delete loginForm;
    loginForm = nullptr;
    delete mainForm;
    delete yonghu_shezhi;
    yonghu_shezhi = nullptr;
    delete xiugai_mima;
    xiugai_mima = nullptr;
    delete DM;
    DM = nullptr;
}
}  // namespace

class Login : public AppWindows {
protected:
    QStringList rightsRow(const QString& user) {
        QStringList out;
        for (int k = 1; k <= 9; ++k)
            out << value(QString("select right%1 from 登陆 where 用户=:u").arg(k), {{"u", user}});
        return out;
    }
};

TEST_P(Login, OperatorCheckAndRights) {
    addOperator("plain", "pw", {"1010", "111111111", "10101"});
    addOperator("norights", "pw", {"", "0", "10101"});
    addOperator("nogroup3", "pw", {"1111", "111111111", ""});
    struct Case {
        const char* user;
        const char* password;
        bool ok;
        std::array<QString, 9> rights;  // expected in memory (checked on success)
    };
    const Case cases[] = {
        {"nobody", "pw", false, {}},
        {"plain", "wrong", false, {}},
        {"admin", "admin'--", false, {}},
        {"plain", "pw", true, {"1010", "111111111", "10101", All, All, All, All, All, All}},
        // An empty group 1: all allowed in memory; stored groups keep their strings this time.
        {"norights", "pw", true, {All, "0", "10101", All, All, All, All, All, All}},
        {"nogroup3", "pw", true, {"1111", "111111111", All, All, All, All, All, All, All}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        mainForm->hide();
        dialogs.clear();
        OperatorName = "before";
        const QStringList rowBefore = rightsRow(c.user);
        EXPECT_EQ(logIn(c.user, c.password), c.ok);
        EXPECT_TRUE(loginForm->BitBtn1->isEnabled());
        if (!c.ok) {
            EXPECT_EQ(dialogs.texts(), QStringList{"您无权登陆本系统！！"});
            EXPECT_EQ(OperatorName, "before");
            EXPECT_EQ(rightsRow(c.user), rowBefore);
            continue;
        }
        EXPECT_TRUE(dialogs.entries().empty()) << dialogs.texts().join('|').toStdString();
        EXPECT_EQ(OperatorName, c.user);
        EXPECT_EQ(Rights, c.rights);
        EXPECT_FALSE(loginForm->isVisible());  // the main window hides the login
        EXPECT_EQ(mainForm->statusPanel(0), QString("操作员：") + c.user);
    }
    // The plain password was replaced by its hash, which still opens the door.
    const QString stored = value("select 密码 from 登陆 where 用户='plain'");
    EXPECT_TRUE(Password::isHash(stored));
    EXPECT_TRUE(Password::verify(stored, "pw"));
    // Empty group 1: every group stored as all allowed.
    EXPECT_EQ(rightsRow("norights"), QStringList(9, All));
    // Empty group 3 alone: only this login had it; the row keeps it empty.
    EXPECT_EQ(rightsRow("nogroup3")[2], "");
}

// Enter typed as a person does: in the user name it neither logs in nor adds the typed name to
// the list of operators; in the password it logs in.
TEST_P(Login, EnterLogsInFromThePasswordOnly) {
    mainForm->hide();
    loginForm->show();
    const int listed = loginForm->ComboBox1->count();
    loginForm->ComboBox1->setFocus();
    loginForm->ComboBox1->setEditText("nobody");
    QTest::keyClick(loginForm->focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(loginForm->ComboBox1->count(), listed);
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.texts().join('|').toStdString();
    EXPECT_FALSE(mainForm->isVisible());

    loginForm->ComboBox1->setEditText("admin");
    loginForm->Edit2->setFocus();
    loginForm->Edit2->setText("admin");
    QTest::keyClick(loginForm->Edit2, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(mainForm->isVisible());
    EXPECT_EQ(OperatorName, "admin");
}

TEST_P(Login, FixUpsAndShiftSuccessorRunOncePerNeed) {
    db().Execute("delete from 服务项目 where 项目名称='房间费'");
    db().Execute("delete from 预定时间段");
    db().Execute("update 酒店设置 set 高级管理密码=null, 酒店名称='湖畔', 页面左边距=null");
    db().Execute("insert into 手牌表 (手牌号, 使用状态, 押金) values ('A1', null, null)");
    db().Execute("insert into 交班管理 (交接员工, 接班人) values ('甲', '')");
    addOperator("second", "pw", {});

    ASSERT_TRUE(logIn("admin", "admin"));
    EXPECT_EQ(value("select count(*) from 服务项目 where 项目名称='房间费' and 项目编号='9999'"), "1");
    EXPECT_EQ(value("select count(*) from 预定时间段"), "4");
    EXPECT_EQ(value("select 时段名称 || 开始时间 || 结束时间 from 预定时间段 order by 编号 limit 1"),
              "早餐06:00:0009:59:59");
    EXPECT_EQ(value("select 使用状态 from 手牌表 where 手牌号='A1'"), "空闲");
    EXPECT_EQ(value("select 押金 from 手牌表 where 手牌号='A1'"), "0");
    EXPECT_TRUE(Password::verify(value("select 高级管理密码 from 酒店设置"), "540618"));
    EXPECT_EQ(value("select 接班人 from 交班管理"), "admin");
    EXPECT_EQ(VenueName, "湖畔");
    EXPECT_EQ(PageLeftMargin, 0);

    // A second login adds nothing; the reserved item keeps another code; the shift keeps its successor.
    db().Execute("update 服务项目 set 项目编号='8888' where 项目名称='房间费'");
    db().Execute("delete from 预定时间段 where 时段名称='夜宵'");
    mainForm->hide();
    ASSERT_TRUE(logIn("second", "pw"));
    EXPECT_EQ(value("select count(*) from 服务项目 where 项目名称='房间费'"), "1");
    EXPECT_EQ(value("select 项目编号 from 服务项目 where 项目名称='房间费'"), "8888");
    EXPECT_EQ(value("select count(*) from 预定时间段"), "3");
    EXPECT_EQ(value("select 接班人 from 交班管理"), "admin");
}

TEST_P(Login, CallerIdChoiceIsKeptForTheNextShowing) {
    loginForm->show();
    EXPECT_FALSE(loginForm->cb1->isChecked());
    EXPECT_FALSE(loginForm->ComboBox2->isVisible());
    loginForm->cb1->setChecked(true);
    EXPECT_TRUE(loginForm->ComboBox2->isVisible());
    loginForm->cb2->setChecked(true);  // the two exclude each other
    EXPECT_FALSE(loginForm->cb1->isChecked());
    EXPECT_FALSE(loginForm->ComboBox2->isVisible());
    EXPECT_TRUE(loginForm->ComboBox4->isVisible());
    loginForm->cb1->setChecked(true);

    // A port that is not a number stops the attempt with a message; nothing of it is kept.
    loginForm->ComboBox2->setEditText("COM3");
    EXPECT_FALSE(logIn("admin", "admin"));
    EXPECT_EQ(dialogs.lastText(), "串口号“COM3”不是有效的数字");
    EXPECT_TRUE(loginForm->BitBtn1->isEnabled());
    EXPECT_EQ(dm.ADObendi.Scalar("select 编号 from 串口编号").toString(), "0");

    dialogs.clear();
    loginForm->ComboBox2->setEditText("3");
    loginForm->ComboBox3->setEditText("二路");
    ASSERT_TRUE(logIn("admin", "admin"));
    EXPECT_EQ(CallerIdMode, "来电登陆");
    EXPECT_EQ(CallerIdPort, 3);
    EXPECT_EQ(CallerIdLines, "二路");
    // No caller-ID box in this program: the main window says so and runs without it.
    EXPECT_EQ(dialogs.texts(), QStringList{"发生错误，检查2路串口号码来电盒是否安装!"});
    EXPECT_FALSE(mainForm->Timer1->isActive());

    loginForm->cb1->setChecked(false);
    loginForm->show();
    EXPECT_TRUE(loginForm->cb1->isChecked());
    EXPECT_EQ(loginForm->ComboBox2->currentText(), "3");
    EXPECT_EQ(loginForm->ComboBox3->currentText(), "二路");

    // Unchecked: port 0 is stored, so the next showing leaves 来电显示 unchecked.
    loginForm->cb1->setChecked(false);
    mainForm->hide();
    ASSERT_TRUE(logIn("admin", "admin"));
    EXPECT_EQ(CallerIdMode, "");
    loginForm->show();
    EXPECT_FALSE(loginForm->cb1->isChecked());

    // The recorder: model and channels kept; channels must be a number.
    loginForm->cb2->setChecked(true);
    loginForm->ComboBox4->setEditText("Q型");
    loginForm->ComboBox5->setEditText("八");
    mainForm->hide();
    dialogs.clear();
    EXPECT_FALSE(logIn("admin", "admin"));
    EXPECT_EQ(dialogs.lastText(), "路数“八”不是有效的数字");
    loginForm->ComboBox5->setEditText("8");
    ASSERT_TRUE(logIn("admin", "admin"));
    EXPECT_EQ(CallerIdMode, "录音登陆Q型");
    EXPECT_EQ(RecorderLines, 8);
    loginForm->cb2->setChecked(false);
    loginForm->show();
    EXPECT_TRUE(loginForm->cb2->isChecked());
    EXPECT_EQ(loginForm->ComboBox4->currentText(), "Q型");
}

TEST_P(Login, ClosingTheLoginEndsTheProgramWithoutTheExitSteps) {
    AutoBackup = "是";
    const int before = EndProgramCount();
    loginForm->show();
    loginForm->BitBtn2->click();
    EXPECT_EQ(EndProgramCount(), before + 1);
    EXPECT_FALSE(loginForm->isVisible());
    EXPECT_TRUE(dialogs.entries().empty());  // no exit question
    AutoBackup = "否";
}

INSTANTIATE_TEST_SUITE_P(Engines, Login, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

// The program's start as a whole, with the data module it makes from the program folder.
class MainBlockLogin : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override { prepareDataModuleEngine(dir, GetParam(), pg); }
    TempProgramFolder dir;
    std::unique_ptr<testing_support::PgDatabase> pg;
};

TEST_P(MainBlockLogin, TheLoginComesFirstAndClosingItEnds) {
    testing_support::DialogRecorder dialogs;
    ModalScripts scripts;
    scripts.expect<Tlogin>([](Tlogin* w) {
        EXPECT_EQ(w->windowTitle(), "登陆");
        EXPECT_EQ(w->ComboBox1->itemText(0), "admin");  // the shipped operator is listed
        w->BitBtn2->click();
    });
    const int before = EndProgramCount();
    EXPECT_EQ(MainBlock(false), 0);
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_EQ(EndProgramCount(), before + 1);
    EXPECT_TRUE(!mainForm || !mainForm->isVisible());
    EXPECT_EQ(DM->ADOConnection1.engine(), GetParam());
    freeMainBlock();
}

// The real message loop: the login's modal showing ends when the main window comes up, the
// program's loop runs, and closing the main window (answered OK) ends it.
TEST_P(MainBlockLogin, RealLoopFromLoginToExit) {
    testing_support::DialogRecorder dialogs;
    bool sawMain = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(loginForm, nullptr);
        loginForm->ComboBox1->setEditText("admin");
        loginForm->Edit2->setText("admin");
        loginForm->BitBtn1->click();
        QTimer::singleShot(0, [&] {
            // The shipped operator has every right.
            sawMain = mainForm->isVisible() && !loginForm->isVisible() && mainForm->miJichuZiliao->isEnabled() &&
                      mainForm->miYonghuShezhi->isEnabled() && mainForm->tbXuantai->isEnabled() &&
                      mainForm->tbYingyeChaxun->isEnabled();
            mainForm->close();
        });
    });
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        if (loginForm && loginForm->isVisible()) loginForm->hide();
        QCoreApplication::exit(1);
    });
    safety.start(20000);
    EXPECT_EQ(MainBlock(true), 0);
    EXPECT_TRUE(sawMain);
    EXPECT_EQ(dialogs.texts(), QStringList{"确实要离开吗？"});
    EXPECT_EQ(DM->ADOConnection1.engine(), GetParam());
    freeMainBlock();
}

INSTANTIATE_TEST_SUITE_P(Engines, MainBlockLogin, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });
