// The settled-bill editor on a stored bill with a return line, a gift line, a technician line and
// a card charge: saving unchanged and twice, line commands and their stock and card effects, the
// overall discount, 挂单/免单 with the right, refusals, and failures that leave everything as it
// was.
#include "Harness.h"
#include "Openers.h"
#include "Udm.h"
#include "Uguadan_mima.h"
#include "Uxiaofei.h"
#include "Uxiugai_shuliang.h"
#include "Uxiugai_zhangdan.h"
#include "Uxuanze_jishi.h"
#include "Uzengjia_zhangdan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <map>

using namespace testing_support;

namespace {

// Runs the settled-bill editor against a real database on each engine and checks what a save
// leaves behind. The fixture stores one five-line bill with its card charge, and Snapshot reads
// back stock, card, lines and money as text, so a test compares the state before and after an
// action. The editor works on a copy of the lines in a second, local database, and the stored bill
// changes only when Button1Click succeeds. Dialogs are recorded and modal windows are driven by
// scripts, which have to be queued before the click that opens the window. The tests share global
// window pointers and hooks, which the fixture sets up and takes down around each one.
const QString kBill = QStringLiteral("202612170001");
// Covers the items in 服务项目, so a snapshot also shows stock moved on an item that a step should not
// have touched. An item added to the seed has to be added here too, or its stock goes unchecked.
const QStringList kItems{"宫保鸡丁", "啤酒", "米饭", "足疗", "按摩"};

// Stock, card and the bill's lines and money, to compare before and after.
struct Snapshot {
    std::map<QString, QString> stock;  // item -> "当前库存/库存总额"
    QString card;                      // "储值金额/当前积分"
    QStringList lines;
    QString master;
    // Compares the four members in full. The values are text read through the same queries, so
    // equality means the stored columns read the same, not merely that the totals agree.
    bool operator==(const Snapshot&) const = default;
};

// Fixture that gives each test a fresh database, its own windows and the seeded bill. Tests change
// the window through w, save with Button1Click and read the result through scalar, money or
// snapshot.
class SettledBillEditor : public ::testing::TestWithParam<DbEngine> {
protected:
    // Order matters: DM has to point at the data module before the windows are created, and the
    // rows are written before a test opens a bill. The fatal assertion on DataModuleCreate keeps
    // the seeding from running on a module that did not start.
    void SetUp() override {
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        guadan_mima = TForm::Create<Tguadan_mima>();
        xuanze_jishi = TForm::Create<Txuanze_jishi>();
        CreateBillEditorWindows();
        // Grants every position of the 34-character rights string; the suspend and free test
        // clears two positions to take the rights away again.
        Rights[1] = QString(34, u'1');
        VenueType = "餐饮";
        RoundingMode = "四舍五入";
        ItemListStyle = "列表";
        IngredientDeductionMode = "按配料表";
        // Replaces printing with a recorder that reports success, so a test can look at the
        // request. TearDown has to put the old function back, because this one captures a fixture
        // that is about to go.
        TFxiugai_zhangdan::PrintBill = [this](const GuestBillRequest& r) {
            printed.push_back(r);
            return true;
        };
        // 足疗 and 按摩 fall in the category marked 需要, which is why adding them brings up the
        // technician chooser, while the food and drink items go straight in.
        exec(
            "insert into 美容类别 (类别, 是否参与打折, 是否需要服务生) values ('热菜', '是', '不需要'), "
            "('酒水', '否', '不需要'), ('主食', '是', '不需要'), ('服务', '是', '需要')");
        exec(
            "insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 单位成本, 当前库存, 库存总额, 项目拼音) "
            "values ('宫保鸡丁', '001', '热菜', 28, 10, 10, 100, 'gbjd'), ('啤酒', '002', '酒水', 10, 4, 5, 20, 'pj'), "
            "('足疗', '003', '服务', 100, 0, 0, 0, 'zl'), ('米饭', '004', '主食', 2, 1, 50, 50, 'mf'), "
            "('按摩', '005', '服务', 50, 0, 0, 0, 'am')");
        exec("insert into 服务员列表 (姓名, 职称, 状态) values ('张三', '高级技师', '闲')");
        // Only 足疗 has a commission, 20 for a 高级技师. 按摩 is left without a row on purpose, so that
        // adding it takes the path with no commission found.
        exec("insert into 服务项目提成 (项目名称, 技师类型, 提成) values ('足疗', '高级技师', 20)");
        // The card is seeded as it stands after the bill's charge of 50: 200 left and 50 points.
        // Giving that charge back in full therefore leads to 250 and 0.
        exec(
            "insert into 会员卡表 (卡号, 姓名, 会员卡类型, 储值金额, 当前积分) values ('8888', '王五', '金卡', 200, "
            "50)");
        // The money columns agree with the lines below: 176 due, paid as 126 cash and 50 from the
        // card. The flag is bound as a bool, so the statement needs no boolean literal that suits
        // one engine only.
        exec(
            "insert into 消费主表 (流水号, 总流水号, 类型, 手牌号, 进店时间, 时间, 结帐日期, 会员卡号, 会员姓名, "
            "会员级别, 打折比率, 消费金额, 优惠, 抹零, 应收, 实收, 押金, 收现金, 找零, 现金收取, 会员卡收取, "
            "代金卷收取, 信用卡收取, 支票支付, 发票金额, 交款完毕) values ('202612170001', 1, '堂食结账', 'A1', "
            "'2026-12-17 18:00:00', '2026-12-17 19:00:00', '2026-12-17', '8888', '王五', '金卡', '10', 176, 0, 0, "
            "176, 176, 0, 126, 0, 126, 50, 0, 0, 0, 0, :是)",
            {{"是", true}});
        // The five lines add up to 56 + 30 - 10 + 0 + 100 = 176. Those marked 是 for discount give
        // 56 + 0 + 100 = 156 and the two 啤酒 lines give 30 - 10 = 20. Changing a line here shifts
        // the expected totals throughout the tests.
        line(kBill, "A1", "宫保鸡丁", 28, 2, 56, "", 0, "是", "否", "", 20, "微辣");
        line(kBill, "A1", "啤酒", 10, 3, 30, "", 0, "否", "否", "", 12, "");
        line(kBill, "A1", "啤酒", 10, -1, -10, "", 0, "否", "退菜", "不好喝", -4, "");
        line(kBill, "A1", "米饭", 2, 1, 0, "", 0, "是", "否", "", 1, "");  // a gift
        line(kBill, "A1", "足疗", 100, 1, 100, "张三", 20, "是", "否", "", 0, "");
        // A cash bill without a card, a ledger row, an unpaid takeout order.
        exec(
            "insert into 消费主表 (流水号, 总流水号, 类型, 手牌号, 消费金额, 应收, 实收, 收现金, 现金收取, 交款完毕) "
            "values ('202612170002', 2, '堂食结账', 'B1', 28, 28, 28, 28, 28, :是)",
            {{"是", true}});
        line("202612170002", "B1", "宫保鸡丁", 28, 1, 28, "", 0, "是", "否", "", 10, "");
        exec("insert into 消费主表 (类型, 现金收取, 交款完毕) values ('会员卡充值', 100, :是)", {{"是", true}});
        exec(
            "insert into 消费主表 (流水号, 总流水号, 类型, 应收, 交款完毕) values ('202612170003', 3, '外卖未收', 20, "
            ":否)",
            {{"否", false}});
        w = Fxiugai_zhangdan;
    }
    // Restores the print hook, deletes the windows while the data module is still alive, then
    // clears the globals so that nothing later follows a pointer to a deleted window. DM is
    // cleared last; the module itself is a member and goes with the fixture.
    void TearDown() override {
        TFxiugai_zhangdan::PrintBill = previousPrint;
        for (TForm* f : std::initializer_list<TForm*>{Fxiugai_zhangdan, Fxiugai_shuliang, Fzengjia_zhangdan,
                                                      guadan_mima, xuanze_jishi})
            delete f;
        Fxiugai_zhangdan = nullptr;
        Fxiugai_shuliang = nullptr;
        Fzengjia_zhangdan = nullptr;
        guadan_mima = nullptr;
        xuanze_jishi = nullptr;
        DM = nullptr;
    }
    void exec(const QString& sql, const QVariantHash& p = {}) { dm.ADOConnection1.Execute(sql, p); }
    QVariant scalar(const QString& sql, const QVariantHash& p = {}) { return dm.ADOConnection1.Scalar(sql, p); }
    // Passes the value through Currency, so that a decimal read from either engine gives the same
    // short text, such as 3, and can be compared with a literal.
    QString money(const QString& sql, const QVariantHash& p = {}) {
        return Currency::fromVariant(scalar(sql, p)).toString();
    }
    // Writes a stored bill line exactly as given: amount is not worked out from price and
    // quantity, which is how the gift line has 金额 0 at a price of 2. 总流水号 is taken from the last
    // digit of the bill number, so 202612170002 gives 2; this fits only bills numbered that way.
    void line(const QString& bill, const QString& tag, const QString& item, int price, int qty, int amount,
              const QString& technician, int commission, const QString& discount, const QString& returned,
              const QString& reason, int stockCost, const QString& taste) {
        exec(
            "insert into 消费详细 (流水号, 总流水号, 手牌号, 消费项目, 单价, 消费数量, 金额, 技师, 提成, 参与打折, "
            "退菜, 退菜原因, 库存金额, 口味, 消费日期) values (:b, :r, :t, :i, :p, :q, :a, :j, :c, :d, :x, :y, :k, "
            ":w, '2026-12-17 18:10:00')",
            {{"b", bill},
             {"r", bill.right(1).toInt()},
             {"t", tag},
             {"i", item},
             {"p", price},
             {"q", qty},
             {"a", amount},
             {"j", technician},
             {"c", commission},
             {"d", discount},
             {"x", returned},
             {"y", reason},
             {"k", stockCost},
             {"w", taste}});
    }
    // Reads the stored state from the shared database, not from the editor's working copy, so
    // unsaved edits do not show. The card is read without a filter, which relies on there being a
    // single card row.
    Snapshot snapshot() {
        Snapshot s;
        for (const QString& item : kItems)
            s.stock[item] = money("select 当前库存 from 服务项目 where 项目名称 = :n", {{"n", item}}) + "/" +
                            money("select 库存总额 from 服务项目 where 项目名称 = :n", {{"n", item}});
        s.card = money("select 储值金额 from 会员卡表") + "/" + money("select 当前积分 from 会员卡表");
        TADOQuery q(&dm.ADOConnection1);
        // The order is fixed because a save inserts lines, and the order in which rows come back
        // unsorted is not guaranteed. Quantity separates two lines of one item, as with 啤酒 at -1
        // and 3.
        q.setSQL(
            "select 流水号, 总流水号, 手牌号, 消费项目, 单价, 消费数量, 金额, 技师, 提成, 参与打折, 退菜, 退菜原因, "
            "库存金额, 口味, 消费日期 from 消费详细 where 流水号 = :b order by 消费项目, 消费数量");
        q.ParamByName("b") = kBill;
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.FieldCount(); ++i) cells << q.Fields(i).AsString();
            s.lines << cells.join('|');
        }
        // The column order is the order of the fields in the joined text; the tests compare it
        // with whole literals, so a column added or moved here means changing those literals too.
        q.setSQL(
            "select 类型, 消费金额, 优惠, 抹零, 应收, 实收, 收现金, 找零, 现金收取, 会员卡收取, 会员卡号, 代金卷收取, "
            "信用卡收取, 支票支付, 打折比率, 总流水号 from 消费主表 where 流水号 = :b");
        q.ParamByName("b") = kBill;
        q.Open();
        QStringList cells;
        for (int i = 0; i < q.FieldCount(); ++i) cells << q.Fields(i).AsString();
        s.master = cells.join('|');
        return s;
    }
    // Loads a bill by showing the window on it. The hide comes first because Qt sends no show
    // event to a window that is already visible, so a second open would otherwise not reload the
    // bill or drop unsaved edits.
    void open(const QString& bill = kBill) {
        w->hide();
        w->BillNo = bill;
        w->show();
    }
    // Makes the working line of `item` (not a return line) the grid's current line.
    void selectLine(const QString& item) {
        // Both the query's record and the grid's selection are moved, so that a line command finds
        // the same line whichever it looks at. The check on 退菜 matters for 啤酒, which has a sold
        // line and a return line.
        TADOQuery& q = w->ADOQuery1;
        for (int r = 0; r < q.RecordCount(); ++r) {
            q.setRecNo(r + 1);
            if (q.FieldByName("消费项目").AsString() == item && q.FieldByName("退菜").AsString() == "否") {
                w->DBGridEh1->selectRow(r);
                w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(r, 0));
                return;
            }
        }
        ADD_FAILURE() << "no line " << item.toStdString();
    }
    // Adds `quantity` of `item` through the add window, then lets the editor reload. An item that
    // needs a technician gets the first one; that chooser is modal inside the add window, so the
    // add window is driven on its own first.
    void addThroughWindow(const QString& item, const QString& quantity) {
        TFzengjia_zhangdan* a = Fzengjia_zhangdan;
        a->TagNo = "A1";
        a->BillNo = kBill;
        a->show();
        for (int r = 0; r < a->ListView1->Count(); ++r)
            if (a->ListView1->SubItem(r, 4) == item) a->ListView1->Select(r);
        a->Edit2->setText(quantity);
        // Queued before the add click, since that click does not return until the chooser is
        // closed. The seed has one technician, so row 0 is 张三.
        if (item == "足疗" || item == "按摩")
            scripts.expect<Txuanze_jishi>([](Txuanze_jishi* j) {
                j->DBGridEh1->selectRow(0);
                j->Button1Click();
            });
        a->Button1Click();
        a->hide();
        // The line is already in the working copy by now. The editor's own button then opens the
        // add window modally, the script closes it at once, and the editor picks up the new line
        // when the call returns.
        scripts.expect<TFzengjia_zhangdan>([](TFzengjia_zhangdan* shown) { shown->Button4Click(); });
        w->Button3Click();
        EXPECT_TRUE(scripts.allUsed());
    }
    // Sets only cash and card. The other tenders and the change stay as loaded, so for the seeded
    // bill the two values have to add up to the amount due.
    void pay(const QString& cash, const QString& card) {
        w->Edit7->setText(cash);
        w->Edit17->setText(card);
    }
    // Opens a separate connection to the same database, standing for another workstation: its
    // changes reach the editor only when the editor reads the database again.
    std::unique_ptr<TADOConnection> secondConnection() {
        if (pg) return pg->connect("second");
        auto c = std::make_unique<TADOConnection>("second");
        c->OpenSqlite(dm.ADOConnection1.fileName());
        return c;
    }

    TempProgramFolder folder;
    std::unique_ptr<PgDatabase> pg;  // outlives the data module's connections
    DialogRecorder dialogs;
    ModalScripts scripts;
    // Stops the clock at 21:00, later than the stored times of the bill, so a line stamped at the
    // time of adding can be told from the seeded lines.
    ClockGuard clock{QDateTime(QDate(2026, 12, 17), QTime(21, 0))};
    TDM dm;
    TFxiugai_zhangdan* w = nullptr;
    // Initialised when the fixture is built, before SetUp installs the recorder, so it holds the
    // function that was there before.
    std::function<bool(const GuestBillRequest&)> previousPrint = TFxiugai_zhangdan::PrintBill;
    std::vector<GuestBillRequest> printed;
};

