// Ordering a tag's items: search and lists, technicians and their commission, the stock rule's
// checks, gifts and returns behind the rights and the manager password, and the password dialog.
#include "Harness.h"
#include "Password.h"
#include "Udm.h"
#include "Uguadan_mima.h"
#include "Utuicai_yuanyin_add.h"
#include "Utuidan_yuanyin.h"
#include "Uxiaofei.h"
#include "Uxuanze_jishi.h"
#include "WriteLocks.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using testing_support::DialogRecorder;
using testing_support::ModalScripts;
using testing_support::TempProgramFolder;

// Nine flags, one character per right, all granted. Tests that withhold a right assign a string of
// the same length with a single '0', at index 5 for gifts and index 6 for returns.
const QString kAllRights = QString(9, u'1');

// On the embedded SQLite files and on the network edition's PostgreSQL server.
class Ordering : public ::testing::TestWithParam<DbEngine> {
protected:
    // The order matters: the data module is created first, then the windows, then the global
    // settings and the rows, and the ordering window is shown last so that it loads finished data.
    void SetUp() override {
        // When the engine is not prepared, nothing below exists. TearDown still runs and then
        // relies on the window pointers being null.
        if (!prepareDataModuleEngine(dir, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        xiaofei = TForm::Create<Txiaofei>();
        xuanze_jishi = TForm::Create<Txuanze_jishi>();
        guadan_mima = TForm::Create<Tguadan_mima>();
        Ftuidan_yuanyin = TForm::Create<TFtuidan_yuanyin>();
        Ftuicai_yuanyin_add = TForm::Create<TFtuicai_yuanyin_add>();
        // These settings are globals that outlive a test, and TearDown does not restore them. They
        // are set again here because tests change the rights and the list style.
        Rights[1] = kAllRights;
        VenueType = "餐饮";
        ItemListStyle = "列表";
        ShowTechnician = "显示";
        PrintBillAfterOrdering = "不打印";
        // The two categories take opposite paths: 热菜 has a kitchen printer and needs no
        // technician, while 足疗 needs a technician, has no printer and takes no part in discounts.
        exec(
            "insert into 美容类别 (类别, 是否参与打折, 后厨打印机, 是否需要服务生) values ('热菜', '是', '厨房', "
            "'不需要')");
        exec("insert into 美容类别 (类别, 是否参与打折, 后厨打印机, 是否需要服务生) values ('足疗', '否', '', '需要')");
        // Each item serves a particular check: a stock of 2 for the stock rule, an empty code for
        // the refusal, 葱 in the ingredient category for the list filter, and a percent sign in a
        // name for the search.
        exec(
            "insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 单位成本, 项目拼音, 当前库存) values "
            "('宫保鸡丁', '0001', '热菜', 28, 10, 'gbjd', 2), ('足底按摩', '0002', '足疗', 100, 0, 'zdam', 99), "
            "('无码菜', '', '热菜', 5, 0, 'wmc', 9), ('葱', '0003', '配料', 1, 0, 'c', 9), ('百分%', '0004', '热菜', "
            "1, 0, 'bf', 9)");
        // The tests pick technicians by row in the chooser: row 0 is expected to be 张三 and row 1
        // 李四.
        exec("insert into 服务员列表 (姓名, 职称, 状态) values ('张三', '高级技师', '闲'), ('李四', '中级技师', '闲')");
        // Only the senior grade has a commission for this service. The missing row for 李四's grade
        // is deliberate test data for the message about a missing commission.
        exec("insert into 服务项目提成 (项目名称, 技师类型, 提成) values ('足底按摩', '高级技师', 5)");
        exec("insert into 口味 (口味编号, 口味) values (1, '微辣')");
        exec("insert into 退菜原因 (退菜编号, 退菜原因) values (1, '太咸')");
        // The tag is its own main tag. Its state, main tag and arrival time are the three values
        // that the test about changes made elsewhere varies.
        exec(
            "insert into 手牌表 (手牌号, 使用状态, 主牌, 进店时间) values ('A1', '占用', 'A1', '2026-12-18 10:00:00')");
        open();
    }
    void TearDown() override {
        // The windows are deleted while the data module still exists, because dm is a fixture
        // member and is destroyed only after TearDown. Deleting a null pointer has no effect, so
        // an early return from SetUp is covered.
        for (TForm* w :
             std::initializer_list<TForm*>{xiaofei, xuanze_jishi, guadan_mima, Ftuidan_yuanyin, Ftuicai_yuanyin_add})
            delete w;
        // The globals are cleared so that the next test, or a TearDown after an incomplete SetUp,
        // cannot delete the same window twice.
        xiaofei = nullptr;
        xuanze_jishi = nullptr;
        guadan_mima = nullptr;
        Ftuidan_yuanyin = nullptr;
        Ftuicai_yuanyin_add = nullptr;
        DM = nullptr;
    }
    void exec(const QString& sql, const QVariantHash& p = {}) { dm.ADOConnection1.Execute(sql, p); }
    QVariant scalar(const QString& sql) { return dm.ADOConnection1.Scalar(sql); }
    // Going through Currency gives one text form for amounts, so the same expected string, such as
    // "84", can be compared on both engines.
    QString money(const QString& sql) { return Currency::fromVariant(scalar(sql)).toString(); }
    // Counts the whole table, not just the lines of one tag, so a line written under a wrong tag
    // would show up too.
    int lines() { return scalar("select count(*) from 店内消费记录").toInt(); }
    void open() {
        // Both tags are set before show() because the window loads its lists and lines when it
        // appears.
        xiaofei->TagNo = "A1";
        xiaofei->MainTag = "A1";
        xiaofei->show();
    }
    // Selects the listed item by name and adds `quantity` of it.
    void add(const QString& name, const QString& quantity = "1") {
        // Column 4 of a list row holds the item name. If no row matches, the earlier selection
        // stays, so the item must be in the list as currently filtered.
        for (int r = 0; r < xiaofei->ListView1->Count(); ++r)
            if (xiaofei->ListView1->SubItem(r, 4) == name) xiaofei->ListView1->Select(r);
        xiaofei->Edit1->setText(quantity);
        xiaofei->Button1Click();
    }
    void chooseTechnician(int row) {
        // The chooser is modal and blocks the click that opens it, so its script must be queued
        // before that click. The row is captured by value because the script runs after this
        // helper has returned.
        scripts.expect<Txuanze_jishi>([row](Txuanze_jishi* w) {
            w->DBGridEh1->selectRow(row);
            w->Button1Click();
        });
    }
    void managerPassword(const QString& typed) {
        scripts.expect<Tguadan_mima>([typed](Tguadan_mima* w) {
            w->Edit2->setText(typed);
            w->Button1Click();
            // A refused password leaves the dialog open. Without this cancel the modal call would
            // not return and the test would hang.
            if (w->isVisible()) w->Button2Click();
        });
    }
    // An already sent line of 足底按摩 × 3 served by 张三.
    qint64 sentLine() {
        // The row is inserted directly, with the values ordering would have produced: 3 × 100 =
        // 300 for the amount and 3 × 5 = 15 for the commission. 老单 is what makes the window treat
        // it as sent.
        exec(
            "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 项目编号, 单价, 消费数量, 可退数量, 金额, 技师, 提成, "
            "退菜, 状态, 新老, 参与打折) "
            "values ('A1', 'A1', '足底按摩', '0002', 100, 3, 3, 300, '张三', 15, '否', '即起', '老单', '否')");
        // The window does not know about a row inserted behind its back, so the lines are read
        // again. The new line is then expected to be the last row of the grid.
        xiaofei->OpenLines();
        xiaofei->DBGrid2->selectRow(xiaofei->ADOQuery2.RecordCount() - 1);
        // The highest id belongs to the row just inserted, as nothing else writes to the table in
        // between.
        return scalar("select max(id) from 店内消费记录").toLongLong();
    }

    // Members are destroyed in reverse order, so the folder declared first goes last, after the
    // data module that works in it.
    TempProgramFolder dir;
    std::unique_ptr<testing_support::PgDatabase> pg;  // outlives the data module's connections
    TDM dm;
    DialogRecorder dialogs;
    ModalScripts scripts;
};

TEST_P(Ordering, ListsSearchAndStyle) {
    // Reads the list afresh on each call and keeps its order, so the comparisons below check the
    // sorting as well as the content.
    auto names = [] {
        QStringList out;
        for (int r = 0; r < xiaofei->ListView1->Count(); ++r) out << xiaofei->ListView1->SubItem(r, 4);
        return out;
    };
    // At show: no ingredients, never the room-fee item.
    EXPECT_EQ(names(), QStringList({"宫保鸡丁", "无码菜", "百分%", "足底按摩"}));
    EXPECT_EQ(xiaofei->ComboBox2->count(), 3);  // 全部, 热菜, 足疗
    xiaofei->Edit2->setText("ZD");              // pinyin, any case
    EXPECT_EQ(names(), QStringList({"足底按摩"}));
    // The codes 0001, 0002 and 0004 match. 葱 has code 0003 but stays hidden as an ingredient, and
    // the item with an empty code cannot match.
    xiaofei->Edit2->setText("000");  // code
    EXPECT_EQ(names(), QStringList({"宫保鸡丁", "百分%", "足底按摩"}));
    // As a wildcard this would match the whole list. The item with a percent sign in its name is
    // not found either, which shows that the search covers pinyin and code but not the name.
    xiaofei->Edit2->setText("%");  // taken literally
    EXPECT_TRUE(names().isEmpty());
    xiaofei->Edit2->setText("' or 1=1 --");
    EXPECT_TRUE(names().isEmpty());
    xiaofei->ComboBox2->setCurrentIndex(0);  // 全部: ingredients too
    // The search box still held text that matched nothing, yet items appear, so choosing a
    // category is not combined with the earlier search.
    xiaofei->ComboBox2Change();
    EXPECT_TRUE(names().contains("葱"));
    EXPECT_FALSE(names().contains("房间费"));

    // The icon style is written to sz.ini and shows name and price.
    xiaofei->N2Click();
    EXPECT_EQ(ItemListStyle, "大图标");
    EXPECT_TRUE(QFile::exists(dir.file("sz.ini")));
    // The icon caption is built from name and price, here 28, while the list style below shows the
    // name alone.
    EXPECT_EQ(xiaofei->ListView1->Caption(0), "宫保鸡丁-28元");
    xiaofei->N1Click();
    EXPECT_EQ(ItemListStyle, "列表");
    EXPECT_EQ(xiaofei->ListView1->Caption(0), "宫保鸡丁");
}

TEST_P(Ordering, AddsLinesWithTechnicianCommissionAndBusyState) {
    xiaofei->Edit2->setText("zd");
    xiaofei->Edit2KeyDown(Qt::Key_Return);  // selects the first listed item
    xiaofei->Edit1->setText("2");
    // Queued before the Return key on the quantity, since that key adds the line and thereby opens
    // the chooser.
    chooseTechnician(0);
    xiaofei->Edit1KeyDown(Qt::Key_Return);
    ASSERT_EQ(lines(), 1);
    TADOQuery q(&dm.ADOConnection1);
    // No filter is needed because the assertion above guarantees exactly one line.
    q.setSQL("select * from 店内消费记录");
    q.Open();
    EXPECT_EQ(q.FieldByName("消费项目").AsString(), "足底按摩");
    EXPECT_EQ(q.FieldByName("技师").AsString(), "张三");
    // The commission is per unit: 5 for the senior grade times a quantity of 2.
    EXPECT_EQ(q.FieldByName("提成").AsCurrency(), Currency(10));
    EXPECT_EQ(q.FieldByName("金额").AsCurrency(), Currency(200));
    EXPECT_EQ(q.FieldByName("可退数量").AsCurrency(), Currency(2));
    EXPECT_EQ(q.FieldByName("参与打折").AsString(), "否");
    EXPECT_EQ(q.FieldByName("新老").AsString(), "新单");
    EXPECT_EQ(q.FieldByName("状态").AsString(), "即起");
    EXPECT_EQ(q.FieldByName("主牌").AsString(), "A1");
    EXPECT_EQ(scalar("select 状态 from 服务员列表 where 姓名 = '张三'").toString(), "忙");
    EXPECT_FALSE(scalar("select 开始时间 from 服务员列表 where 姓名 = '张三'").toString().isEmpty());
    // After a successful add the inputs are reset, so the full list is back and the next add() can
    // find its item by name.
    EXPECT_EQ(xiaofei->Edit1->text(), "1");
    EXPECT_TRUE(xiaofei->Edit2->text().isEmpty());

    // The chooser shows who is busy; a grade without a commission row earns 0 after a message.
    QString shownState;
    // Capturing by reference is fine here because the script runs inside the add() below, while
    // shownState is still alive.
    scripts.expect<Txuanze_jishi>([&](Txuanze_jishi* w) {
        w->ADOQuery1.First();
        shownState = w->ADOQuery1.FieldByName("状态").AsString();
        w->DBGridEh1->selectRow(1);
        w->Button1Click();
    });
    add("足底按摩");
    EXPECT_EQ(shownState, "忙");
    EXPECT_TRUE(dialogs.saw("没有找到该服务和该技术级别对应的提成金额"));
    // The missing commission does not stop the order: the line is stored with 0.
    EXPECT_EQ(money("select 提成 from 店内消费记录 where 技师 = '李四'"), "0");

    // A cancelled choice adds nothing and leaves the technician idle.
    exec("update 服务员列表 set 状态 = '闲'");
    // Both technicians were just set to idle, so a busy one found afterwards could only come from
    // the cancelled choice.
    scripts.expect<Txuanze_jishi>([](Txuanze_jishi* w) { w->Button2Click(); });
    add("足底按摩");
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(scalar("select count(*) from 服务员列表 where 状态 = '忙'").toInt(), 0);

    // The bill grid sums the amounts; the item without a technician goes to its kitchen.
    add("宫保鸡丁");
    // 200 for the first two massages, 100 for the third and 28 for the dish.
    EXPECT_EQ(xiaofei->DBGrid2->footerText(xiaofei->DBGrid2->columnOf("金额")), "328");
    EXPECT_EQ(scalar("select 打印机 from 店内消费记录 where 消费项目 = '宫保鸡丁'").toString(), "厨房");

    // The taste is picked in the grid.
    TDBGridEh* grid = xiaofei->DBGrid2;
    // Row 2 is the dish, the third line added. Setting the cell through the model writes straight
    // to the table, as the next query confirms.
    const QModelIndex taste = grid->model()->index(2, grid->columnOf("口味"));
    EXPECT_TRUE(grid->model()->flags(taste) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->model()->setData(taste, "微辣", Qt::EditRole));
    EXPECT_EQ(scalar("select 口味 from 店内消费记录 where 消费项目 = '宫保鸡丁'").toString(), "微辣");
    EXPECT_TRUE(scripts.allUsed());
    // The dish belongs to a category without technicians, so a chooser opened for it would be
    // listed here as unexpected.
    EXPECT_TRUE(scripts.unexpected().isEmpty());
}

TEST_P(Ordering, RefusalsWriteNothing) {
    struct Case {
        QString mainTag, item, quantity, message;
    };
    const Case cases[] = {
        {"", "宫保鸡丁", "1", "主牌不能为空"},
        {"A1", "无码菜", "1", "该项目编号为空"},
        {"A1", "宫保鸡丁", "abc", "数量必须是大于0的数字"},
        {"A1", "宫保鸡丁", "0", "数量必须是大于0的数字"},
        {"A1", "宫保鸡丁", "-1", "数量必须是大于0的数字"},
    };
    // The first case empties the main tag and the later ones put it back, so each case fails for
    // its own reason only.
    for (const Case& c : cases) {
        dialogs.clear();
        xiaofei->MainTag = c.mainTag;
        add(c.item, c.quantity);
        // Comparing the whole list of messages proves that the first failed check ends the attempt
        // without further messages.
        EXPECT_EQ(dialogs.texts(), QStringList({c.message})) << c.quantity.toStdString();
        EXPECT_EQ(lines(), 0);
    }
}

TEST_P(Ordering, SoldOutChecksOfTheStockRule) {
    struct Case {
        const char* mode;
        const char* negative;
        const char* quantity;
        bool answer;
        QStringList messages;
        int added;
    };
    const QString question = "库存估清数量要小于点单数量，确实要继续吗？";
    // The dish has a stock of 2. In mode 点单 a quantity of 3 is refused if negative stock is not
    // allowed and only questioned if it is; in mode 结帐 it is questioned even with 否. A quantity of
    // 2 passes without a message.
    const Case cases[] = {
        {"点单", "否", "3", true, {"点单数量大于库存数量"}, 0},
        {"点单", "否", "2", true, {}, 1},  // exactly the stock
        {"点单", "是", "3", true, {question}, 1},
        {"点单", "是", "3", false, {question}, 0},
        {"结帐", "否", "3", true, {question}, 1},
    };
    for (const Case& c : cases) {
        exec("delete from 店内消费记录");
        // Only the table is changed while the window stays open, so the rule has to be read again
        // for each order.
        exec("update 库存减少模式 set 模式 = :m, 允许负数 = :n", {{"m", c.mode}, {"n", c.negative}});
        dialogs.clear();
        // Answers the question where one is asked. In the first case it is true and still nothing
        // is added, because that message is a refusal, not a question.
        dialogs.defaultAnswer = c.answer;
        add("宫保鸡丁", c.quantity);
        EXPECT_EQ(dialogs.texts(), c.messages) << c.mode << c.negative << c.quantity;
        EXPECT_EQ(lines(), c.added) << c.mode << c.negative << c.quantity;
    }
    // The recorder is cleared in each round, so this entry is the question of the last case.
    EXPECT_EQ(dialogs.entries().front().caption, Dialogs::confirmCaption());
    EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '宫保鸡丁'"), "2");  // ordering moves no stock
}

TEST_P(Ordering, NewLinesChangeQuantityAndDelete) {
    add("宫保鸡丁", "1");
    xiaofei->DBGrid2->selectRow(0);
    // The button's text follows the selected line: an unsent line is deleted, while a sent one
    // would read 退菜.
    EXPECT_EQ(xiaofei->Button2->text(), "删菜");
    EXPECT_FALSE(xiaofei->DBGrid2->Columns[xiaofei->DBGrid2->columnOf("消费数量")].ReadOnly);
    EXPECT_TRUE(xiaofei->DBGrid2->Columns[xiaofei->DBGrid2->columnOf("可退数量")].ReadOnly);
    EXPECT_TRUE(xiaofei->DBGrid2->Columns[xiaofei->DBGrid2->columnOf("单价")].ReadOnly);
    // One change of quantity updates three derived values: 3 × 28 = 84 for the amount, 3 for the
    // returnable quantity and 3 × 10 = 30 for the stock cost.
    xiaofei->ADOQuery2QuantityChange("3");
    EXPECT_EQ(money("select 金额 from 店内消费记录"), "84");
    EXPECT_EQ(money("select 可退数量 from 店内消费记录"), "3");
    EXPECT_EQ(money("select 库存金额 from 店内消费记录"), "30");
    for (const char* bad : {"x", "0", "-2"}) {
        dialogs.clear();
        xiaofei->ADOQuery2QuantityChange(bad);
        EXPECT_EQ(dialogs.lastText(), "数量必须是大于0的数字");
        EXPECT_EQ(money("select 消费数量 from 店内消费记录"), "3");
    }
    // An unsent line disappears altogether; no return line is written in its place.
    xiaofei->Button2Click();
    EXPECT_EQ(lines(), 0);
}

// The tag was settled (or moved to another bill) on another workstation while the window stayed
// open: every change of the lines is refused with the same message, nothing is written, and the
// window shows the tag's lines as they are.
TEST_P(Ordering, ChangesAfterTheTagWasSettledElsewhereWriteNothing) {
    struct Case {
        const char* label;
        const char* elsewhere;
        std::function<void()> change;
    };
    // The tag may differ in state, in main tag or only in arrival time. The last case matters
    // because the tag looks the same as before and only the arrival shows that another guest has
    // it.
    const Case cases[] = {
        {"add", "update 手牌表 set 使用状态 = '空闲', 主牌 = ''", [this] { add("宫保鸡丁"); }},
        {"add after a merge", "update 手牌表 set 主牌 = 'B1'", [this] { add("宫保鸡丁"); }},
        {"delete", "update 手牌表 set 使用状态 = '空闲', 主牌 = ''", [] { xiaofei->Button2Click(); }},
        {"quantity", "update 手牌表 set 使用状态 = '空闲', 主牌 = ''", [] { xiaofei->ADOQuery2QuantityChange("5"); }},
        {"gift", "update 手牌表 set 使用状态 = '空闲', 主牌 = ''", [] { xiaofei->Button3Click(); }},
        // Settled and opened again for the next guest: the same tag and main tag, another arrival.
        {"add for the next guest", "update 手牌表 set 进店时间 = '2026-12-18 12:00:00'", [this] { add("宫保鸡丁"); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        exec("delete from 店内消费记录");
        // The window stays open across rounds, so the tag must get back exactly the values it was
        // opened with, including the arrival time. Otherwise the add below would already be
        // refused.
        exec("update 手牌表 set 使用状态 = '占用', 主牌 = 'A1', 进店时间 = '2026-12-18 10:00:00'");
        add("宫保鸡丁", "2");
        xiaofei->DBGrid2->selectRow(0);
        exec(k.elsewhere);
        dialogs.clear();
        k.change();
        EXPECT_EQ(dialogs.lastText(), WriteLocks::kTagClosedMessage);
        EXPECT_EQ(lines(), 1);
        // 2 × 28 = 56: neither the new quantity of 5 nor the gift's zero amount was stored.
        EXPECT_EQ(money("select 金额 from 店内消费记录"), "56");
    }
    // A return of a sent line likewise.
    exec("update 手牌表 set 使用状态 = '占用', 主牌 = 'A1', 进店时间 = '2026-12-18 10:00:00'");
    sentLine();
    exec("update 手牌表 set 使用状态 = '空闲', 主牌 = ''");
    scripts.expect<TFtuidan_yuanyin>([](TFtuidan_yuanyin* w) {
        w->Edit1->setText("1");
        w->Button1Click();
    });
    dialogs.clear();
    xiaofei->Button2Click();
    EXPECT_EQ(dialogs.lastText(), WriteLocks::kTagClosedMessage);
    // The last round's unsent line is still in the table, so the filter on 老单 is needed to read
    // the sent one.
    EXPECT_EQ(money("select 可退数量 from 店内消费记录 where 新老 = '老单'"), "3");
    EXPECT_EQ(scalar("select count(*) from 店内消费记录 where 退菜 = '退菜'").toInt(), 0);
}

TEST_P(Ordering, GiftWithoutTheRightAsksTheManagerPassword) {
    // Only the gift flag at index 5 is off.
    Rights[1] = "111110111";  // no 赠单
    add("宫保鸡丁", "2");
    xiaofei->DBGrid2->selectRow(0);

    managerPassword("wrong");  // then cancelled
    xiaofei->Button3Click();
    EXPECT_TRUE(dialogs.saw("密码错误！！"));
    EXPECT_EQ(money("select 金额 from 店内消费记录"), "56");

    managerPassword("540618");
    xiaofei->Button3Click();
    // A gift keeps its line and quantity; only the amount becomes 0 and the line is marked.
    EXPECT_EQ(money("select 金额 from 店内消费记录"), "0");
    EXPECT_EQ(scalar("select 赠单 from 店内消费记录").toString(), "是");
    EXPECT_EQ(xiaofei->Button3->text(), "不赠");

    // A gift stays free when its quantity changes.
    xiaofei->ADOQuery2QuantityChange("3");
    EXPECT_EQ(money("select 金额 from 店内消费记录"), "0");
    EXPECT_EQ(money("select 消费数量 from 店内消费记录"), "3");

    Rights[1] = kAllRights;  // with the right no password is asked
    // The same button takes the gift back. The amount is worked out from the current quantity, 3 ×
    // 28 = 84, not restored from the 56 before the gift.
    xiaofei->Button3Click();
    EXPECT_EQ(money("select 金额 from 店内消费记录"), "84");
    EXPECT_EQ(xiaofei->Button3->text(), "赠菜");
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_TRUE(scripts.unexpected().isEmpty());
}

TEST_P(Ordering, ReturnWithoutTheRightAsksTheManagerPassword) {
    Rights[1] = "111111011";  // no 退菜
    // The id is kept because the return adds a second line for the same item, and the original
    // must still be told apart.
    const qint64 id = sentLine();
    EXPECT_EQ(xiaofei->Button2->text(), "退菜");
    EXPECT_TRUE(xiaofei->DBGrid2->Columns[xiaofei->DBGrid2->columnOf("消费数量")].ReadOnly);
    // The column is read-only for a sent line, but the handler is called directly here and must
    // refuse by itself.
    xiaofei->ADOQuery2QuantityChange("1");
    EXPECT_EQ(dialogs.lastText(), "历史订单不能修改数量，请进行退单或者重新点菜");

    // Wrong password, cancelled: nothing happens and the return dialog never shows.
    managerPassword("540619");
    xiaofei->Button2Click();
    EXPECT_EQ(lines(), 1);

    // More than returnable is refused inside the dialog; then 1 is returned with a reason.
    managerPassword("540618");
    scripts.expect<TFtuidan_yuanyin>([](TFtuidan_yuanyin* w) {
        EXPECT_EQ(w->Label2->text(), "3");
        w->Edit1->setText("4");
        w->Button1Click();
        EXPECT_TRUE(w->isVisible());
        w->Edit1->setText("1");
        w->ComboBox1->setEditText("太咸");
        w->Button1Click();
    });
    xiaofei->Button2Click();
    EXPECT_TRUE(dialogs.saw("退单数量大于可退数量"));
    ASSERT_EQ(lines(), 2);
    EXPECT_EQ(money(QStringLiteral("select 可退数量 from 店内消费记录 where id = %1").arg(id)), "2");
    // The commission shrinks with the returned unit: 15 for three becomes 10 for two.
    EXPECT_EQ(money(QStringLiteral("select 提成 from 店内消费记录 where id = %1").arg(id)), "10");
    TADOQuery r(&dm.ADOConnection1);
    r.setSQL("select * from 店内消费记录 where 退菜 = '退菜'");
    r.Open();
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.FieldByName("消费数量").AsCurrency(), Currency(-1));
    EXPECT_EQ(r.FieldByName("可退数量").AsCurrency(), Currency(-1));
    EXPECT_EQ(r.FieldByName("金额").AsCurrency(), Currency(-100));
    // The return line carries no negative commission, since the original line was already reduced.
    // Booking it here too would deduct it twice.
    EXPECT_EQ(r.FieldByName("提成").AsCurrency(), Currency(0));
    // The reason for the return is stored in the taste column.
    EXPECT_EQ(r.FieldByName("口味").AsString(), "太咸");
    EXPECT_EQ(r.FieldByName("状态").AsString(), "退菜");
    EXPECT_EQ(r.FieldByName("新老").AsString(), "新单");
    EXPECT_EQ(r.FieldByName("技师").AsString(), "张三");

    // The return line itself is neither deleted, changed nor returned.
    Rights[1] = kAllRights;
    // The return line is itself marked 新单, which is why the button offers deletion although the
    // click is refused. Deleting it would leave the original's returnable quantity reduced with no
    // return to explain it.
    xiaofei->DBGrid2->selectRow(1);
    EXPECT_EQ(xiaofei->Button2->text(), "删菜");
    EXPECT_TRUE(xiaofei->DBGrid2->Columns[xiaofei->DBGrid2->columnOf("消费数量")].ReadOnly);
    xiaofei->Button2Click();
    EXPECT_EQ(dialogs.lastText(), "已经退菜了，不能再退了");
    xiaofei->ADOQuery2QuantityChange("2");
    EXPECT_EQ(dialogs.lastText(), "退菜数量不可以修改，因为将影响到原单的可退数量");
    EXPECT_EQ(lines(), 2);

    // A cancelled return dialog writes nothing.
    xiaofei->DBGrid2->selectRow(0);
    scripts.expect<TFtuidan_yuanyin>([](TFtuidan_yuanyin* w) { w->Button2Click(); });
    xiaofei->Button2Click();
    EXPECT_EQ(lines(), 2);
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_TRUE(scripts.unexpected().isEmpty());
}

TEST_P(Ordering, ManagerPasswordDialog) {
    struct Case {
        const char* label;
        QVariant stored;
        QString typed;
        bool passes;
    };
    // An invalid QVariant leaves the stored value alone, while a typed null one is valid and
    // writes NULL. The two cases for the shipped hash must come first, because later cases
    // overwrite it for good.
    const Case cases[] = {
        {"shipped hash", QVariant(), "540618", true},
        {"shipped hash, wrong", QVariant(), "54061", false},
        {"null", QVariant(QMetaType(QMetaType::QString)), "", false},
        {"plain, quotes", QString("a'b\"c"), "a'b\"c", true},
        {"plain, wrong", QString("a'b"), "a' or '1'='1", false},
        {"empty plain", QString(""), "", true},
    };
    for (const Case& c : cases) {
        if (c.stored.isValid()) exec("update 酒店设置 set 高级管理密码 = :p", {{"p", c.stored}});
        dialogs.clear();
        scripts.expect<Tguadan_mima>([&](Tguadan_mima* w) {
            // The same dialog object is reused for all cases, so a pass in one must not carry over
            // to the next opening.
            EXPECT_EQ(w->Passed, 0);
            EXPECT_TRUE(w->Edit2->text().isEmpty());
            w->Edit2->setText(c.typed);
            w->Button1Click();
            if (w->isVisible()) w->Button2Click();
        });
        EXPECT_EQ(AskManagerPassword(), c.passes) << c.label;
        EXPECT_EQ(dialogs.saw("密码错误！！"), !c.passes) << c.label;
        // Read after the dialog has closed, because a match may have replaced the stored value.
        const QString stored = scalar("select 高级管理密码 from 酒店设置").toString();
        if (c.passes) {
            EXPECT_TRUE(Password::isHash(stored)) << c.label;  // a plain value is hashed after the match
            EXPECT_TRUE(Password::verify(stored, c.typed)) << c.label;
        }
    }
}

TEST_P(Ordering, ReasonEditor) {
    Ftuicai_yuanyin_add->show();
    Ftuicai_yuanyin_add->Button1Click();
    EXPECT_EQ(scalar("select count(*) from 退菜原因").toInt(), 2);
    Ftuicai_yuanyin_add->DBGridEh1->selectRow(0);
    // This answer holds for one question only. The second click below gets the recorder's default,
    // which confirms the deletion.
    dialogs.answer(false);
    Ftuicai_yuanyin_add->Button3Click();
    EXPECT_EQ(dialogs.lastText(), "确实要删除该退菜原因吗？");
    EXPECT_EQ(scalar("select count(*) from 退菜原因").toInt(), 2);
    Ftuicai_yuanyin_add->Button3Click();
    EXPECT_EQ(scalar("select count(*) from 退菜原因").toInt(), 1);
    Ftuicai_yuanyin_add->hide();
}

// Runs each test once per engine. The lambda supplies the name suffix, which GoogleTest requires
// to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Engines, Ordering, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
