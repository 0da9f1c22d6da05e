// Points redemption, stored goods, the reminders and follow-up calls, through the windows'
// controls, and the birthday rule as a table.
#include "CustomerCare.h"
#include "Harness.h"
#include "Ucuncha_add.h"
#include "Ucuncha_guanli.h"
#include "Udm.h"
#include "Uhuifang_chaxun.h"
#include "Ujifen_duihuan.h"
#include "Ujifen_duihuan_chaxun.h"
#include "Ukehu_huifang.h"
#include "Ukehu_list.h"
#include "Ushangpin_xuanze.h"
#include "Ushengri_tx.h"
#include "Utixing_shezhi.h"
#include "Uweixiaofei_tx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Shows a window again (FormShow runs when it becomes visible).
void reshow(QWidget& w) {
    // Hiding comes first because show() does nothing on a window that is already visible, and
    // FormShow would not run again.
    w.hide();
    w.show();
}

// ---- The birthday rule ----------------------------------------------------------------------

TEST(BirthdayRule, ListsTheNextBirthdayWithinTheDays) {
    // Two results are checked for each row: next is the date of the coming birthday however far
    // off it is, and listed says whether it falls within the days. Both ends count: from 1 June
    // with 7 days, 8 June is listed and 9 June is not, though its date is still given.
    struct Case {
        const char* label;
        QDate today;
        int days;
        QString born;
        bool listed;
        QDate next;  // invalid: no valid birth date
    } cases[] = {
        {"today", {2010, 6, 1}, 7, "1980-06-01", true, {2010, 6, 1}},
        {"last day", {2010, 6, 1}, 7, "1980-06-08", true, {2010, 6, 8}},
        {"a day too far", {2010, 6, 1}, 7, "1980-06-09", false, {2010, 6, 9}},
        {"yesterday: next year", {2010, 6, 1}, 7, "1980-05-31", false, {2011, 5, 31}},
        {"no days: only today", {2010, 6, 1}, 0, "1980-06-01", true, {2010, 6, 1}},
        {"late December reaches January", {2010, 12, 28}, 7, "1985-01-03", true, {2011, 1, 3}},
        {"late December, a day too far", {2010, 12, 28}, 7, "1985-01-05", false, {2011, 1, 5}},
        {"29 February in a common year", {2010, 2, 25}, 7, "1988-02-29", true, {2010, 2, 28}},
        {"29 February in a leap year", {2012, 2, 25}, 7, "1988-02-29", true, {2012, 2, 29}},
        {"window ending on 29 February", {2012, 2, 22}, 7, "1988-02-29", true, {2012, 2, 29}},
        {"1 March after that window", {2012, 2, 22}, 7, "1990-03-01", false, {2012, 3, 1}},
        {"28 February passed in a common year", {2010, 3, 1}, 7, "1988-02-29", false, {2011, 2, 28}},
        {"date-time text", {2010, 6, 1}, 7, "1980-06-03 00:00:00", true, {2010, 6, 3}},
        {"no birth date", {2010, 6, 1}, 7, "", false, {}},
        {"not a date", {2010, 6, 1}, 7, "1980-02-30", false, {}},
        {"not a date either", {2010, 6, 1}, 7, "06-01", false, {}},
    };
    EngineDb db;
    ASSERT_TRUE(openEngineDb(DbEngine::Sqlite, db));
    // The birth date is a text column, so the malformed dates of the table can be stored and reach
    // the rule through the query as well.
    db.conn->Execute("create table 会员卡表 (id integer primary key, 出生日期 text)");
    TADOQuery q(db.conn.get());
    q.setSQL("select id, 出生日期 from 会员卡表 order by id");
    for (const Case& c : cases) {
        const std::optional<QDate> next = CustomerCare::nextBirthday(c.born, c.today);
        // An empty optional becomes the invalid QDate, which equals the {} of the rows without a
        // valid birth date.
        EXPECT_EQ(next.value_or(QDate()), c.next) << c.label;
        // The table holds just the row of the current case, so the size of the due list can only
        // be 1 or 0.
        db.conn->Execute("delete from 会员卡表");
        db.conn->Execute("insert into 会员卡表 (id, 出生日期) values (1, :d)", {{"d", c.born}});
        q.Open();
        EXPECT_EQ(CustomerCare::birthdaysDue(q, c.today, c.days).size(), c.listed ? 1u : 0u) << c.label;
    }
}

// ---- The windows, on both engines -----------------------------------------------------------

class CustomerCareWindows : public ::testing::TestWithParam<DbEngine> {
protected:
    // Opens the data module on the engine of this run, then makes the three helper windows and
    // publishes them in the program's global pointers, through which the windows under test open
    // them.
    void SetUp() override {
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        list = std::make_unique<Tkehu_list>();
        kehu_list = list.get();
        xuanze = std::make_unique<TFshangpin_xuanze>();
        Fshangpin_xuanze = xuanze.get();
        add = std::make_unique<TFcuncha_add>();
        Fcuncha_add = add.get();
    }
    // The globals are cleared before their windows go, so none of them points at a destroyed
    // window. The windows go in the reverse order of their making, and the connection is closed
    // once they are gone.
    void TearDown() override {
        kehu_list = nullptr;
        Fshangpin_xuanze = nullptr;
        Fcuncha_add = nullptr;
        DM = nullptr;
        add.reset();
        xuanze.reset();
        list.reset();
        dm.ADOConnection1.Close();
    }
    TADOConnection& db() { return dm.ADOConnection1; }
    // Gives the result as text whatever the column's type, so the tests compare points with "30"
    // and not with a number.
    QString value(const QString& sql, const QVariantHash& p = {}) { return db().Scalar(sql, p).toString(); }
    // The table name is joined into the SQL because a name cannot be bound as a parameter.
    int count(const QString& table) { return db().Scalar("select count(*) from " + table).toInt(); }
    // Card type, phone, company and address are the same for every customer, and some tests expect
    // these very values. Points and birth date go in as text. Leaving out lastVisit passes an
    // invalid QVariant, which is not the same as passing an empty text; the no-visit test uses
    // both.
    qint64 addCustomer(const QString& card, const QString& name, const QString& points = "0",
                       const QString& born = QString(), const QVariant& lastVisit = QVariant()) {
        db().Execute(
            "insert into 会员卡表 (卡号, 姓名, 联系电话, 会员卡类型, 客户单位, 联系地址, 当前积分, 出生日期, "
            "最后消费时间) values (:c, :n, '13800000000', '金卡', '大华', '东街1号', :p, :b, :v)",
            {{"c", card}, {"n", name}, {"p", points}, {"b", born}, {"v", lastVisit}});
        return db().Scalar("select max(id) from 会员卡表").toLongLong();
    }
    // The customer chooser: the user double-clicks row `row`.
    void pickRow(int row) {
        // This only queues the action, which runs when the chooser opens, so pickRow must be
        // called before the click that opens it. The row counts from 0 and is captured by value,
        // since the action runs after this call has returned.
        scripts.expect<Tkehu_list>([row](Tkehu_list* w) {
            w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(row, 0));
            w->DBGridEh1DblClick();
        });
    }
    // The values come in the query's own order, so comparing them with a list checks the sorting
    // as well as the rows.
    static QStringList column(TADOQuery& q, const QString& field) {
        QStringList out;
        for (int r = 0; r < q.RecordCount(); ++r) out << q.valueAt(r, q.FieldIndex(field)).toString();
        return out;
    }

    // Members are destroyed from the last to the first: the windows go before dm, and dm before
    // the database and the folder it works in.
    TempProgramFolder folder;
    // Set only for a run on PostgreSQL; on SQLite it stays null, and tests that need a second
    // connection branch on it.
    std::unique_ptr<PgDatabase> pg;
    DialogRecorder dialogs;
    ModalScripts scripts;
    // Today is 1 June 2010, 10:00, in every test that does not set another time; the expected
    // dates below are counted from it.
    ClockGuard clock{QDateTime(QDate(2010, 6, 1), QTime(10, 0))};
    TDM dm;
    std::unique_ptr<Tkehu_list> list;
    std::unique_ptr<TFshangpin_xuanze> xuanze;
    std::unique_ptr<TFcuncha_add> add;
};

TEST_P(CustomerCareWindows, CardSearchFindsNoneOneOrSeveralThenTheChooser) {
    addCustomer("1001", "张三", "80");
    addCustomer("2001", "李四", "5");
    addCustomer("2002", "王五", "12.5");
    TFjifen_duihuan w;
    w.show();
    // Label9 holds the id of the customer found, and 无 while there is none.
    EXPECT_EQ(w.Label9->text(), "无");
    EXPECT_EQ(w.DateTimePicker1->date(), QDate(2010, 6, 1));

    w.Edit2->setText("9");
    w.Button1Click();
    EXPECT_EQ(w.Label9->text(), "无");
    EXPECT_EQ(dialogs.lastText(), "没有找到该客户信息，自动识别为新客户，如果您认为是老客户，请重新选择");

    // A part of the number is enough when it fits one card: "100" is found in 1001 but not in 2001
    // or 2002, so the customer is filled in without the chooser.
    w.Edit2->setText("100");
    w.Button1Click();
    EXPECT_EQ(w.Edit3->text(), "张三");
    EXPECT_EQ(w.Edit1->text(), "金卡");
    EXPECT_EQ(w.Edit4->text(), "大华");
    EXPECT_EQ(w.Edit7->text(), "80");
    EXPECT_EQ(w.Label9->text(), value("select id from 会员卡表 where 卡号 = '1001'"));

    dialogs.clear();
    // "200" fits both 2001 and 2002, so the window warns and then opens the chooser. Row 2 is the
    // third customer, which shows that the chooser lists all three and not just the two that
    // matched.
    w.Edit2->setText("200");
    pickRow(2);  // 王五
    w.Button1Click();
    EXPECT_EQ(dialogs.lastText(), "对不起，您设置的搜索条件太简单，找到的客户数量不唯一，无法进行准确的客户定位！！");
    EXPECT_TRUE(scripts.allUsed());
    // PickMode tells the chooser which window it picks for; the stored goods window sets another
    // value.
    EXPECT_EQ(list->PickMode, "积分兑换");
    EXPECT_EQ(w.Edit3->text(), "王五");
    EXPECT_EQ(w.Edit2->text(), "2002");
    EXPECT_EQ(w.Edit7->text(), "12.5");
    EXPECT_EQ(w.Label9->text(), value("select id from 会员卡表 where 卡号 = '2002'"));

    // An empty card number goes to the chooser at once.
    w.Edit2->clear();
    pickRow(1);
    w.Button1Click();
    EXPECT_EQ(w.Edit3->text(), "李四");
    // No window opened in this test without an action queued for it.
    EXPECT_TRUE(scripts.unexpected().isEmpty());
}