// Saves the bill untouched twice. A save gives back the old stock and card charge and takes the
// new ones, so with no edits the two must cancel out; doing it twice shows that the first save
// left the editor in a state that can be saved again.
TEST_P(SettledBillEditor, SavedUnchangedAndSavedTwiceMoveNothing) {
    const Snapshot before = snapshot();
    open();
    EXPECT_EQ(w->windowTitle(), "修改账单：202612170001");
    EXPECT_EQ(w->Label2->text(), "A1");
    EXPECT_EQ(w->Label23->text(), "2026-12-17 18:00:00");
    EXPECT_EQ(w->Edit5->text(), "176");
    EXPECT_EQ(w->Edit16->text(), "176");
    EXPECT_EQ(w->Edit7->text(), "126");
    EXPECT_EQ(w->Edit17->text(), "50");
    EXPECT_EQ(w->Edit14->text(), "0");
    EXPECT_EQ(w->Edit20->text(), "堂食结账");
    EXPECT_TRUE(w->CheckBox1->isChecked());
    EXPECT_FALSE(w->Edit1->isVisible());
    EXPECT_EQ(w->OldCardNo, "8888");
    EXPECT_EQ(w->ADOQuery1.RecordCount(), 5);
    EXPECT_EQ(w->amounts().discountable.toString(), "156");
    EXPECT_EQ(w->amounts().nonDiscountable.toString(), "20");

    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("修改完毕")) << dialogs.texts().join('|').toStdString();
    EXPECT_TRUE(w->Saved);
    EXPECT_EQ(snapshot(), before);
    w->Button1Click();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(w->isVisible());  // the window stays open after a save

    // The technician is picked from the staff list in the grid.
    const int techColumn = w->DBGridEh1->columnOf("技师");
    const QModelIndex cell = w->DBGridEh1->model()->index(0, techColumn);
    // Creates the cell editor through the delegate, as the grid does when a cell is edited, and
    // writes the value back with setModelData. Whoever calls createEditor this way has to delete
    // the widget.
    QWidget* editor = w->DBGridEh1->itemDelegate()->createEditor(w->DBGridEh1->viewport(), {}, cell);
    auto* box = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->findText("张三"), 0);
    box->setEditText("张三");
    w->DBGridEh1->itemDelegate()->setModelData(box, w->DBGridEh1->model(), cell);
    delete editor;
    // The choice reaches the working table 临时点单 straight away, without a save. The stored bill
    // still has no technician on that line.
    EXPECT_EQ(dm.ADObendi.Scalar("select 技师 from 临时点单 where 消费项目 = '宫保鸡丁'").toString(), "张三");

    // Printing passes the working lines and the fields.
    w->Button2Click();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].lines.size(), 5);
    EXPECT_EQ(printed[0].texts.runningNumber, "1");
    EXPECT_EQ(printed[0].texts.cardPayment, "50");
    EXPECT_EQ(printed[0].texts.cardNumber, "8888");
    EXPECT_EQ(printed[0].variables.value("日流水号").toString(), kBill);
    EXPECT_EQ(printed[0].output, GuestBillOutput::AsSet);

    // Rows of other bills stay in the working copy; reopening drops unsaved changes.
    open("202612170002");
    EXPECT_EQ(w->ADOQuery1.RecordCount(), 1);
    open();
    selectLine("宫保鸡丁");
    w->Button6Click();
    EXPECT_EQ(w->ADOQuery1.RecordCount(), 4);
    open();
    EXPECT_EQ(w->ADOQuery1.RecordCount(), 5);
    // Five lines of the first bill and one of the second: opening a bill reloads only its own rows
    // in the working table, so reads of that table need a filter on 流水号.
    EXPECT_EQ(dm.ADObendi.Scalar("select count(*) from 临时点单").toInt(), 6);
}

