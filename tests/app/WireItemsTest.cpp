// The main window opens the staff, taste, delivery-staff and sold-out windows, and the ordering
// window's sold-out question goes to the sold-out dialog.
#include "AppWindows.h"
#include "Ucaipin_guqing.h"
#include "Ufuwuyuan_list.h"
#include "Ufuwuyuan_zhuangtai.h"
#include "Ukouwei_shezhi.h"
#include "Upeisongyuan_list.h"
#include "Uquanpin_guqing.h"
#include "Ushangpin_add.h"
#include "Uticheng_shezhi.h"
#include "Uxiaofei.h"
#include "WireItems.h"

#include <QAction>
#include <QLabel>

using testing_support::ModalScripts;

namespace {

// SetUp calls WireItems() once the main window stands, and the tests then enter from the main
// window's side: through menu and tool bar actions, or through the SoldOutCount callback of the
// ordering window. Scripts act as the user inside each modal window. What counts is the effect
// left behind after the window closes, in a grid's pick list or in the database.
class WiredItems : public AppWindows {
protected:
    void SetUp() override {
        AppWindows::SetUp();
        // A fatal failure or skip in the base SetUp merely returns from that function, so without
        // this check WireItems() would run on a half-built fixture.
        if (HasFatalFailure() || IsSkipped()) return;
        WireItems();
    }
    void TearDown() override {
        // The callback is static and outlives the fixture, so it is cleared before the windows
        // below are deleted.
        Txiaofei::SoldOutCount = nullptr;
        delete peisongyuan_list;
        // The element type is spelled out because a braced list of different pointer types has
        // none to deduce.
        for (TForm* f : std::initializer_list<TForm*>{Fshangpin_add, Fcaipin_guqing, Fquanpin_guqing, Fticheng_shezhi,
                                                      fuwuyuan_list, Ffuwuyuan_zhuangtai, fkouwei_shezhi})
            delete f;
        AppWindows::TearDown();
    }
    ModalScripts scripts;
};

TEST_P(WiredItems, MenusOpenTheWindowsModally) {
    int opened = 0;
    scripts.expect<Tfuwuyuan_list>([&](Tfuwuyuan_list*) { ++opened; });
    mainForm->miJishi->trigger();
    // The same class is expected twice since miJishi and tbYuangong both lead to the staff list;
    // with the other two windows the count reaches 4.
    scripts.expect<Tfuwuyuan_list>([&](Tfuwuyuan_list*) { ++opened; });
    mainForm->tbYuangong->trigger();
    scripts.expect<Tpeisongyuan_list>([&](Tpeisongyuan_list*) { ++opened; });
    mainForm->miSongcanyuan->trigger();
    scripts.expect<TFquanpin_guqing>([&](TFquanpin_guqing*) { ++opened; });
    mainForm->miCaipinGuqing->trigger();
    EXPECT_EQ(opened, 4);
    EXPECT_TRUE(scripts.allUsed());
}

TEST_P(WiredItems, TastePickListFollowsTheTasteWindow) {
    scripts.expect<Tfkouwei_shezhi>([](Tfkouwei_shezhi* w) {
        w->Button1Click();
        w->DBEdit1->setText("少盐");
        // Qt emits textEdited for typing but not for setText, so the signal is sent by hand for
        // whatever listens to user edits.
        emit w->DBEdit1->textEdited("少盐");
        w->DBEdit2->setText("7");
        emit w->DBEdit2->textEdited("7");
        EXPECT_TRUE(w->Button2Click());
    });
    mainForm->miKouwei->trigger();
    const int column = mainForm->DBGridEh2->columnOf("口味");
    // Stops here if the column is missing, as a negative index must not reach Columns.
    ASSERT_GE(column, 0);
    EXPECT_TRUE(mainForm->DBGridEh2->Columns[column].PickList.contains("少盐"));
}

TEST_P(WiredItems, OrderingAsksTheSoldOutDialog) {
    // Stock starts at 2, so the 6 read back at the end can only have come from the dialog.
    db().Execute("insert into 服务项目 (项目名称, 项目编号, 参与库存计算, 当前库存) values ('凉面', '0001', '否', 2)");
    ASSERT_TRUE(Txiaofei::SoldOutCount);
    scripts.expect<TFcaipin_guqing>([](TFcaipin_guqing* w) {
        EXPECT_EQ(w->Label2->text(), "凉面");
        w->Edit1->setText("6");
        w->Button1Click();
    });
    // An empty result becomes "" and fails the comparison, instead of being read as a value.
    EXPECT_EQ(Txiaofei::SoldOutCount("凉面").value_or(""), "6");
    EXPECT_EQ(value("select 当前库存 from 服务项目 where 项目名称 = '凉面'"), "6");
}

INSTANTIATE_TEST_SUITE_P(Engines, WiredItems, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