TEST_P(CustomerCareWindows, RedemptionTakesThePointsOnlyWhenTheyCoverIt) {
    addCustomer("1001", "张三", "80");
    TFjifen_duihuan w;
    w.show();
    // Goes through the whole path of a user: find the customer, fill in the gift, confirm. The
    // dialogs are cleared just before the confirmation, so lastText() afterwards comes from the
    // redemption and not from the search.
    auto redeem = [&](const QString& points) {
        reshow(w);  // every showing starts empty
        w.Edit2->setText("1001");
        w.Button1Click();
        w.Edit8->setText("茶杯");
        w.Edit9->setText(points);
        w.Edit10->setText("生日礼");
        dialogs.clear();
        w.Button2Click();
    };
    // 80 points less 50 leaves 30; on success the window also closes.
    redeem("50");
    EXPECT_EQ(dialogs.lastText(), "录入完毕");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(value("select 当前积分 from 会员卡表"), "30");
    TADOQuery q(&db());
    q.setSQL("select * from 积分兑换记录");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("客户编号").AsString(), value("select id from 会员卡表"));
    EXPECT_EQ(q.FieldByName("客户姓名").AsString(), "张三");
    // Only the start is compared, because the stored text may carry a time after the date.
    EXPECT_TRUE(q.FieldByName("兑换日期").AsString().startsWith("2010-06-01"));
    EXPECT_EQ(q.FieldByName("兑换礼品").AsString(), "茶杯");
    EXPECT_EQ(q.FieldByName("兑换积分").AsCurrency(), Currency(50));
    EXPECT_EQ(q.FieldByName("备注").AsString(), "生日礼");

    // 50 more from the 30 left: refused, nothing written.
    redeem("50");
    EXPECT_EQ(dialogs.lastText(), "积分不足或该客户已不存在，不能兑换，请重新查询客户！！");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(value("select 当前积分 from 会员卡表"), "30");
    EXPECT_EQ(count("积分兑换记录"), 1);

    // Bad input is refused before anything is written.
    struct Case {
        // Each row breaks one rule only: the first has good points but no customer, the others a
        // customer but bad points. A row without a customer skips the search after reshow(), so
        // the window has nobody chosen.
        QString points;
        bool customer;
        QString message;
    } cases[] = {{"10", false, "请先查询或选择客户"},
                 {"abc", true, "等价积分必须是大于0的数字"},
                 {"0", true, "等价积分必须是大于0的数字"},
                 {"-5", true, "等价积分必须是大于0的数字"},
                 {"", true, "等价积分必须是大于0的数字"}};
    for (const Case& c : cases) {
        reshow(w);
        if (c.customer) {
            w.Edit2->setText("1001");
            w.Button1Click();
        }
        w.Edit9->setText(c.points);
        dialogs.clear();
        w.Button2Click();
        EXPECT_EQ(dialogs.lastText(), c.message) << c.points.toStdString();
    }
    // Still the one record and the 30 points of the first redemption, after all five refusals.
    EXPECT_EQ(count("积分兑换记录"), 1);
    EXPECT_EQ(value("select 当前积分 from 会员卡表"), "30");

    // A database failure on the points shows its text and leaves no record behind.
    createFailingTrigger(db(), "no_points", "before update", "会员卡表", "", "积分更新失败");
    // 10 of the 30 points are covered, so the redemption gets past its own check and fails on the
    // update, where the trigger stands. The record and the deduction must stand or fall together:
    // the count stays 1 and the points stay 30.
    redeem("10");
    EXPECT_TRUE(dialogs.lastText().contains("积分更新失败")) << dialogs.lastText().toStdString();
    EXPECT_EQ(count("积分兑换记录"), 1);
    EXPECT_EQ(value("select 当前积分 from 会员卡表"), "30");
}

