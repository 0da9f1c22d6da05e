// The takeout windows on the main window: 外卖F2, 外卖查询, 外卖订单查询 and 外卖订单删除日志,
// and the carts left by an earlier run emptied at start-up.
#include "AppWindows.h"
#include "Udayin_58.h"
#include "Udayin_76.h"
#include "Ukuaican_waimai.h"
#include "Ushoukuan.h"
#include "Ushoukuan_chengpi.h"
#include "Uwaimai_dingdan_shanchu_rizhi.h"
#include "Uxiaoshou.h"
#include "WireTakeout.h"

#include <QAction>
#include <QGroupBox>

// Wires the takeout windows to the main window and triggers their menu and tool bar actions, with
// one scripted modal showing queued ahead of each trigger. TearDown deletes the global windows and
// clears their pointers before the base fixture cleans up, so the next engine's run starts from
// null.
class WiredTakeout : public AppWindows {
protected:
    void TearDown() override {
        for (TForm* w : std::initializer_list<TForm*>{xiaoshou, Fdayin_76, Fdayin_58, Fkuaican_waimai,
                                                      Fshoukuan_chengpi, Fwaimai_dingdan_shanchu_rizhi})
            delete w;  // the payment window goes with the list
        xiaoshou = nullptr;
        Fdayin_76 = nullptr;
        Fdayin_58 = nullptr;
        Fkuaican_waimai = nullptr;
        // Cleared without a delete: its parent is Fkuaican_waimai, and Qt has already destroyed it
        // as a child of that window.
        shoukuan = nullptr;
        Fshoukuan_chengpi = nullptr;
        Fwaimai_dingdan_shanchu_rizhi = nullptr;
        AppWindows::TearDown();
    }
    testing_support::ModalScripts scripts;
    testing_support::DialogRecorder dialogs;
};

TEST_P(WiredTakeout, MenuAndToolButtonsOpenTheTakeoutWindows) {
    // A leftover cart row has to exist before wiring, or the count of 0 below would prove nothing.
    dm.ADObendi.Execute("insert into 销售临时表 (产品名称, 数量, 时间) values ('米饭', 1, '12345')");
    WireTakeout();
    EXPECT_EQ(dm.ADObendi.Scalar("select count(*) from 销售临时表").toInt(), 0);
    ASSERT_NE(shoukuan, nullptr);
    EXPECT_EQ(shoukuan->parent(), Fkuaican_waimai);

    // The order window must come up usable again, so the script checks the box while the window is
    // shown.
    xiaoshou->GroupBox1->setEnabled(false);  // as a save leaves it
    scripts.expect<Txiaoshou>([](Txiaoshou* w) { EXPECT_TRUE(w->GroupBox1->isEnabled()); });
    mainForm->tbWaimai->trigger();
    scripts.expect<TFkuaican_waimai>([](TFkuaican_waimai*) {});
    mainForm->tbWaimaiChaxun->trigger();
    scripts.expect<TFkuaican_waimai>([](TFkuaican_waimai*) {});
    mainForm->miWaimaiDingdan->trigger();
    scripts.expect<TFwaimai_dingdan_shanchu_rizhi>([](TFwaimai_dingdan_shanchu_rizhi*) {});
    mainForm->miWaimaiShanchu->trigger();
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_TRUE(scripts.unexpected().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, WiredTakeout, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });
