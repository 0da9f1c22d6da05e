// A new venue sets up its categories, items, sold-out counts, tastes, commissions and staff in
// the windows, then orders an item found by its pinyin code: the kitchen ticket goes to the
// category's printer and the sold-out count counts down.
#include "BasedataWindows.h"
#include "FrontDesk.h"
#include "JichuItemPages.h"
#include "SpoolerCapture.h"
#include "Uguadan_mima.h"
#include "Ukaidan.h"
#include "Utuicai_yuanyin_add.h"
#include "Utuidan_yuanyin.h"
#include "Uxiaofei.h"
#include "Uxuanze_jishi.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Events go straight to the edit through sendEvent, so it needs no focus, and each key is handled
// before the next is sent.
void type(QLineEdit* e, const QString& text) {
    e->selectAll();
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(e, &press);
    }
}

// Chooses an entry as a user would: setCurrentText alone does not emit textActivated, so handlers
// connected to that signal would not run.
void pick(TDBComboBox* box, const QString& text) {
    box->setCurrentText(text);
    emit box->textActivated(text);
}

// Adds the ordering windows, the settings they read and a captured print spooler to the base-data
// fixture, so one test can go from an empty database to a kitchen ticket.
class FreshSetUp : public BasedataWindows {
protected:
    void SetUp() override {
        BasedataWindows::SetUp();
        // A fatal assertion or skip in the base SetUp only returns from that function. Without
        // this check the ordering windows would be created with no open data module behind them.
        if (HasFatalFailure() || IsSkipped()) return;
        kaidan = TForm::Create<Tkaidan>();
        xiaofei = TForm::Create<Txiaofei>();
        xuanze_jishi = TForm::Create<Txuanze_jishi>();
        guadan_mima = TForm::Create<Tguadan_mima>();
        Ftuidan_yuanyin = TForm::Create<TFtuidan_yuanyin>();
        Ftuicai_yuanyin_add = TForm::Create<TFtuicai_yuanyin_add>();
        ConnectFrontDesk();
        // Looks up Fcaipin_guqing at each call, so the hook may be used only while that window
        // exists. TearDown clears it before the base class deletes the window.
        Txiaofei::SoldOutCount = [](const QString& name) { return Fcaipin_guqing->AskCount(name); };
        Rights.fill(QString(34, u'1'));
        // The settings are globals, set here so that ordering and printing take a known path: one
        // ticket for several dishes, one copy, printed directly, and no bill after ordering.
        VenueType = "餐饮";
        RoundingMode = "四舍五入";
        ItemListStyle = "列表";
        KitchenTicketMode = "多菜一单";
        KitchenPaperWidth = "76";
        KitchenCopies = "1";
        PrintOutputMode = "直接打印";
        PrintBillAfterOrdering = "不打印";
        IngredientDeductionMode = "按配料表";
        // Areas and tags come from the base-data window's own page.
        db().Execute("insert into 包房区域 (包房区域, 计时标准, 收取浴资) values ('大厅', '', 0)");
        // The tag names the area inserted just before and starts as 空闲 (idle), ready for the test
        // to open.
        db().Execute("insert into 手牌表 (手牌号, 包房区域, 使用状态) values ('A1', '大厅', '空闲')");
    }
    // Undoes SetUp in reverse: the pages and ordering windows go while the data module is still
    // open, and the base TearDown, which closes the connection, runs last.
    void TearDown() override {
        pages.reset();
        Txiaofei::SoldOutCount = nullptr;
        for (TForm* w : std::initializer_list<TForm*>{kaidan, xiaofei, xuanze_jishi, guadan_mima, Ftuidan_yuanyin,
                                                      Ftuicai_yuanyin_add})
            delete w;
        kaidan = nullptr;
        xiaofei = nullptr;
        xuanze_jishi = nullptr;
        guadan_mima = nullptr;
        Ftuidan_yuanyin = nullptr;
        Ftuicai_yuanyin_add = nullptr;
        Tkaidan::OpenOrdering = nullptr;
        BasedataWindows::TearDown();
    }
    // The two host widgets are declared before pages, which is given pointers to them, so they
    // outlive it.
    QWidget categoriesPage;
    QWidget itemsPage;
    std::unique_ptr<TJichuItemPages> pages;
    // Two printers are named, so the check on the job can tell the kitchen's printer from 收银台.
    testing_support::SpoolerCapture cap{{"厨房", "收银台"}, "收银台"};
};

TEST_P(FreshSetUp, SetUpInTheWindowsThenOrderByPinyin) {
    pages = std::make_unique<TJichuItemPages>(&categoriesPage, &itemsPage, nullptr);
    pages->formShow();
    // Makes sure the printer is offered before it is picked, since setCurrentText on a box that is
    // not editable ignores a text it does not list.
    ASSERT_GE(pages->DBComboPrinter->findText("厨房"), 0);
    // A category with its kitchen printer.
    pages->ButtonLeibieAddClick();
    type(pages->DBEditLeibie, "热菜");
    pick(pages->DBComboPrinter, "厨房");
    pick(pages->DBComboFuwu, "不需要");
    // The same button has two roles: the first click starts a new category, and this one stores
    // it, as the query below expects.
    pages->ButtonLeibieAddClick();
    ASSERT_EQ(value("select 后厨打印机 from 美容类别 where 类别 = '热菜'"), "厨房");
    // An item whose code and pinyin fill themselves in.
    pages->showPage(1);
    scripts.expect<TFshangpin_add>([](TFshangpin_add* w) {
        pick(w->DBComboBox1, "热菜");
        type(w->DBEdit1, "宫保鸡丁");
        type(w->DBEdit2, "28");
        w->Button1Click();
    });
    pages->ButtonItemAddClick();
    // Only category, name and price were typed. The code is the first number, 0001, and the pinyin
    // takes the initial of each syllable: gong bao ji ding gives gbjd. Joining both columns checks
    // them in one query.
    ASSERT_EQ(value("select 项目编号 || ' ' || 项目拼音 from 服务项目 where 项目名称 = '宫保鸡丁'"), "0001 gbjd");
    // Its sold-out count, a commission per grade, a taste and a technician with that grade.
    pages->DBGridXiangmu->setCurrentIndex(pages->DBGridXiangmu->model()->index(0, 0));
    // Sets the count to 5, the starting point for the stock check at the end.
    scripts.expect<TFcaipin_guqing>([](TFcaipin_guqing* w) {
        w->Edit1->setText("5");
        w->Button1Click();
    });
    pages->ButtonGuqingClick();
    scripts.expect<TFticheng_shezhi>([](TFticheng_shezhi* w) {
        w->ComboBox1->setCurrentText("高级技师");
        w->Button1Click();
    });
    pages->ButtonTichengClick();
    EXPECT_EQ(count("select count(*) from 服务项目提成 where 项目名称 = '宫保鸡丁' and 技师类型 = '高级技师'"), 1);
    fkouwei_shezhi->show();
    fkouwei_shezhi->Button1Click();
    type(fkouwei_shezhi->DBEdit1, "微辣");
    type(fkouwei_shezhi->DBEdit2, "1");
    // Button1Click starts the new taste and Button2Click saves it, reporting success through its
    // result.
    ASSERT_TRUE(fkouwei_shezhi->Button2Click());
    fuwuyuan_list->show();
    fuwuyuan_list->Button2Click();
    type(fuwuyuan_list->DBEdit1, "小王");
    pick(fuwuyuan_list->DBComboBox2, "高级技师");
    // As with categories, the second click on the same button stores the entry that the first one
    // began.
    fuwuyuan_list->Button2Click();
    EXPECT_EQ(value("select 职称 from 服务员列表 where 姓名 = '小王'"), "高级技师");

    // Ordering: found by its pinyin code in upper case, sent to the kitchen, counted down.
    kaidan->TagNo = "A1";
    kaidan->show();
    kaidan->cb1->setChecked(false);
    kaidan->Button1Click();
    xiaofei->TagNo = "A1";
    xiaofei->MainTag = "A1";
    xiaofei->show();
    // The stored pinyin is the lower-case gbjd, so the item is found only if the search ignores
    // case.
    xiaofei->Edit2->setText("GBJD");
    // The row is looked up by caption, not assumed to be the first. The -1 lets the assertion stop
    // the test before Select is given a row that does not exist.
    int found = -1;
    for (int r = 0; r < xiaofei->ListView1->Count(); ++r)
        if (xiaofei->ListView1->Caption(r) == "宫保鸡丁") found = r;
    ASSERT_GE(found, 0);
    xiaofei->ListView1->Select(found);
    xiaofei->Edit1->setText("2");
    xiaofei->Button1Click();
    xiaofei->Button6Click();  // 结束点菜
    // The job list must not be empty before its first entry is read. That entry should have asked
    // for the printer picked for the category, which links the set-up to the order.
    ASSERT_FALSE(cap.jobs().empty());
    EXPECT_EQ(cap.jobs()[0].asked, "厨房");
    // A count of 5 less the 2 ordered leaves 3.
    EXPECT_EQ(value("select 当前库存 from 服务项目 where 项目名称 = '宫保鸡丁'"), "3");
}

// Runs the test once per engine and uses the engine's name as the suffix of the test name, so a
// failure shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Engines, FreshSetUp, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