// The points shown in a window may be out of date by the time the user confirms. The deduction
// must therefore be tested against the points in the database and not against those in Edit7.
TEST_P(CustomerCareWindows, TwoStationsCannotSpendTheSamePoints) {
    addCustomer("1001", "张三", "80");
    TFjifen_duihuan w;
    w.show();
    w.Edit2->setText("1001");
    w.Button1Click();
    EXPECT_EQ(w.Edit7->text(), "80");
    // Another workstation redeems 50 meanwhile.
    std::unique_ptr<TADOConnection> other;
    // Both branches reach the same database through a connection of their own, as a second
    // workstation would; for SQLite that means opening the same file again.
    if (pg) {
        other = pg->connect("other");
    } else {
        other = std::make_unique<TADOConnection>("other");
        other->OpenSqlite(db().fileName());
    }
    CustomerCare::Redemption r;
    r.customerId = w.Label9->text().toLongLong();
    r.name = "张三";
    r.date = QDate(2010, 6, 1);
    r.points = Currency(50);
    // The other workstation calls the redemption directly, without a window: 80 less 50 leaves 30.
    EXPECT_TRUE(CustomerCare::redeem(*other, r));
    // Closed before the window writes, so that the refusal below comes from the points and not
    // from a lock held by the other connection.
    other->Close();
    // This window still shows 80 and tries 50 as well.
    w.Edit9->setText("50");
    w.Button2Click();
    // 50 is covered by the 80 on the screen but not by the 30 stored, so it is refused and the
    // first redemption remains the only record.
    EXPECT_EQ(dialogs.lastText(), "积分不足或该客户已不存在，不能兑换，请重新查询客户！！");
    EXPECT_EQ(value("select 当前积分 from 会员卡表"), "30");
    EXPECT_EQ(count("积分兑换记录"), 1);
}

TEST_P(CustomerCareWindows, TheRedemptionQueryTakesEachTickedCondition) {
    // Within this test the name hides the fixture's add window.
    const auto add = [&](const char* name, const char* date, const char* gift) {
        db().Execute(
            "insert into 积分兑换记录 (客户编号, 客户姓名, 兑换日期, 兑换礼品, 兑换积分) values ('1', :n, :d, :g, 10)",
            {{"n", name}, {"d", date}, {"g", gift}});
    };
    // The three rows lie around 1 June: one at the midnight that begins the day before, one in the
    // evening of the day itself, and one at the very midnight that ends it. Comparing with the
    // bare date would lose the evening row, and an upper end that included the next midnight would
    // let in the third.
    add("张三", "2010-05-31 00:00:00", "茶杯");
    add("李四", "2010-06-01 18:30:00", "茶叶");
    add("张三", "2010-06-02 00:00:00", "茶叶");
    TFjifen_duihuan_chaxun w;
    w.show();
    // The names are expected in the order the rows were added. Ticked conditions must all hold:
    // the only row of 1 June belongs to 李四, so asking for 张三 as well leaves nothing.
    struct Case {
        const char* label;
        bool date, name, gift;
        QStringList names;
    } cases[] = {
        {"nothing ticked", false, false, false, {"张三", "李四", "张三"}},
        {"date: the whole day", true, false, false, {"李四"}},
        {"name", false, true, false, {"张三", "张三"}},
        {"gift", false, false, true, {"李四", "张三"}},
        {"all three", true, true, true, {}},
    };
    // The fields keep these values through all cases, so the ticks alone decide which of them
    // count.
    w.DateTimePicker1->setDate(QDate(2010, 6, 1));
    w.DateTimePicker2->setDate(QDate(2010, 6, 1));
    w.Edit1->setText("张三");
    w.Edit2->setText("茶叶");
    for (const Case& c : cases) {
        w.CheckBox1->setChecked(c.date);
        w.CheckBox2->setChecked(c.name);
        w.CheckBox3->setChecked(c.gift);
        w.Button1Click();
        EXPECT_EQ(column(w.ADOQuery1, "客户姓名"), c.names) << c.label;
    }
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.lastText().toStdString();
}

// ---- Stored goods ---------------------------------------------------------------------------