// Runs edits one after another on the same bill, saving and reopening after each. Stock has to
// move by the difference between the saved and the edited lines, and the card by the difference
// between the old and new charge.
TEST_P(SettledBillEditor, LineCommandsMoveStockAndTheCardFollows) {
    struct Step {
        const char* label;
        std::function<void()> act;
        std::map<QString, QString> stockDelta;  // item -> change of 当前库存
        const char* cardDelta;                  // change of 储值金额 (当前积分 moves the other way)
    };
    // Queues the answer to the quantity dialog and then opens it. The check for 2 ties this helper
    // to a line whose current quantity is 2.
    auto quantity = [this](const QString& item, const QString& typed) {
        selectLine(item);
        scripts.expect<TFxiugai_shuliang>([typed](TFxiugai_shuliang* d) {
            EXPECT_EQ(d->Quantity.toString(), "2");
            d->Edit1->setText(typed);
            d->Button1Click();
        });
        w->Button5Click();
    };
    // The steps build on each other, so their order cannot be changed without new figures. The
    // amount due goes 176, 204, 174, 224, 424 and finally 337, and each pay call splits the new
    // amount between cash and card.
    const Step steps[] = {
        {"quantity 2 to 3",
         [&] {
             quantity("宫保鸡丁", "3");
             EXPECT_EQ(w->Edit5->text(), "204");
             EXPECT_EQ(w->Edit16->text(), "204");
             pay("154", "50");
         },
         {{"宫保鸡丁", "-1"}},
         "0"},
        {"a line deleted",
         [&] {
             // Removes the sold line of 3 and leaves the return line, so the total drops by 30 to
             // 174 and the stock of 啤酒 rises by 3, not by the net 2.
             selectLine("啤酒");
             w->Button6Click();
             EXPECT_TRUE(dialogs.saw("确实要删除吗？"));
             pay("124", "50");
         },
         {{"啤酒", "3"}},
         "0"},
        {"added without a commission row",
         [&] {
             addThroughWindow("按摩", "1");
             EXPECT_TRUE(dialogs.saw("没有找到该服务和该技术级别对应的提成金额"));
             pay("174", "50");
         },
         {{"按摩", "-1"}},
         "0"},
        {"added with a commission row",
         [&] {
             addThroughWindow("足疗", "2");
             pay("374", "50");
         },
         {{"足疗", "-2"}},
         "0"},
        {"overall discount and card 50 to 30",
         [&] {
             // A rate of 8 means eight tenths is paid, so the discount is 0.2 of the discountable
             // 434, which is 86.8. The non-discountable -10 is left out of that calculation.
             w->ComboBox1->setCurrentText("8");
             w->Button4Click();
             // D 84 + 0 + 100 + 50 + 200 = 434, N −10: 424 − 86.8 = 337.2, rounded.
             EXPECT_EQ(w->Edit6->text(), "86.8");
             EXPECT_EQ(w->Edit8->text(), "337");
             EXPECT_EQ(w->Edit16->text(), "337");
             EXPECT_EQ(w->Edit7->text(), "337");
             EXPECT_EQ(w->Edit4->text(), "8");
             // The card part falls from 50 to 30, so 20 goes back to the card and 20 points come
             // off, while cash makes up 337 - 30 = 307.
             pay("307", "30");
         },
         {},
         "20"},
    };
    open();
    for (const Step& step : steps) {
        const Snapshot before = snapshot();
        dialogs.clear();
        step.act();
        w->Button1Click();
        ASSERT_TRUE(dialogs.saw("修改完毕")) << step.label << ": " << dialogs.texts().join('|').toStdString();
        const Snapshot after = snapshot();
        for (const QString& item : kItems) {
            const Currency was = Currency::fromString(before.stock.at(item).section('/', 0, 0));
            const Currency now = Currency::fromString(after.stock.at(item).section('/', 0, 0));
            // An item the step does not name has to stay where it was, so a stray stock movement
            // fails here as well.
            const QString expected = step.stockDelta.count(item) ? step.stockDelta.at(item) : "0";
            EXPECT_EQ((now - was).toString(), expected) << step.label << " " << item.toStdString();
        }
        const Currency balance =
            Currency::fromString(after.card.section('/', 0, 0)) - Currency::fromString(before.card.section('/', 0, 0));
        const Currency points =
            Currency::fromString(after.card.section('/', 1, 1)) - Currency::fromString(before.card.section('/', 1, 1));
        EXPECT_EQ(balance.toString(), step.cardDelta) << step.label;
        // Points follow the amount charged: when the balance rises by 20 they fall by 20, hence
        // the sign is turned before comparing with the same expected value.
        EXPECT_EQ((-points).toString(), step.cardDelta) << step.label;
        open();  // the next step starts from the bill as saved
    }

    // The bill as saved: its lines and amounts follow the edits, every line carries 总流水号.
    EXPECT_EQ(scalar("select count(*) from 消费详细 where 流水号 = :b and 总流水号 = 1", {{"b", kBill}}).toInt(), 6);
    EXPECT_EQ(money("select 消费数量 from 消费详细 where 消费项目 = '宫保鸡丁' and 流水号 = :b", {{"b", kBill}}), "3");
    // The commission row gives 20 for each unit, so two units of 足疗 carry 40. The seeded 足疗 line
    // has quantity 1 and is kept out by the filter.
    EXPECT_EQ(money("select 提成 from 消费详细 where 消费项目 = '足疗' and 消费数量 = 2"), "40");
    EXPECT_EQ(money("select 提成 from 消费详细 where 消费项目 = '按摩'"), "0");
    {
        TADOQuery added(&dm.ADOConnection1);
        added.setSQL("select 消费日期 from 消费详细 where 消费项目 = '按摩'");
        added.Open();
        EXPECT_EQ(added.FieldByName("消费日期").AsString(), "2026-12-17 21:00:00");
    }
    EXPECT_EQ(money("select 库存金额 from 消费详细 where 消费项目 = '宫保鸡丁' and 流水号 = :b", {{"b", kBill}}),
              "20");  // 修改 keeps the stock cost
    EXPECT_EQ(snapshot().master, "堂食结账|424|86.8|0|337|337|307|0|307|30|8888|0|0|0|8|1");
    EXPECT_EQ(snapshot().card, "220/30");
    EXPECT_EQ(dm.ADObendi
                  .Scalar("select count(*) from 临时点单 where 流水号 = :b and 新老 = '老单' and 主牌 = '' "
                          "and 状态 = '即起' and 总流水号 is null",
                          {{"b", kBill}})
                  .toInt(),
              0);  // reopened: the working copy holds the saved lines, each with its running number

    // Saving again changes nothing.
    const Snapshot saved = snapshot();
    w->Button1Click();
    EXPECT_EQ(snapshot(), saved);
}

