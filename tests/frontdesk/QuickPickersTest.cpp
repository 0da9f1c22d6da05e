// The keyboard pickers F1 (the right window for a tag by its state) and F5 (checkout), and
// how the main window reaches them.
#include "FloorView.h"
#include "Harness.h"
#include "Udm.h"
#include "Uguadan_mima.h"
#include "Ujiezhang.h"
#include "Ukuaisu_jiezhang.h"
#include "Ukuaisu_xuantai.h"
#include "Umain.h"
#include "WireTables.h"

#include <QAction>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Checks how a tag typed or picked in a keyboard picker is routed to the right window. SetUp seeds
// seven tags in mixed states and replaces the floor view's three openers with lambdas that append
// text to opened, so a test reads the route taken as a string. Checkout is modal, so it is caught
// by a queued script instead, which writes to the same list. Each test runs against both database
// engines with the clock fixed.
class Pickers : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        Rights.fill(QString(34, u'1'));
        // Four tags are free or occupied (A, C, A2, B) and three are occupied (A, A2, B); the row
        // counts in the tests rest on this. A2 has main tag A, so it belongs to A's bill.
        db().Execute(
            "insert into 手牌表 (手牌号, 使用状态, 主牌) values ('A', '占用', 'A'), ('C', '空闲', ''), "
            "('A2', '占用', 'A'), ('D', '停用', ''), ('E', '脏台', ''), ('B', '占用', 'B'), ('X', '维修', '')");
        guadan_mima = TForm::Create<Tguadan_mima>();
        mainForm = new Tmain;
        floorView = new TFloorView(mainForm->floorHost());
        // These lambdas capture the fixture, so the view must not outlive it; TearDown deletes it.
        floorView->open.openBill = [this](const QString& t) { opened << "开单:" + t; };
        floorView->open.ordering = [this](const QString& t, const QString& m) { opened << "点菜:" + t + "/" + m; };
        floorView->open.changeState = [this](const QString& t, const QString& s) { opened << "状态:" + t + "/" + s; };
        WireTables();
    }
    void TearDown() override {
        // Windows go before DM is cleared, and the floor view goes before the main window that
        // hosts it. Clearing the globals keeps the next test from seeing deleted windows.
        for (TForm* w : std::initializer_list<TForm*>{Fkuaisu_xuantai, Fkuaisu_jiezhang}) delete w;
        Fkuaisu_xuantai = nullptr;
        Fkuaisu_jiezhang = nullptr;
        delete floorView;
        floorView = nullptr;
        delete mainForm;
        mainForm = nullptr;
        delete guadan_mima;
        guadan_mima = nullptr;
        DM = nullptr;
    }
    TADOConnection& db() { return dm.ADOConnection1; }
    // The checkout the F5 picker opens: records its tag and main tag.
    void expectCheckout() {
        // Queue this before the click that opens the checkout, because the script runs while that
        // window is up.
        scripts.expect<Tjiezhang>([this](Tjiezhang* w) { opened << "结帐:" + w->TagNo + "/" + w->MainTag; });
    }

    TempProgramFolder folder;
    std::unique_ptr<PgDatabase> pg;  // outlives the data module's connections
    DialogRecorder dialogs;
    ModalScripts scripts;
    ClockGuard clock{QDateTime(QDate(2026, 12, 17), QTime(19, 0))};
    TDM dm;
    QStringList opened;
};