TEST_P(CustomerCareWindows, AStoredGoodsRowGetsItsItemByPinyinAndItsCustomerFromTheChooser) {
    // The codes overlap: lj also begins ljtj, and pe begins peb. This is what tells an exact match
    // from a partial one below.
    db().Execute(
        "insert into 服务项目 (项目名称, 项目拼音) values ('铁观音', 'tgy'), ('龙井', 'lj'), ('龙井特级', 'ljtj'), "
        "('普洱', 'pe'), ('普洱饼', 'peb')");
    addCustomer("1001", "张三");
    addCustomer("1002", "李四");
    TFcuncha_guanli w;
    w.show();
    scripts.expect<TFcuncha_add>([&](TFcuncha_add* d) {
        d->DBEdit4->setText("A-01");
        // setText() does not send textEdited, which Qt sends only for typing, so the test sends it
        // itself to have the edit taken as the user's.
        d->DBEdit4->textEdited("A-01");
        d->DBEdit5->setText("TGY");  // exact, typed in upper case
        // The key handler looks up the typed code and puts the item's name in its place.
        d->DBEdit5KeyPress();
        EXPECT_EQ(d->DBEdit5->text(), "铁观音");
        d->Button1Click();  // the chooser: the second customer
        EXPECT_EQ(d->DBEdit2->text(), "李四");
        d->Button2Click();
    });
    // Queued after the action for the add window, because the chooser opens from inside it. Both
    // must be in place before N1Click, which returns only when the add window is done.
    pickRow(1);
    w.N1Click();
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_EQ(list->PickMode, "存茶添加");
    TADOQuery q(&db());
    q.setSQL("select * from 存茶管理");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("存放编号").AsString(), "A-01");
    EXPECT_EQ(q.FieldByName("商品名称").AsString(), "铁观音");
    // The row keeps the id of the customer picked, not just the name; row 1 of the chooser is the
    // one with card 1002.
    EXPECT_EQ(q.FieldByName("客户编号").AsString(), value("select id from 会员卡表 where 卡号 = '1002'"));
    EXPECT_EQ(q.FieldByName("客户姓名").AsString(), "李四");
    EXPECT_EQ(q.FieldByName("联系电话").AsString(), "13800000000");
    EXPECT_EQ(w.ADOQuery1.RecordCount(), 1);

    // Edit: "lj" matches one exactly; "pe" too; "pe" in part matches several: the item chooser.
    struct Case {
        // An exact code wins over partial ones: lj takes 龙井 although ljtj contains it too.
        // Otherwise a single partial match is taken at once, as ljt is found only in ljtj. "E" is
        // found in pe and peb whatever the case, so the chooser must decide. With no match, as for
        // zzz, the typed text stays as the name.
        QString typed;
        QString name;
        bool chooser;
    } cases[] = {{"lj", "龙井", false}, {"E", "普洱饼", true}, {"ljt", "龙井特级", false}, {"zzz", "zzz", false}};
    for (const Case& c : cases) {
        scripts.expect<TFcuncha_add>([&](TFcuncha_add* d) {
            d->DBEdit5->setText(c.typed);
            d->DBEdit5->textEdited(c.typed);
            d->DBEdit5KeyPress();
            EXPECT_EQ(d->DBEdit5->text(), c.name) << c.typed.toStdString();
            d->Button2Click();
        });
        // Queued only where the code is ambiguous. If the chooser opened in another round it would
        // count as unexpected, which the last line of the test checks.
        if (c.chooser)
            scripts.expect<TFshangpin_xuanze>([](TFshangpin_xuanze* x) {
                EXPECT_EQ(column(x->ADOQuery1, "项目名称"), QStringList({"普洱", "普洱饼"}));
                x->DBGridEh1->setCurrentIndex(x->DBGridEh1->model()->index(1, 0));
                x->DBGridEh1EnterPress();
            });
        // Every round edits the same single row, so the name saved in one round is the starting
        // value of the next.
        w.DBGridEh1->setCurrentIndex(w.DBGridEh1->model()->index(0, 0));
        w.DBGridEh1DblClick();
        EXPECT_TRUE(scripts.allUsed()) << c.typed.toStdString();
        EXPECT_EQ(value("select 商品名称 from 存茶管理"), c.name) << c.typed.toStdString();
    }
    EXPECT_TRUE(scripts.unexpected().isEmpty());
}

TEST_P(CustomerCareWindows, AbandonedEditsLeaveNothingAndDeletingAsksFirst) {
    TFcuncha_guanli w;
    // The table starts empty here, so the list has no current row for the commands to work on.
    w.show();
    // On an empty list, 删除 and a double-click do nothing.
    w.N2Click();
    w.DBGridEh1DblClick();
    EXPECT_TRUE(dialogs.entries().empty());
    EXPECT_TRUE(scripts.unexpected().isEmpty());

    // 新增 left with 退出: no row. Enter in an empty 商品名称 does nothing.
    scripts.expect<TFcuncha_add>([](TFcuncha_add* d) {
        d->DBEdit4->setText("B-02");
        d->DBEdit4->textEdited("B-02");
        d->DBEdit5KeyPress();
        d->Button3Click();
    });
    w.N1Click();
    // The number typed into the new row must be thrown away with it, both in the table and in the
    // list.
    EXPECT_EQ(count("存茶管理"), 0);
    EXPECT_EQ(w.ADOQuery1.RecordCount(), 0);

    // Written past the window, which sees the row only after it is shown again.
    db().Execute("insert into 存茶管理 (存放编号, 商品名称) values ('C-03', '龙井')");
    reshow(w);
    scripts.expect<TFcuncha_add>([](TFcuncha_add* d) {
        d->DBEdit4->setText("X");
        d->DBEdit4->textEdited("X");
        // Closing the window itself is the other way out besides 退出, and it must drop the edit as
        // well: the stored number remains C-03.
        d->Close();
    });
    w.DBGridEh1->setCurrentIndex(w.DBGridEh1->model()->index(0, 0));
    w.DBGridEh1DblClick();
    EXPECT_EQ(value("select 存放编号 from 存茶管理"), "C-03");

    // The answer is set before the click, as the question is asked and answered within N2Click.
    dialogs.answer(false);
    w.N2Click();
    EXPECT_EQ(dialogs.lastText(), "确实要删除吗？");
    EXPECT_EQ(count("存茶管理"), 1);
    dialogs.answer(true);
    // The row is still the current one after the refusal, so the second attempt needs no new
    // selection.
    w.N2Click();
    EXPECT_EQ(count("存茶管理"), 0);
    EXPECT_EQ(w.ADOQuery1.RecordCount(), 0);
}