// Checks which entries the quantity dialog and the add window accept, and that whatever is undone
// inside them leaves the total at 176. None of this is saved; it is read from the working table
// and the window's fields.
TEST_P(SettledBillEditor, QuantityDialogAndAddWindowRules) {
    open();
    // A return line keeps its quantity; a cancelled dialog changes nothing; 0 is refused.
    TADOQuery& q = w->ADOQuery1;
    for (int r = 0; r < q.RecordCount(); ++r) {
        q.setRecNo(r + 1);
        if (q.FieldByName("退菜").AsString() == "退菜")
            w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(r, 0));
    }
    w->Button5Click();
    EXPECT_TRUE(dialogs.saw("退菜记录不能修改数量"));
    selectLine("米饭");
    scripts.expect<TFxiugai_shuliang>([](TFxiugai_shuliang* d) {
        // A refused value leaves the dialog open, so the script has to close it with Button2Click
        // or the editor's click would not return.
        d->Edit1->setText("0");
        d->Button1Click();
        EXPECT_TRUE(d->isVisible());
        d->Button2Click();
    });
    w->Button5Click();
    EXPECT_TRUE(dialogs.saw("数量必须是大于0的数字"));
    EXPECT_EQ(w->Edit5->text(), "176");
    // The gift line keeps 金额 0 when re-counted.
    selectLine("米饭");
    scripts.expect<TFxiugai_shuliang>([](TFxiugai_shuliang* d) {
        EXPECT_EQ(d->Edit1->text(), "0");  // the box keeps the last typed text
        d->Edit1->setText("4");
        d->Button1Click();
    });
    w->Button5Click();
    EXPECT_EQ(dm.ADObendi.Scalar("select 金额 from 临时点单 where 消费项目 = '米饭'").toDouble(), 0.0);
    EXPECT_EQ(w->Edit5->text(), "176");

    // The add window: an added line, a quantity typed in its grid, the gift toggle.
    scripts.expect<TFzengjia_zhangdan>([this](TFzengjia_zhangdan* a) {
        // Two portions of 宫保鸡丁 add 56 to the bill's 176, which gives the 232 in the footer. Typing
        // 3 into the grid then makes the amount 28 x 3 = 84 and the stock cost 10 x 3 = 30, unlike
        // the editor's quantity dialog, which keeps the stock cost.
        EXPECT_EQ(a->ListView1->Count(), 5);
        EXPECT_EQ(a->ListView1->Caption(0), a->ListView1->SubItem(0, 4));
        for (int r = 0; r < a->ListView1->Count(); ++r)
            if (a->ListView1->SubItem(r, 4) == "宫保鸡丁") a->ListView1->Select(r);
        a->Edit2->setText("2");
        a->Button1Click();
        EXPECT_EQ(a->DBGridEh1->footerText(4), "232");
        EXPECT_EQ(a->Button3->text(), "赠菜");
        a->ADOQuery1QuantityChange("3");
        const QVariantHash last{{"b", kBill}};
        TADOQuery added(&dm.ADObendi);
        // Sorting by id downwards puts the line just added first, so the field reads below refer
        // to it and not to a loaded line.
        added.setSQL("select * from 临时点单 where 流水号 = :b order by id desc");
        added.ParamByName("b") = kBill;
        added.Open();
        EXPECT_EQ(added.FieldByName("金额").AsCurrency().toString(), "84");
        EXPECT_EQ(added.FieldByName("库存金额").AsCurrency().toString(), "30");
        EXPECT_EQ(added.FieldByName("新老").AsString(), "老单");
        EXPECT_EQ(added.FieldByName("状态").AsString(), "即起");
        EXPECT_EQ(added.FieldByName("手牌号").AsString(), "A1");
        EXPECT_TRUE(added.FieldByName("总流水号").IsNull());
        a->Button3Click();
        EXPECT_EQ(a->Button3->text(), "不赠");
        a->Button3Click();
        EXPECT_EQ(a->Button3->text(), "赠菜");
        a->Button2Click();  // deleted at once
        a->Button4Click();
    });
    w->Button3Click();
    EXPECT_EQ(w->ADOQuery1.RecordCount(), 5);
    EXPECT_EQ(w->Edit5->text(), "176");

    // 删除 without a line does nothing; cancelling the confirmation neither.
    dialogs.answer(false);
    selectLine("宫保鸡丁");
    w->Button6Click();
    EXPECT_EQ(w->ADOQuery1.RecordCount(), 5);
}

