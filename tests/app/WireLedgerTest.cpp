// "收支明细表" on the main window opens the income and expense list modally.
#include "AppWindows.h"
#include "Ufeiyong_chaxun.h"
#include "Ufeiyong_dengji.h"
#include "Ushouru_lb.h"
#include "Uzhichu_dengji.h"
#include "Uzhichu_lb.h"
#include "WireLedger.h"

#include <QAction>

using namespace testing_support;

namespace {

// After WireLedger() the test checks that the four other ledger windows already exist, then
// triggers the menu action and lets a script look at the list and press its button. The windows
// are globals shared by both engine runs, so TearDown deletes and nulls them before the base
// fixture is dismantled.
class WireLedgerWindows : public AppWindows {
protected:
    void TearDown() override {
        delete feiyong_chaxun;
        delete feiyong_dengji;
        delete zhichu_dengji;
        delete Fshouru_lb;
        delete Fzhichu_lb;
        feiyong_chaxun = nullptr;
        feiyong_dengji = nullptr;
        zhichu_dengji = nullptr;
        Fshouru_lb = nullptr;
        Fzhichu_lb = nullptr;
        AppWindows::TearDown();
    }
};

TEST_P(WireLedgerWindows, MenuItemShowsTheListModally) {
    WireLedger();
    ASSERT_NE(feiyong_dengji, nullptr);
    ASSERT_NE(zhichu_dengji, nullptr);
    ASSERT_NE(Fshouru_lb, nullptr);
    ASSERT_NE(Fzhichu_lb, nullptr);
    ModalScripts scripts;
    int shown = 0;
    scripts.expect<Tfeiyong_chaxun>([&](Tfeiyong_chaxun* w) {
        ++shown;
        EXPECT_EQ(w->windowTitle(), "收支明细查询");
        w->Button7Click();
    });
    mainForm->miShouzhiMingxi->trigger();
    // The checks inside the script prove nothing if it does not run; the counter would then stay
    // at 0 and fail here.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(scripts.allUsed());
}

INSTANTIATE_TEST_SUITE_P(Engines, WireLedgerWindows, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