// ---- Reminders ------------------------------------------------------------------------------

TEST_P(CustomerCareWindows, SettingsGoToTheirOwnColumnsAndAMissingRowIsInserted) {
    Ttixing_shezhi w;
    w.show();
    EXPECT_FALSE(w.CheckBox1->isChecked());  // shipped: both off
    EXPECT_TRUE(w.SpinEdit1->isHidden());
    EXPECT_TRUE(w.SpinEdit2->isHidden());
    EXPECT_EQ(w.SpinEdit1->maximum(), 99999);
    EXPECT_EQ(w.SpinEdit2->value(), 30);  // hidden, but 确定 keeps the stored days
    // setChecked() does not send clicked, so the click handler is called by hand; it is what
    // brings out the number of days beside the tick.
    w.CheckBox1->setChecked(true);
    w.CheckBox1Click();
    w.CheckBox2->setChecked(true);
    w.CheckBox2Click();
    EXPECT_FALSE(w.SpinEdit1->isHidden());
    // The two numbers differ, so days saved to the wrong column would show up in the checks below.
    w.SpinEdit1->setValue(3);
    w.SpinEdit2->setValue(30);
    w.Button1Click();
    EXPECT_EQ(dialogs.lastText(), "提醒设置完毕！！");
    EXPECT_TRUE(w.isVisible());
    TADOQuery q(&db());
    q.setSQL("select * from 提醒设置");
    q.Open();
    // The existing row was changed, and no second one was added beside it.
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("生日提醒").AsString(), "是");
    EXPECT_EQ(q.FieldByName("生日提醒天数").AsInteger(), 3);
    EXPECT_EQ(q.FieldByName("未消费提醒").AsString(), "是");
    EXPECT_EQ(q.FieldByName("未消费提醒天数").AsInteger(), 30);

    // With the row gone, showing the window again must clear both ticks left from the first half,
    // and saving must insert a row because there is none to update.
    db().Execute("delete from 提醒设置");
    reshow(w);
    EXPECT_FALSE(w.CheckBox1->isChecked());
    EXPECT_FALSE(w.CheckBox2->isChecked());
    w.CheckBox2->setChecked(true);
    w.SpinEdit2->setValue(45);
    w.Button1Click();
    EXPECT_EQ(dialogs.lastText(), "提醒设置完毕！！");
    EXPECT_EQ(count("提醒设置"), 1);
    EXPECT_EQ(value("select 未消费提醒 from 提醒设置"), "是");
    EXPECT_EQ(value("select 未消费提醒天数 from 提醒设置"), "45");
    // The reminder left unticked is written as 否 in the new row, not left empty.
    EXPECT_EQ(value("select 生日提醒 from 提醒设置"), "否");
}

TEST_P(CustomerCareWindows, LateInDecemberTheBirthdayListReachesIntoJanuary) {
    // Covers the fixture's clock for the rest of the test. With 7 days the list reaches from 28
    // December to 4 January, so 3 January is in and 5 January is out.
    ClockGuard lateDecember{QDateTime(QDate(2010, 12, 28), QTime(9, 0))};
    db().Execute("update 提醒设置 set 生日提醒天数 = 7");
    addCustomer("1", "一月三日", "0", "1985-01-03");
    addCustomer("2", "今天", "0", "1970-12-28");
    addCustomer("3", "一月五日", "0", "1985-01-05");  // 8 days on
    addCustomer("4", "无生日");
    addCustomer("5", "一月三日乙", "0", "1990-01-03");
    addCustomer("6", "昨天", "0", "1970-12-27");
    Tshengri_tixing w;
    w.show();
    // Sorted by the coming birthday and not by the year of birth or the order of adding: today's
    // comes first although it was added second. The two who share 3 January follow in the order
    // they were added. Yesterday's birthday is a year away, and a customer without a birth date is
    // passed over.
    EXPECT_EQ(column(w.ADOQuery1, "姓名"), QStringList({"今天", "一月三日", "一月三日乙"}));
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 3);
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.lastText().toStdString();

    // A member born on 29 February shows in a common year.
    ClockGuard february{QDateTime(QDate(2011, 2, 25), QTime(9, 0))};
    addCustomer("7", "闰日", "0", "1988-02-29");
    reshow(w);
    // The others have dropped out, as their next birthdays are now in December or January.
    EXPECT_EQ(column(w.ADOQuery1, "姓名"), QStringList({"闰日"}));
}