// Suspending (cb1) and writing off (CheckBox2) each need a right, exclude each other and set the
// amount received to 0 while the amount due stays at 176.
TEST_P(SettledBillEditor, SuspendAndFreeAskTheRightAndTakeNothing) {
    // Clears the characters at indexes 7 and 8, counted from 0, and leaves the other rights in
    // place.
    Rights[1] = QString(34, u'1').replace(7, 2, "00");  // no 挂单, no 免单
    open();
    w->Edit13->setText("5");
    EXPECT_EQ(w->Edit8->text(), "171");
    EXPECT_EQ(w->Edit16->text(), "171");
    // Without the right the password window appears; the script leaves it through Button2Click,
    // and the box must then be unticked again.
    scripts.expect<Tguadan_mima>([](Tguadan_mima* m) { m->Button2Click(); });
    w->cb1->setChecked(true);
    w->cb1Click();
    EXPECT_TRUE(dialogs.saw("该操作员没有该权限"));
    EXPECT_FALSE(w->cb1->isChecked());

    Rights[1] = QString(34, u'1');
    w->CheckBox2->setChecked(true);
    w->CheckBox2Click();
    EXPECT_TRUE(w->CheckBox2->isChecked());
    EXPECT_EQ(w->Edit13->text(), "0");
    EXPECT_EQ(w->Edit8->text(), "176");
    EXPECT_EQ(w->Edit16->text(), "0");  // 实收 0 although the write-off was recomputed
    for (QLineEdit* e : {w->Edit7, w->Edit12, w->Edit17, w->Edit18, w->Edit19}) EXPECT_EQ(e->text(), "0");
    EXPECT_FALSE(w->Edit7->isEnabled());
    EXPECT_FALSE(w->Edit13->isEnabled());
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("修改完毕"));
    // The amount due stays 176 while the amount received and all tenders are 0. The card number is
    // kept, although the card no longer pays anything.
    EXPECT_EQ(snapshot().master, "堂食免单|176|0|0|176|0|0|0|0|0|8888|0|0|0|10|1");
    EXPECT_EQ(snapshot().card, "250/0");  // the charge went back

    // Switching to 挂单 unticks 免单; unticking gives back 实收.
    w->cb1->setChecked(true);
    w->cb1Click();
    EXPECT_FALSE(w->CheckBox2->isChecked());
    EXPECT_TRUE(w->cb2->isChecked());
    w->cb1->setChecked(false);
    w->cb1Click();
    EXPECT_EQ(w->Edit16->text(), "176");
    EXPECT_TRUE(w->Edit7->isEnabled());

    // Reopened: both unticked again, and a takeout bill suspended becomes 外卖挂单.
    exec("update 消费主表 set 手牌号 = null, 类型 = '外卖结账' where 流水号 = :b", {{"b", kBill}});
    open();
    EXPECT_FALSE(w->cb1->isChecked());
    EXPECT_FALSE(w->CheckBox2->isChecked());
    w->cb1->setChecked(true);
    w->cb1Click();
    w->Button1Click();
    EXPECT_EQ(scalar("select 类型 from 消费主表 where 流水号 = :b", {{"b", kBill}}).toString(), "外卖挂单");
}

