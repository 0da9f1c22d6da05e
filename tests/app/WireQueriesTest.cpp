// The sales queries and the shift hand-over on the main window: the menu items and tool
// buttons open their windows, and a confirmed hand-over logs the operator off.
#include <QLabel>
#include "AppWindows.h"
#include "UFcaipin_xiaoshou_huizong.h"
#include "UFjiaoban_guanli.h"
#include "UFtuicai_chaxun.h"
#include "UFxiaoshou_caipin_chaxun.h"
#include "UFxiaoshou_tongjitu.h"
#include "UFyewu_huizong.h"
#include "Udangri_yewu.h"
#include "Uticheng_chaxun.h"
#include "WireQueries.h"

#include <QAction>
#include <QApplication>

using namespace testing_support;

namespace {

// The test is one continuous session: log in, open six modal queries, open two non-modal windows,
// hand over the shift and log in again. The order matters, because the windows left open are what
// the log-off must hide, and the sales rows are inserted around the opening of the hand-over
// window to make its figures go stale. TearDown deletes the global windows and nulls them before
// the base fixture ends.
class WireQueriesTest : public AppWindows {
protected:
    void TearDown() override {
        for (TForm** w :
             {reinterpret_cast<TForm**>(&dangri_yewu), reinterpret_cast<TForm**>(&Fyewu_huizong),
              reinterpret_cast<TForm**>(&Fxiaoshou_tongjitu), reinterpret_cast<TForm**>(&Fxiaoshou_caipin_chaxun),
              reinterpret_cast<TForm**>(&Fcaipin_xiaoshou_huizong), reinterpret_cast<TForm**>(&Ftuicai_chaxun),
              reinterpret_cast<TForm**>(&ticheng_chaxun), reinterpret_cast<TForm**>(&Fjiaoban_guanli)}) {
            delete *w;
            *w = nullptr;
        }
        AppWindows::TearDown();
    }
};

TEST_P(WireQueriesTest, MenuItemsOpenTheQueriesAndTheHandOverLogsOff) {
    WireQueries();
    ASSERT_TRUE(logIn("admin", "admin"));
    ModalScripts scripts;
    QStringList captions;
    // Expecting the base class lets one script serve six different windows; the ordered captions
    // then tell which action opened which.
    for (int i = 0; i < 6; ++i)
        scripts.expect<TForm>([&](TForm* w) {
            captions << w->windowTitle();
            w->Close();
        });
    for (QAction* a : {mainForm->miRiHuizong, mainForm->miRiTongjitu, mainForm->miCaipinLiushui,
                       mainForm->miCaipinHuizong, mainForm->miTuicaiMingxi, mainForm->miTichengChaxun})
        a->trigger();
    EXPECT_EQ(captions,
              (QStringList{"业务汇总查询", "销售统计图", "销售菜品查询", "菜品销售汇总", "退菜查询", "提成查询"}));

    // Non-modal: shown again, it only comes to the front.
    mainForm->tbYingyeChaxun->trigger();
    // Left open on purpose, so the hand-over has another visible window to hide.
    EXPECT_TRUE(dangri_yewu->isVisible());
    db().Execute("insert into 消费主表 (流水号, 现金收取) values ('1', 100)");
    mainForm->tbJiaoban->trigger();
    ASSERT_TRUE(Fjiaoban_guanli->isVisible());
    EXPECT_EQ(Fjiaoban_guanli->Label6->text(), "100");
    // Takings are now 150, but triggering the action for a window already on screen does not
    // reload it, so the label keeps 100.
    db().Execute("insert into 消费主表 (流水号, 现金收取) values ('2', 50)");
    mainForm->tbJiaoban->trigger();
    EXPECT_EQ(Fjiaoban_guanli->Label6->text(), "100");

    // The first confirmation finds 150 in the database against the 100 shown and only warns.
    // Nothing changes before the second one, which therefore goes through and logs off.
    Fjiaoban_guanli->Button1Click();
    EXPECT_EQ(dialogs.lastText(), "交班数据已变化，请核对后重新确定交班");
    Fjiaoban_guanli->Button1Click();
    EXPECT_FALSE(mainForm->isVisible());
    EXPECT_FALSE(dangri_yewu->isVisible());
    EXPECT_FALSE(Fjiaoban_guanli->isVisible());
    EXPECT_TRUE(loginForm->isVisible());
    // The login form must come back blank, so the next operator does not inherit a name or
    // password.
    EXPECT_EQ(loginForm->ComboBox1->currentText(), "");
    EXPECT_EQ(loginForm->Edit2->text(), "");
    // Sweeping the top-level widgets also catches windows not named above; only the login form may
    // stay visible.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != loginForm) {
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        }

    // The next login takes over the shift.
    ASSERT_TRUE(logIn("admin", "admin"));
    EXPECT_EQ(value("select 接班人 from 交班管理"), "admin");
}

INSTANTIATE_TEST_SUITE_P(Engines, WireQueriesTest, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