// Days are counted by the calendar, not by the hour. Thirty days before 1 June is 2 May, so a
// visit at any time on 2 May keeps a customer off the list, while one at 23:59:59 on 1 May puts
// him on it, though only a second lies between that and 2 May.
TEST_P(CustomerCareWindows, TheNoVisitListTakesWholeDays) {
    db().Execute("update 提醒设置 set 未消费提醒天数 = 30");
    addCustomer("1", "三十天前", "0", "", "2010-05-02");
    addCustomer("2", "三十一天前", "0", "", "2010-05-01");
    addCustomer("3", "从未来过");
    addCustomer("4", "空的", "0", "", "");
    addCustomer("5", "三十天前晚上", "0", "", "2010-05-02 23:00:00");
    addCustomer("6", "三十一天前晚上", "0", "", "2010-05-01 23:59:59");
    addCustomer("7", "昨天", "0", "", "2010-05-31 12:00:00");
    Tweixiaofei_tx w;
    w.show();
    // The number in the title comes from the setting written above.
    EXPECT_EQ(w.windowTitle(), "30天未消费客户列表");
    // Customers with no last visit are listed too, whether the column was left out or holds an
    // empty text.
    EXPECT_EQ(column(w.ADOQuery1, "姓名"), QStringList({"三十一天前", "从未来过", "空的", "三十一天前晚上"}));
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.lastText().toStdString();
}

// ---- Follow-up calls ------------------------------------------------------------------------

class FollowUps : public CustomerCareWindows {
protected:
    // Column 2 of the list holds the customer's name, and the check box sits in column 0. A name
    // that is not in the list is passed over silently, so the tests check the result of the move
    // afterwards.
    void tick(QTreeWidget* list, const QStringList& names) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (names.contains(list->topLevelItem(i)->text(2))) list->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    static QStringList names(QTreeWidget* list) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(2);
        return out;
    }
    // Leaves the date as the window set it when shown. RadioButton2 is the choice saved as 失败, and
    // setEditText() enters text that need not be among the box's entries.
    void fillCall(TFkehu_huifang& w) {
        w.DateTimePicker2->setTime(QTime(9, 30, 0));
        w.ComboBox2->setEditText("小王");
        w.RadioButton2->setChecked(true);
        w.Edit3->setText("无人接听");
        w.ComboBox3->setEditText("基本满意");
        w.Edit4->setText("再打");
    }
};

