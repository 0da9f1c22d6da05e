// The 系统设置 and 帮助 menu items of backup, data initialisation and the about box.
#include "AppWindows.h"
#include "Uabout.h"
#include "Ushujv_chushihua.h"
#include "Uzidong_beifen.h"
#include "WireBackup.h"

#include <QAction>

using namespace testing_support;

namespace {

class WireBackupWindows : public AppWindows {
protected:
    void TearDown() override {
        delete Fshujv_chushihua;
        delete Fzidong_beifen;
        delete about;
        Fshujv_chushihua = nullptr;
        Fzidong_beifen = nullptr;
        about = nullptr;
        AppWindows::TearDown();
    }
};

TEST_P(WireBackupWindows, MenuItemsOpenTheirWindows) {
    WireBackup();
    ModalScripts scripts;
    QStringList shown;
    scripts.expect<TFshujv_chushihua>([&](TFshujv_chushihua* w) {
        shown << w->windowTitle();
        w->Close();
    });
    scripts.expect<TFzidong_beifen>([&](TFzidong_beifen* w) {
        shown << w->windowTitle();
        w->Close();
    });
    mainForm->miShujuChushihua->trigger();
    mainForm->miZidongBeifen->trigger();
    EXPECT_EQ(shown, (QStringList{"数据初始化", "数据自动备份"}));
    EXPECT_TRUE(scripts.allUsed());
    mainForm->miGuanyu->trigger();
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    about->Close();
}

INSTANTIATE_TEST_SUITE_P(Engines, WireBackupWindows, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
