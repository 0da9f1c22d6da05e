// The 系统设置 and 帮助 menu items of backup, data initialisation and the about box.
#include "AppWindows.h"
#include "Uabout.h"
#include "Ushujv_chushihua.h"
#include "Ushujv_guanli.h"
#include "Uzidong_beifen.h"
#include "WireBackup.h"

#include <QAction>
#include <QPushButton>

using namespace testing_support;

namespace {

// Each test runs once per database engine, with the menu actions triggered after WireBackup(). The
// modal windows are answered by scripts queued beforehand, which note what they see and close the
// window so that trigger() can return; the checks then compare the notes. Some windows are held in
// globals that outlast a test, so TearDown deletes and clears them before the base class takes
// down the rest.
class WireBackupWindows : public AppWindows {
protected:
    void TearDown() override {
        delete Fshujv_chushihua;
        delete Fzidong_beifen;
        delete about;
        // Deleting null does nothing, so a later TearDown still works when its test created no
        // window.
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
    // A new backup window each time, with only the button of its menu item.
    QList<bool> backupEnabled, restoreEnabled;
    // One script per menu item: the first sees the window from miShougongBeifen, the second the
    // one from miShougongHuanyuan. Index 0 of both lists is therefore backup and index 1 restore.
    for (int i = 0; i < 2; ++i)
        scripts.expect<Tshujv_guanli>([&](Tshujv_guanli* w) {
            EXPECT_EQ(w->windowTitle(), "数据管理");
            backupEnabled << w->Button1->isEnabled();
            restoreEnabled << w->Button2->isEnabled();
            w->Close();
        });
    mainForm->miShougongBeifen->trigger();
    mainForm->miShougongHuanyuan->trigger();
    EXPECT_EQ(backupEnabled, (QList<bool>{true, false}));
    EXPECT_EQ(restoreEnabled, (QList<bool>{false, true}));
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_TRUE(mainForm->findChildren<Tshujv_guanli*>().isEmpty());  // freed after use

    mainForm->miGuanyu->trigger();
    EXPECT_TRUE(about->isVisible());
    // Being non-modal, the box is still open when trigger() returns, so the test can inspect and
    // close it without a script.
    EXPECT_FALSE(about->isModal());
    about->Close();
}

// googletest allows only letters, digits and underscores in these name suffixes and rejects
// duplicates, so engineName() must keep to that.
INSTANTIATE_TEST_SUITE_P(Engines, WireBackupWindows, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