TEST_P(FollowUps, ACallToThreeCustomersIsRecordedAndFoundByCallerAndCustomer) {
    db().Execute("insert into 会员卡类型 (会员卡类型, 折扣率) values ('金卡', '8'), ('银卡', '9')");
    addCustomer("1", "甲");
    addCustomer("2", "乙");
    addCustomer("3", "丙");
    addCustomer("4", "丁");
    // addCustomer gives everyone the 金卡 type, so one customer is moved to the other type for the
    // card type condition to have something to tell apart.
    db().Execute("update 会员卡表 set 会员卡类型 = '银卡' where 姓名 = '丁'");
    TFkehu_huifang w;
    // The call's date and time are those of the showing, not of the window's making.
    Clock::setFixed(QDateTime(QDate(2010, 6, 1), QTime(15, 20, 5)));
    w.show();
    // Back to the fixture's time; the pickers must keep what they took at the showing, 15:20:05.
    Clock::setFixed(QDateTime(QDate(2010, 6, 1), QTime(10, 0)));
    EXPECT_EQ(w.DateTimePicker1->date(), QDate(2010, 6, 1));
    EXPECT_EQ(w.DateTimePicker2->time(), QTime(15, 20, 5));
    EXPECT_EQ(names(w.ListView1), QStringList({"甲", "乙", "丙", "丁"}));
    // One entry for each of the two card types inserted above.
    EXPECT_EQ(w.ComboBox1->count(), 2);

    // The query conditions.
    w.CheckBox1->setChecked(true);
    w.ComboBox1->setCurrentText("银卡");
    w.Button1Click();
    EXPECT_EQ(names(w.ListView1), QStringList({"丁"}));
    w.CheckBox1->setChecked(false);
    w.CheckBox2->setChecked(true);
    w.Edit1->setText("%");  // taken literally
    w.Button1Click();
    // Taken as a wildcard, % would have matched any text and listed customers.
    EXPECT_TRUE(names(w.ListView1).isEmpty());
    w.CheckBox2->setChecked(false);
    w.CheckBox3->setChecked(true);
    w.Edit2->setText("2");
    w.Button1Click();
    EXPECT_EQ(names(w.ListView1), QStringList({"乙"}));
    w.CheckBox3->setChecked(false);
    // With every condition off, the query brings all four customers back for the next step.
    w.Button1Click();

    tick(w.ListView1, {"甲", "乙", "丙", "丁"});
    // Button2 moves the ticked customers from the left-hand list, ListView1, to ListView2, whose
    // customers get the call; Button3 moves ticked ones back.
    w.Button2Click();
    EXPECT_TRUE(names(w.ListView1).isEmpty());
    tick(w.ListView2, {"丁"});
    w.Button3Click();  // back, without its card type
    EXPECT_EQ(names(w.ListView1), QStringList({"丁"}));
    EXPECT_EQ(w.ListView1->topLevelItem(0)->text(3), "");
    EXPECT_EQ(names(w.ListView2), QStringList({"甲", "乙", "丙"}));

    fillCall(w);
    // Writes one record for each customer in ListView2. 丁 was moved back, so there are three.
    w.Button4Click();
    EXPECT_EQ(dialogs.lastText(), "成批回访录入完毕");
    TADOQuery q(&db());
    q.setSQL("select * from 回访记录 order by id");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(column(q, "客户姓名"), QStringList({"甲", "乙", "丙"}));
    // Index 1 is the second record, the one for 乙; each record must carry its own customer's id.
    EXPECT_EQ(column(q, "客户编号")[1], value("select id from 会员卡表 where 姓名 = '乙'"));
    // What was entered about the call is the same in all three records; only the customer differs.
    for (q.First(); !q.Eof(); q.Next()) {
        EXPECT_TRUE(q.FieldByName("回访日期").AsString().startsWith("2010-06-01"));
        EXPECT_EQ(q.FieldByName("回访时间").AsString(), "09:30:00");
        EXPECT_EQ(q.FieldByName("回访人员").AsString(), "小王");
        EXPECT_EQ(q.FieldByName("成功失败").AsString(), "失败");
        EXPECT_EQ(q.FieldByName("失败原因").AsString(), "无人接听");
        EXPECT_EQ(q.FieldByName("客户满意度").AsString(), "基本满意");
        EXPECT_EQ(q.FieldByName("回访备注").AsString(), "再打");
    }
    EXPECT_EQ(names(w.ListView2).size(), 3);  // the lists stay
    // As the lists stay, pressing the button again records the same three calls once more, which
    // makes six.
    w.Button4Click();
    EXPECT_EQ(count("回访记录"), 6);

    // The query: by caller, by customer, by date, and everything.
    db().Execute(
        "insert into 回访记录 (回访日期, 回访时间, 回访人员, 成功失败, 客户编号, 客户姓名) values "
        "('2010-05-30 00:00:00', '10:00:00', '小李', '成功', '4', '丁')");
    TFhuifang_chaxun c;
    c.show();
    EXPECT_EQ(c.dp1->date(), QDate(2010, 6, 1));
    // Of the seven records, six are from 1 June, the date the window starts with. 小李 made one
    // call, and 乙 was called once by each press, so twice. 小李 called only 丁, so he and 乙 together
    // give none.
    struct Case {
        const char* label;
        bool date, caller, customer;
        int rows;
    } cases[] = {{"nothing ticked", false, false, false, 7},
                 {"date", true, false, false, 6},
                 {"caller", false, true, false, 1},
                 {"customer", false, false, true, 2},
                 {"caller and customer", false, true, true, 0}};
    c.ComboBox1->setEditText("小李");
    c.Edit1->setText("乙");
    for (const Case& k : cases) {
        c.CheckBox1->setChecked(k.date);
        c.CheckBox2->setChecked(k.caller);
        c.CheckBox3->setChecked(k.customer);
        c.Button1Click();
        EXPECT_EQ(c.ADOQuery1.RecordCount(), k.rows) << k.label;
    }
    // Still the message from the recording, so the queries brought up no other one after it.
    EXPECT_EQ(dialogs.lastText(), "成批回访录入完毕");
}

TEST_P(FollowUps, AFailingInsertLeavesNoRow) {
    addCustomer("1", "甲");
    addCustomer("2", "乙");
    addCustomer("3", "丙");
    TFkehu_huifang w;
    w.show();
    tick(w.ListView1, {"甲", "乙", "丙"});
    w.Button2Click();
    // The trigger refuses only 丙, the last of the three, so the inserts for 甲 and 乙 have gone
    // through by then. A count of 0 shows that the batch is written as a whole or not at all.
    createFailingTrigger(db(), "no_third", "before insert", "回访记录", "new.客户姓名 = '丙'", "回访失败测试");
    w.Button4Click();
    EXPECT_TRUE(dialogs.lastText().contains("回访失败测试")) << dialogs.lastText().toStdString();
    EXPECT_EQ(count("回访记录"), 0);
    dropFailingTrigger(db(), "no_third", "回访记录");
    // Nobody is chosen again: the failure left the three customers in the list, and the same press
    // now writes them all.
    w.Button4Click();
    EXPECT_EQ(count("回访记录"), 3);
}

// Runs each test of the suite once per engine and ends its name with the engine's, which
// GoogleTest allows to hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, CustomerCareWindows, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });
// A derived fixture is a suite of its own: it needs its own list of engines, and it does not run
// the tests of CustomerCareWindows again.
INSTANTIATE_TEST_SUITE_P(Engines, FollowUps, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
