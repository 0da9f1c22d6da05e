// The handheld host in the program: the menu item 点菜宝设置 shows the settings dialog, whose
// open and close buttons act through the main window's 启用 and 关闭. Without a registered link
// library the host window has no control, so opening fails and the buttons say so.
#include "AppWindows.h"
#include "Udiancai_ocx.h"
#include "Udiancaibao_shezhi.h"
#include "WireHandheld.h"

#include <QAction>
#include <QPlainTextEdit>

using namespace testing_support;

namespace {

class WireHandheldTest : public AppWindows {
protected:
    void TearDown() override {
        delete Fdiancaibao_shezhi;
        Fdiancaibao_shezhi = nullptr;
        delete Fdiancai_ocx;
        Fdiancai_ocx = nullptr;
        AppWindows::TearDown();
    }
};

TEST_P(WireHandheldTest, SettingsFromTheMenuAndTheLinkButtonsAfterAFailedOpen) {
    WireHandheld();
    ASSERT_NE(Fdiancai_ocx, nullptr);
    ASSERT_NE(Fdiancaibao_shezhi, nullptr);
    EXPECT_FALSE(Fdiancai_ocx->tb_ocx1);
    EXPECT_TRUE(Fdiancai_ocx->Memo1->toPlainText().startsWith(QStringLiteral("点菜宝控件无法创建")));

    ModalScripts scripts;
    scripts.expect<TFdiancaibao_shezhi>([](TFdiancaibao_shezhi* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("点菜宝设置"));
        w->Button4Click();  // 打开点菜宝
        w->Close();
    });
    mainForm->miDiancaibaoShezhi->trigger();
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_EQ(mainForm->statusPanel(1), QStringLiteral("点菜宝打开失败"));
    EXPECT_TRUE(mainForm->Button3->isEnabled());
    EXPECT_FALSE(mainForm->Button4->isEnabled());

    Fdiancaibao_shezhi->Button5Click();  // 关闭点菜宝
    EXPECT_TRUE(mainForm->Button3->isEnabled());
    EXPECT_FALSE(mainForm->Button4->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Engines, WireHandheldTest, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