// Each case starts from a freshly opened bill, makes one bad entry and saves; the message must
// appear and the stored state must equal the snapshot taken at the start.
TEST_P(SettledBillEditor, RefusalsWriteNothing) {
    const Snapshot before = snapshot();
    open();
    struct Case {
        const char* label;
        std::function<void()> act;
        const char* message;
    };
    const Case cases[] = {
        {"tenders off by 0.0001", [&] { pay("126.0001", "50"); }, "支付金额不正确"},
        {"a voucher that is not a number", [&] { w->Edit12->setText("abc"); }, "代金卷请输入数字"},
        {"a write-off that is not a number", [&] { w->Edit13->setText("x"); }, "抹零请输入数字"},
        {"an overdraft", [&] { pay("0", "300"), w->Edit19->setText("124"); },
         "会员卡余额不足或该卡已不存在，不能保存！！"},
    };
    for (const Case& k : cases) {
        open();
        dialogs.clear();
        k.act();
        w->Button1Click();
        EXPECT_TRUE(dialogs.saw(k.message)) << k.label << ": " << dialogs.texts().join('|').toStdString();
        EXPECT_FALSE(w->Saved) << k.label;
        EXPECT_EQ(snapshot(), before) << k.label;
    }
    // While typing, a write-off that is not a number keeps the last totals; 确定 refuses it.
    open();
    w->Edit13->setText("2");
    // The last valid write-off of 2 gave 176 - 2 = 174, and that total stays on screen while the
    // text cannot be read as a number. The discount button refuses as well and leaves the discount
    // at 0.
    w->Edit13->setText("2x");
    EXPECT_EQ(w->Edit8->text(), "174");
    w->ComboBox1->setCurrentText("8");
    w->Button4Click();
    EXPECT_TRUE(dialogs.saw("抹零请输入数字"));
    EXPECT_EQ(w->Edit8->text(), "174");
    EXPECT_EQ(w->Edit6->text(), "0");

    // A card that no longer exists.
    open();
    exec("delete from 会员卡表");
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("会员卡余额不足或该卡已不存在，不能保存！！"));
    // Only the lines are compared, because the card row was deleted by the test itself and the
    // whole snapshot could not match.
    EXPECT_EQ(snapshot().lines, before.lines);

    // A card payment on a bill without a card.
    open("202612170002");
    // 18 + 10 equals the 28 due, so the refusal comes from the bill having no card and not from a
    // wrong sum.
    pay("18", "10");
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("非会员帐单不能使用储值支付！！"));
    EXPECT_EQ(money("select 收现金 from 消费主表 where 流水号 = '202612170002'"), "28");
}