TEST_P(Pickers, F1OpensByTheStoredState) {
    struct Case {
        const char* typed;
        const char* opens;    // empty: nothing
        const char* message;  // empty: none
    };
    // The typed text is trimmed, so " A2 " finds A2 and passes its main tag A along. X exists but
    // its state has no window, so nothing opens and no message appears.
    const Case cases[] = {
        {"C", "开单:C", ""},
        {" A2 ", "点菜:A2/A", ""},
        {"D", "状态:D/停用", ""},
        {"E", "状态:E/脏台", ""},
        {"X", "", ""},
        {"ZZ", "", "没有找到该手牌号"},
        {"", "", ""},
        {"a", "", "没有找到该手牌号"},  // matched exactly
    };
    TFkuaisu_xuantai* w = Fkuaisu_xuantai;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        opened.clear();
        dialogs.clear();
        w->show();
        EXPECT_TRUE(w->Edit1->text().isEmpty());
        // D and E are not listed in the grid, yet typing them still works.
        EXPECT_EQ(w->ADOQuery1.RecordCount(), 4);  // free and occupied tags only
        w->Edit1->setText(c.typed);
        w->Button1Click();
        EXPECT_EQ(opened.join(','), c.opens);
        EXPECT_EQ(dialogs.lastText(), c.message);
        // An unknown tag keeps the picker open.
        EXPECT_EQ(w->isVisible(), QString(c.message) == "没有找到该手牌号" || QString(c.typed).isEmpty());
        w->hide();
    }

    // The grid showed C free; another workstation opened it meanwhile: ordering, not opening.
    w->show();
    // The update comes after show(), so the grid still holds the old row. Expecting C/A proves
    // that state and main tag are read again on the double click.
    db().Execute("update 手牌表 set 使用状态 = '占用', 主牌 = 'A' where 手牌号 = 'C'");
    opened.clear();
    w->DBGridEh1->selectRow(1);
    w->DBGridEh1DblClick();
    EXPECT_EQ(opened, QStringList{"点菜:C/A"});
}

TEST_P(Pickers, F5TypedTagWinsOverTheGridAndOnlyOpenBillsSettle) {
    TFkuaisu_jiezhang* w = Fkuaisu_jiezhang;
    w->show();
    EXPECT_EQ(w->ADOQuery1.RecordCount(), 3);
    // A is selected in the grid while B is typed; the result B/B shows which one counts.
    w->DBGridEh1->selectRow(0);  // A
    w->Edit1->setText("B");
    expectCheckout();
    w->Button1Click();
    EXPECT_EQ(opened, QStringList{"结帐:B/B"});
    EXPECT_FALSE(w->isVisible());

    w->show();
    w->Edit1->setText("C");
    w->Button1Click();
    EXPECT_EQ(dialogs.lastText(), "该餐台目前状态为：空闲，无法结帐");
    // Still the one entry from B, so the refused tag C opened no checkout.
    EXPECT_EQ(opened.size(), 1);

    w->DBGridEh1->selectRow(1);  // A2, of A's bill
    expectCheckout();
    // The double click takes the grid row, although C was the last tag typed. The checkout gets A2
    // itself plus main tag A.
    w->DBGridEh1DblClick();
    EXPECT_EQ(opened.last(), "结帐:A2/A");
    EXPECT_TRUE(scripts.allUsed());
}

TEST_P(Pickers, MainWindowKeysAndToolButtons) {
    bool f1 = false;
    bool f5 = false;
    // The key opens the picker modally, so the script has to be waiting first; the flag shows that
    // it ran.
    scripts.expect<TFkuaisu_xuantai>([&](TFkuaisu_xuantai*) { f1 = true; });
    mainForm->FormKeyDown(Qt::Key_F1);
    scripts.expect<TFkuaisu_jiezhang>([&](TFkuaisu_jiezhang*) { f5 = true; });
    mainForm->FormKeyDown(Qt::Key_F5);
    EXPECT_TRUE(f1);
    EXPECT_TRUE(f5);
    // No script is queued for this one: a modal picker would turn up in unexpected() below.
    mainForm->tbJiezhang->trigger();  // shown without blocking
    EXPECT_TRUE(Fkuaisu_jiezhang->isVisible());
    EXPECT_FALSE(Fkuaisu_jiezhang->isModalShowing());
    EXPECT_TRUE(scripts.unexpected().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, Pickers, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
