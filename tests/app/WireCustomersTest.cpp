// The main window's items for points, stored goods, reminders and follow-up calls each show
// their window modally; the stored-goods item is captioned by the venue type.
#include "AppWindows.h"
#include "Ucuncha_add.h"
#include "Ucuncha_guanli.h"
#include "Uhuifang_chaxun.h"
#include "Ujifen_duihuan.h"
#include "Ujifen_duihuan_chaxun.h"
#include "Ukehu_huifang.h"
#include "Ushangpin_xuanze.h"
#include "Ushengri_tx.h"
#include "Utixing_shezhi.h"
#include "Uweixiaofei_tx.h"
#include "WireCustomers.h"

#include <QAction>

using namespace testing_support;

namespace {

// Eight menu actions are triggered in a row, and a script queued for the window class behind each
// one records the caption and closes the window. The recorded captions are compared as an ordered
// list, which ties each action to its own window. The windows sit in global references, so
// TearDown deletes and nulls them before the base fixture goes.
class WireCustomerCare : public AppWindows {
protected:
    // Taking the reference by address lets the template delete the window and null the global
    // itself, not a copy.
    template <class W>
    static void drop(FormRef<W>& w) {
        delete w.get();
        w = nullptr;
    }
    void TearDown() override {
        drop(Fjifen_duihuan);
        drop(Fjifen_duihuan_chaxun);
        drop(Fcuncha_guanli);
        // No action in this test opens this window or Fshangpin_xuanze by itself, but dropping a
        // null reference is harmless.
        drop(Fcuncha_add);
        drop(Fshangpin_xuanze);
        drop(tixing_shezhi);
        drop(shengri_tixing);
        drop(weixiaofei_tx);
        drop(Fkehu_huifang);
        drop(Fhuifang_chaxun);
        AppWindows::TearDown();
    }
};

TEST_P(WireCustomerCare, EachMenuItemShowsItsWindowModally) {
    WireCustomers();
    ModalScripts scripts;
    QStringList shown;
    // The argument only carries a type: W is read from the pointer's static type, so passing null
    // is fine because it is not dereferenced.
    const auto expectWindow = [&](auto* typeTag) {
        using W = std::remove_pointer_t<decltype(typeTag)>;
        // This inner lambda runs after expectWindow has returned. Its reference capture stays
        // valid because it uses only shown, which lives until the test ends.
        scripts.expect<W>([&](W* w) {
            shown << w->windowTitle();
            w->Close();
        });
    };
    expectWindow(static_cast<TFjifen_duihuan*>(nullptr));
    expectWindow(static_cast<TFjifen_duihuan_chaxun*>(nullptr));
    expectWindow(static_cast<TFcuncha_guanli*>(nullptr));
    expectWindow(static_cast<Ttixing_shezhi*>(nullptr));
    expectWindow(static_cast<Tshengri_tixing*>(nullptr));
    expectWindow(static_cast<Tweixiaofei_tx*>(nullptr));
    expectWindow(static_cast<TFkehu_huifang*>(nullptr));
    expectWindow(static_cast<TFhuifang_chaxun*>(nullptr));
    // Keep this order in step with the captions below: miCuncha is third, so 存茶管理 must be the
    // third caption recorded.
    for (QAction* a :
         {mainForm->miJifenDuihuan, mainForm->miJifenChaxun, mainForm->miCuncha, mainForm->miTixingShezhi,
          mainForm->miShengriTixing, mainForm->miWeixiaofeiTixing, mainForm->miKehuHuifang, mainForm->miHuifangChaxun})
        a->trigger();
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_TRUE(scripts.unexpected().isEmpty()) << scripts.unexpected().join(", ").toStdString();
    EXPECT_EQ(shown, QStringList({"积分兑换", "积分兑换查询", "存茶管理", "登陆后提醒设置", "生日提醒",
                                  "30天未消费客户列表", "客户回访", "回访查询"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, WireCustomerCare, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