// Tenders that add up to 应收 (176) with one of them negative: refused as the checkout refuses a
// bad tender, before anything is written (a negative card payment would credit the card).
TEST_P(SettledBillEditor, NegativeTendersAreRefusedWithNothingWritten) {
    const Snapshot before = snapshot();
    struct Case {
        const char *cash, *voucher, *card, *credit, *change;
    };
    // Every row still comes to 176 once change is subtracted, for example 100 + 50 - (-26), so a
    // check of the sum alone would accept them all.
    const Case cases[] = {
        {"226", "0", "-50", "0", "0"},   // 储值支付
        {"-10", "136", "50", "0", "0"},  // 现金支付
        {"150", "-24", "50", "0", "0"},  // 代金卷
        {"127", "0", "50", "-1", "0"},   // 信用卡
        {"100", "0", "50", "0", "-26"},  // 找零
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 %5").arg(k.cash, k.voucher, k.card, k.credit, k.change).toStdString());
        open();
        dialogs.clear();
        w->Edit7->setText(k.cash);
        w->Edit12->setText(k.voucher);
        w->Edit17->setText(k.card);
        w->Edit18->setText(k.credit);
        w->Edit19->setText(k.change);
        w->Button1Click();
        EXPECT_EQ(dialogs.lastText(), "金额不能为负数");
        EXPECT_FALSE(w->Saved);
        EXPECT_EQ(snapshot(), before);
    }
}

