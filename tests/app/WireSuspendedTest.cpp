// "挂单管理" on the main window opens the suspended bills, from the menu and the tool bar.
#include "AppWindows.h"
#include "Uguadan_chaxun.h"
#include "WireSuspended.h"

#include <QAction>
#include <QTabWidget>

using namespace testing_support;

namespace {

// Opens the suspended-bill list from the main window's menu item and tool button, once per engine,
// and checks through scripted modal showings that both lead to the same window on its first page.
// TearDown deletes the global window before the base fixture cleans up.
class WireSuspendedBills : public AppWindows {
protected:
    void TearDown() override {
        delete guadan_chaxun;
        guadan_chaxun = nullptr;
        AppWindows::TearDown();
    }
};

TEST_P(WireSuspendedBills, MenuItemAndToolButtonShowTheListModally) {
    WireSuspended();
    ASSERT_NE(guadan_chaxun, nullptr);
    ModalScripts scripts;
    int shown = 0;
    // Both scripts are queued before the first trigger, because each modal showing uses one up.
    for (int i = 0; i < 2; ++i)
        scripts.expect<Tguadan_chaxun>([&](Tguadan_chaxun* w) {
            ++shown;
            EXPECT_EQ(w->windowTitle(), "挂单查询");
            EXPECT_EQ(w->PageControl1->currentIndex(), 0);
            w->Close();
        });
    mainForm->miGuadanGuanli->trigger();
    mainForm->tbGuadan->trigger();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(scripts.allUsed());
}

INSTANTIATE_TEST_SUITE_P(Engines, WireSuspendedBills, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