// Covers a save that breaks off with a database error, a bill changed elsewhere and a bill deleted
// elsewhere. The editor stays open on the same working copy throughout, so each save starts from
// what the operator last had.
TEST_P(SettledBillEditor, AFailureOrADeletedBillLeavesEverythingAsBefore) {
    const Snapshot before = snapshot();
    open();
    selectLine("宫保鸡丁");
    w->Button6Click();
    // Without the 56 of 宫保鸡丁 the bill comes to 120, so the payment is valid and the save gets as
    // far as writing the lines, where the trigger stops it.
    pay("70", "50");
    createFailingTrigger(dm.ADOConnection1, "fail_second", "before insert", "消费详细", "new.消费项目 = '啤酒'",
                         "磁盘已满");
    w->Button1Click();
    EXPECT_TRUE(dialogs.lastText().contains("磁盘已满")) << dialogs.lastText().toStdString();
    EXPECT_FALSE(w->Saved);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(w->ADOQuery1.RecordCount(), 4);  // the working copy as the operator left it
    dropFailingTrigger(dm.ADOConnection1, "fail_second", "消费详细");

    // Another workstation changed the bill's card charge meanwhile: the refund takes what is
    // stored at the save.
    auto other = secondConnection();
    other->Execute("update 消费主表 set 会员卡收取 = 40 where 流水号 = :b", {{"b", kBill}});
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("修改完毕"));
    // The stored charge of 40 is given back and 50 is taken: 200 + 40 - 50 = 190, with points 50 -
    // 40 + 50 = 60. Using the 50 read at opening would have left the card at 200 and 50.
    EXPECT_EQ(snapshot().card, "190/60");
    const Snapshot saved = snapshot();

    // Another workstation deletes the bill after it was opened.
    other->Execute("delete from 消费详细 where 流水号 = :b", {{"b", kBill}});
    other->Execute("delete from 消费主表 where 流水号 = :b", {{"b", kBill}});
    other->Close();
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("该帐单已被删除，不能保存！！"));
    // Compared with the snapshot after the last good save. Giving back the charge or the stock of
    // a bill that is gone would show up here.
    EXPECT_EQ(snapshot().card, saved.card);
    EXPECT_EQ(snapshot().stock, saved.stock);
    EXPECT_TRUE(snapshot().lines.isEmpty());
}

// Checks which bills the opener lets into the editor and that its result tells a save from a plain
// close. A refusal must come before any window is shown, which the empty list of unexpected modals
// confirms.
TEST_P(SettledBillEditor, TheOpenerRefusesLedgerRowsAndUnpaidTakeoutOrders) {
    EXPECT_FALSE(OpenSettledBillEditor(""));
    EXPECT_TRUE(dialogs.saw("该记录不是结帐帐单，不能修改"));
    EXPECT_FALSE(OpenSettledBillEditor("202612170003"));
    EXPECT_TRUE(dialogs.saw("外卖未收订单请在外卖订单查询中收款或修改"));
    EXPECT_FALSE(OpenSettledBillEditor("209901010001"));
    EXPECT_TRUE(scripts.unexpected().isEmpty());

    scripts.expect<TFxiugai_zhangdan>([](TFxiugai_zhangdan* e) { e->Button1Click(); });
    // Goes through the hook that other windows use to open the editor. The hook is global, so it
    // is cleared at the end of the test.
    Open.settledBillEditor = OpenSettledBillEditor;
    EXPECT_TRUE(Open.settledBillEditor(kBill));
    scripts.expect<TFxiugai_zhangdan>([](TFxiugai_zhangdan* e) { e->Close(); });
    EXPECT_FALSE(Open.settledBillEditor(kBill));
    Open.settledBillEditor = nullptr;
}

// Runs every test once on each engine and puts the engine's name in the test name, so a failure
// shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Engines, SettledBillEditor, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
