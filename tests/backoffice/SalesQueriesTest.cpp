// The sales queries: the time ranges of every window, the bill-type filters, deleting and
// reprinting a settled bill, the daily totals and chart, and the returned-items export.
#include "Charts.h"
#include "Openers.h"
#include "QueriesFixture.h"
#include "UFcaipin_xiaoshou_huizong.h"
#include "UFtuicai_chaxun.h"
#include "UFxiaoshou_caipin_chaxun.h"
#include "UFxiaoshou_tongjitu.h"
#include "UFyewu_huizong.h"
#include "Udangri_yewu.h"
#include "Udayin_bb.h"
#include "Uticheng_chaxun.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimeEdit>

#include <cmath>
#include <memory>

using namespace testing_support;

namespace {

// Adds the seed data and the window helpers to the fixture. The tests call the buttons' handlers
// directly and then read the window's own queries, so no event loop has to deliver a click.
class SalesQueriesTest : public QueriesFixture {
protected:
    // Bills at the edges of 2026-12-17 and of the days around it.
    void seedEdges() {
        // Two bills fall on the 16th, four on the 17th and one on the 18th, each with one line.
        // The expected counts follow from that: 4 for the 17th, 6 for both days, 7 without a date
        // limit. The times sit one second apart around noon and midnight, so a bound that is off
        // by a second changes a count.
        settled("20261216001", 1, "2026-12-16 11:59:59");
        settled("20261216002", 2, "2026-12-16 12:00:00");
        settled("20261217001", 3, "2026-12-17 00:00:00");
        settled("20261217002", 4, "2026-12-17 12:00:00");
        settled("20261217003", 5, "2026-12-17 12:00:01");
        settled("20261217004", 6, "2026-12-17 23:59:59");
        settled("20261218001", 7, "2026-12-18 00:00:00");
    }
    template <class W>
    std::unique_ptr<W> window() {
        // The caller owns the form. It is shown as well as created because some windows do work on
        // show: the daily totals run their first query there.
        auto w = std::unique_ptr<W>(TForm::Create<W>());
        w->show();
        return w;
    }
    static QStringList column(TADOQuery& q, const QString& field) {
        QStringList out;
        // A closed query gives an empty list, not an error. The loop moves the query's own cursor
        // and leaves it past the last row, so a field read afterwards needs the cursor placed
        // again.
        if (!q.Active()) return out;
        for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName(field).AsString();
        return out;
    }
    static void anyDays(QueryParts::DayChoice& days, QDate from, QDate to) {
        // The free range is chosen together with its two dates; the cases for 当日 leave this button
        // alone.
        days.RadioButton2->setChecked(true);
        days.DateTimePicker1->setDate(from);
        days.DateTimePicker2->setDate(to);
    }
};

TEST_P(SalesQueriesTest, EveryWindowCountsItsWholeRangeAndNothingBeyond) {
    if (!ready()) return;
    seedEdges();
    const QDate d16(2026, 12, 16), d17(2026, 12, 17);
    struct Case {
        const char* label;
        std::function<int()> rows;
        int expected;
    };
    auto bills = window<Tdangri_yewu>();
    auto lines = window<TFxiaoshou_caipin_chaxun>();
    auto summary = window<TFcaipin_xiaoshou_huizong>();
    auto returns = window<TFtuicai_chaxun>();
    auto commission = window<Tticheng_chaxun>();
    // The cases run in this order and share the windows, so a setting made by one is still there
    // for the next. "End before start" relies on the free range chosen by the case above it, for
    // example.
    const Case cases[] = {
        {"bills, 当日",
         [&] {
             bills->Button1Click();
             return bills->ADOQuery1.RecordCount();
         },
         4},
        {"bills, untouched times: noon to noon, end second included",
         [&] {
             // The bills at 12:00:00 on the 16th and at 00:00:00 and 12:00:00 on the 17th count,
             // which makes 3. Those at 11:59:59 on the 16th and 12:00:01 on the 17th lie one
             // second outside.
             bills->RadioButton2->setChecked(true);
             bills->DateTimePicker1->setDate(d16);
             bills->DateTimePicker2->setDate(d17);
             bills->Button1Click();
             return bills->ADOQuery1.RecordCount();
         },
         3},
        {"bills, end before start",
         [&] {
             bills->DateTimePicker1->setDate(d17);
             bills->DateTimePicker2->setDate(d16);
             bills->Button1Click();
             return bills->ADOQuery1.RecordCount();
         },
         0},
        {"item lines, 当日",
         [&] {
             lines->Button1Click();
             return lines->ADOQuery1.RecordCount();
         },
         4},
        {"item lines, two whole days",
         [&] {
             anyDays(lines->Days, d16, d17);
             lines->Button1Click();
             return lines->ADOQuery1.RecordCount();
         },
         6},
        {"item summary, last day whole",
         [&] {
             anyDays(summary->Days, d17, d17);
             summary->Button1Click();
             // All seeded lines sell the same dish, so the summary has a single row for the day
             // and its quantity is 4 times 1.
             return Currency::fromVariant(summary->ADOQuery1.FieldByName("总数量").Value()).toString().toInt();
         },
         4},
        {"returned items, 当日",
         [&] {
             returns->Button1Click();
             return returns->ADOQuery1.RecordCount();
         },
         4},
        {"commission lines, end day whole",
         [&] {
             commission->CheckBox1->setChecked(true);
             commission->DateTimePicker1->setDate(d16);
             commission->DateTimePicker2->setDate(d17);
             commission->Button1Click();
             return commission->ADOQuery1.RecordCount();
         },
         6},
        {"commission lines, no dates",
         [&] {
             commission->CheckBox1->setChecked(false);
             commission->Button1Click();
             return commission->ADOQuery1.RecordCount();
         },
         7},
        {"commission summary, end day whole",
         [&] {
             commission->CheckBox2->setChecked(true);
             commission->DateTimePicker3->setDate(d17);
             commission->DateTimePicker4->setDate(d17);
             commission->Button2Click();
             // One technician served all the lines, so the first row holds the whole sum: four
             // lines on the 17th at 5 each make 20.
             return Currency::fromVariant(commission->ADOQuery2.FieldByName("总提成").Value()).toString().toInt();
         },
         20},
    };
    for (const Case& c : cases) EXPECT_EQ(c.rows(), c.expected) << c.label;
    // A reversed range must give an empty list quietly, so even that case may not raise a message.
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.texts().join('|').toStdString();
}

TEST_P(SalesQueriesTest, DailyTotalsGroupBareAndTimedDaysExactlyAndInOrder) {
    if (!ready()) return;
    // A purchase paid 300 on the 15th; 1000 card top-ups of 0.1 on the 16th, bare and timed.
    master({{"类型", "采购进货"}, {"结帐日期", "2026-12-15"}, {"现金收取", -300}});
    // One transaction spares the thousand inserts a commit each.
    dm.ADOConnection1.BeginTrans();
    // Even rows carry a time and odd rows only the date, 500 of each, and both must land in the
    // same day's group. A thousand times 0.1 must come to exactly 100; adding binary doubles would
    // drift away from it.
    for (int i = 0; i < 1000; ++i)
        master({{"类型", "会员卡续费"},
                {"结帐日期", QString(i % 2 ? "2026-12-16" : "2026-12-16 09:30:00")},
                {"现金收取", QVariant::fromValue(Currency::fromString("0.1"))},
                {"实收", QVariant::fromValue(Currency::fromString("0.1"))}});
    dm.ADOConnection1.CommitTrans();
    settled("20261217001", 1, "2026-12-17 23:59:59");
    // Written after the later bill, so insertion order differs from date order and the sorted
    // result has to come from the query. The 14th lies outside the first range below but inside
    // the chart's.
    settled("20261214001", 2, "2026-12-14 10:00:00");

    auto totals = window<TFyewu_huizong>();  // queries today at show
    EXPECT_EQ(column(totals->ADOQuery1, "结帐日期"), QStringList{"2026-12-17"});
    totals->DateTimePicker1->setDate(QDate(2026, 12, 15));
    totals->DateTimePicker2->setDate(QDate(2026, 12, 17));
    totals->Button1Click();
    EXPECT_EQ(column(totals->ADOQuery1, "结帐日期"), (QStringList{"2026-12-15", "2026-12-16", "2026-12-17"}));
    EXPECT_EQ(column(totals->ADOQuery1, "总现金"), (QStringList{"-300", "100", "28"}));
    // The footer adds the three days shown: -300 + 100 + 28 = -172.
    EXPECT_EQ(totals->DBGridEh1->footerText(totals->DBGridEh1->columnOf("总现金")), "-172");

    auto chart = window<TFxiaoshou_tongjitu>();
    chart->DateTimePicker1->setDate(QDate(2026, 12, 14));
    chart->DateTimePicker2->setDate(QDate(2026, 12, 17));
    chart->Button1Click();
    EXPECT_EQ(column(chart->ADOQuery1, "日期"), (QStringList{"2026-12-14", "2026-12-15", "2026-12-16", "2026-12-17"}));
    // The 15th has only the purchase, which carries 现金收取 but no 实收. Its day still gets a row, with
    // 0 and not -300, so the chart has no gap.
    EXPECT_EQ(column(chart->ADOQuery1, "金额"), (QStringList{"28", "0", "100", "28"}));
    EXPECT_EQ(column(chart->ADOQuery1, "编号2"), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(chart->ListBox1->count(), 4);
    // The values show above the bars, in a colour that reads on the white plot.
    const Charts::Bars bars = Charts::BarsOf(chart->DBChart1);
    EXPECT_EQ(bars.values, (QList<double>{28, 0, 100, 28}));
    EXPECT_TRUE(bars.valuesShown);
    EXPECT_EQ(bars.valueColor, QColor(Qt::black));
    // A second query replaces the rows.
    chart->DateTimePicker1->setDate(QDate(2026, 12, 17));
    chart->Button1Click();
    // The chart keeps its rows in a table reached through ADObendi. The one-day range must leave 1
    // row; without clearing, the four earlier rows would still be there as well.
    EXPECT_EQ(dm.ADObendi.Scalar("select count(*) from 收入统计临时表").toInt(), 1);
    // Printing sends the chart as one picture, the only item on the page.
    chart->Button2Click();
    ASSERT_EQ(spooler.jobs().size(), 1u);
    const auto& items = spooler.last().report.pages.at(0).items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, Report::ItemKind::Picture);
    EXPECT_FALSE(items[0].picture.isNull());
}

TEST_P(SalesQueriesTest, BillTypeFiltersAndTheBillListHoldsBillsOnly) {
    if (!ready()) return;
    const char* types[] = {"堂食结账", "外卖结账", "堂食免单", "通用免单", "堂食挂单", "外卖挂单", "外卖未收"};
    int n = 0;
    for (const char* t : types) {
        ++n;
        // The counter is padded to two digits, so n = 3 gives 20261217003. The time is the same
        // for all seven, so the expected lists below follow the running number and not the time.
        settled(QStringLiteral("202612170%1").arg(n, 2, 10, QChar('0')), n, "2026-12-17 10:00:00", t);
    }
    master({{"类型", "其他收入"}, {"结帐日期", "2026-12-17"}, {"现金收取", 50}});  // a ledger row: no bill
    auto w = window<Tdangri_yewu>();
    // 外卖未收 belongs to the full list and to its own choice, but not to 挂帐帐单. The ledger row may not
    // turn up under any choice.
    const std::pair<const char*, QStringList> cases[] = {
        {"全部帐单", {"堂食结账", "外卖结账", "堂食免单", "通用免单", "堂食挂单", "外卖挂单", "外卖未收"}},
        {"结帐帐单", {"堂食结账", "外卖结账"}},
        {"免费帐单", {"堂食免单", "通用免单"}},
        {"挂帐帐单", {"堂食挂单", "外卖挂单"}},
        {"外卖未收", {"外卖未收"}},
    };
    w->CheckBox1->setChecked(true);
    for (const auto& [choice, expected] : cases) {
        w->ComboBox1->setCurrentText(choice);
        w->Button1Click();
        EXPECT_EQ(column(w->ADOQuery1, "类型"), expected) << choice;
    }
    // With the box cleared the chosen type no longer counts: all 7 bills come back, not the single
    // 外卖未收.
    w->CheckBox1->setChecked(false);
    w->ComboBox1->setCurrentText("外卖未收");
    w->Button1Click();
    EXPECT_EQ(w->ADOQuery1.RecordCount(), 7);
}

// 查询 selects the first bill and lists its lines at once; the lines follow the selected bill.
TEST_P(SalesQueriesTest, TheSelectedBillShowsItsLinesWithoutAClick) {
    if (!ready()) return;
    settled("20261217001", 1, "2026-12-17 10:00:00", "堂食结账", "宫保鸡丁");
    settled("20261217002", 2, "2026-12-17 11:00:00", "堂食结账", "红烧肉");
    auto w = window<Tdangri_yewu>();
    // The expected dish is worked out from the bill the grid has selected, so the test does not
    // depend on the order of the list. syncCursor comes first because the field is read at the
    // query's cursor, not at the grid's row.
    auto linesOfSelected = [&] {
        w->DBGridEh1->syncCursor();
        const QString bill = w->ADOQuery1.FieldByName("流水号").AsString();
        return bill == "20261217001" ? QStringList{"宫保鸡丁"} : QStringList{"红烧肉"};
    };
    for (int pass = 0; pass < 2; ++pass) {  // the second query finds the grid already on its first row
        w->Button1Click();
        ASSERT_EQ(w->ADOQuery1.RecordCount(), 2);
        EXPECT_EQ(w->DBGridEh1->currentIndex().row(), 0);
        EXPECT_EQ(column(w->ADOQuery2, "消费项目"), linesOfSelected()) << pass;
    }
    // Only the selection changes here; the lines must follow without another query call from the
    // test.
    w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(1, 0));
    EXPECT_EQ(column(w->ADOQuery2, "消费项目"), linesOfSelected());
}

TEST_P(SalesQueriesTest, DeletingABillRefundsTheCardRestoresStockOnceAndNeedsTheRight) {
    if (!ready()) return;
    exec(
        "insert into 服务项目 (项目名称, 当前库存, 单位成本, 库存总额) values ('红烧肉', 10, 0, 0), ('五花肉', 5, 0, "
        "0)");
    // Half a unit of 五花肉 goes into each portion of 红烧肉. Deleting the bill with 2 portions must
    // therefore raise the dish from 10 to 12 and the ingredient from 5 to 6.
    exec("insert into 菜品配料表 (菜品名称, 配料名称, 使用量) values ('红烧肉', '五花肉', 0.5)");
    // The second card is on no bill and must keep its 100, which shows that the refund is limited
    // to the card on the bill.
    exec("insert into 会员卡表 (卡号, 姓名, 储值金额) values ('8888', '王五', 100), ('9999', '赵六', 100)");
    master({{"流水号", "20261217001"},
            {"总流水号", 1},
            {"类型", "堂食结账"},
            {"时间", "2026-12-17 12:00:00"},
            {"会员卡号", "8888"},
            {"会员卡收取", 30}});
    detail({{"流水号", "20261217001"}, {"消费项目", "红烧肉"}, {"消费数量", 2}, {"金额", 60}});
    settled("20261217002", 2, "2026-12-17 13:00:00");
    auto w = window<Tdangri_yewu>();
    // This window runs its query before the deletion and is not refreshed, so it goes on listing a
    // bill that the other window has removed.
    auto stale = window<Tdangri_yewu>();
    // No bill listed: nothing at all.
    w->Button3Click();
    EXPECT_TRUE(dialogs.entries().empty());
    w->Button1Click();
    stale->Button1Click();
    auto pick = [](Tdangri_yewu* x, int row) { x->DBGridEh1->setCurrentIndex(x->DBGridEh1->model()->index(row, 0)); };

    // Without the right: the message only.
    Rights[1] = QString(34, u'1').replace(4, 1, u'0');
    pick(w.get(), 0);
    w->Button3Click();
    EXPECT_EQ(dialogs.texts(), QStringList{"该用户没有删除订单的权利"});
    EXPECT_EQ(scalar("select count(*) from 消费主表").toInt(), 2);

    Rights[1] = QString(34, u'1');
    dialogs.clear();
    // Declining must leave both bills in place. The next attempt scripts no answer, and the
    // recorder then lets the deletion go ahead.
    dialogs.answer(false);  // cancelled
    w->Button3Click();
    EXPECT_EQ(scalar("select count(*) from 消费主表").toInt(), 2);

    dialogs.clear();
    w->Button3Click();
    EXPECT_EQ(dialogs.texts(),
              (QStringList{"请谨慎使用该权限，一般操作员请不要设置该权限", "确实要删除该结账订单吗？"}));
    // 30 was taken from the card for this bill, so 100 becomes 130.
    EXPECT_EQ(money("select 储值金额 from 会员卡表 where 卡号 = '8888'"), "130");
    EXPECT_EQ(money("select 储值金额 from 会员卡表 where 卡号 = '9999'"), "100");
    EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '红烧肉'"), "12");
    EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '五花肉'"), "6");
    EXPECT_EQ(scalar("select count(*) from 消费详细 where 流水号 = '20261217001'").toInt(), 0);
    // The window reloads its list by itself after deleting, which leaves only the second bill.
    EXPECT_EQ(w->ADOQuery1.RecordCount(), 1);

    // The stale list deletes the same bill again: refused, nothing refunded twice.
    dialogs.clear();
    pick(stale.get(), 0);
    stale->Button3Click();
    EXPECT_EQ(dialogs.lastText(), "该帐单已被删除");
    // A second refund would show here as 160, and a second return to stock as 14 on the next line.
    EXPECT_EQ(money("select 储值金额 from 会员卡表 where 卡号 = '8888'"), "130");
    EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '红烧肉'"), "12");
    EXPECT_EQ(scalar("select count(*) from 消费主表").toInt(), 1);
}

TEST_P(SalesQueriesTest, DeletionsFromTwoStaleListsOnTwoConnectionsRefundOnce) {
    if (!ready()) return;
    exec("insert into 会员卡表 (卡号, 姓名, 储值金额) values ('8888', '王五', 100)");
    master({{"流水号", "20261217001"}, {"时间", "2026-12-17 12:00:00"}, {"会员卡号", "8888"}, {"会员卡收取", 30}});
    // The id is read before either deletion, as both callers would hold it from their lists.
    const qint64 id = scalar("select id from 消费主表").toLongLong();
    auto second = secondConnection();
    EXPECT_TRUE(DeleteSettledBill(dm.ADOConnection1, id, IngredientDeductionMode));
    // The second connection finds the row already gone and reports false. That result, and not the
    // state of a window, is what keeps the card at 130.
    EXPECT_FALSE(DeleteSettledBill(*second, id, IngredientDeductionMode));
    EXPECT_EQ(money("select 储值金额 from 会员卡表"), "130");
}

TEST_P(SalesQueriesTest, ReprintEditAndNothingSelected) {
    if (!ready()) return;
    master({{"流水号", "20261217001"},
            {"总流水号", 7},
            {"类型", "堂食结账"},
            {"时间", "2026-12-17 12:00:00"},
            {"手牌号", "A1"},
            {"消费金额", 168},
            {"应收", 168},
            {"收现金", 200},
            {"找零", 32}});
    // Several lines are needed to see the printed length grow with the bill.
    for (int i = 0; i < 6; ++i)
        detail({{"流水号", "20261217001"},
                {"消费项目", QStringLiteral("菜%1").arg(i)},
                {"单价", 28},
                {"消费数量", 1},
                {"金额", 28}});
    QStringList edited;
    const auto previous = Open.settledBillEditor;
    // Replaces the global hook that opens the bill editor. It notes the bill number, changes the
    // amount in the database as an edit would, and returns true; the list must then show the new
    // amount.
    Open.settledBillEditor = [&](const QString& billNo) {
        edited << billNo;
        exec("update 消费主表 set 应收 = 100");
        return true;
    };
    auto w = window<Tdangri_yewu>();
    w->Button2Click();  // nothing listed: nothing happens
    w->Button4Click();
    EXPECT_TRUE(spooler.jobs().empty());
    EXPECT_TRUE(edited.isEmpty());

    w->Button1Click();
    w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(0, 0));
    w->Button2Click();
    ASSERT_EQ(spooler.jobs().size(), 1u);
    const auto& job = spooler.last();
    EXPECT_EQ(job.output, PrintSpooler::Output::Preview);
    EXPECT_EQ(job.report.rowCount, 6);
    // The expected length is worked out from the same 120 layout that BillPaperWidth selects. Six
    // lines add the detail band's height five times, so a change to that band moves both sides of
    // the comparison.
    const Report::Document layout = *TFdayin_bb::Layout("120");
    EXPECT_DOUBLE_EQ(job.report.lengthMm,
                     (5 * layout.findBand(Report::BandKind::Detail)->height + 331) * layout.page.unitMm);
    // The bill's 手牌号 reaches the report under the name 餐台号.
    EXPECT_EQ(job.report.data.values.value("餐台号").toString(), "A1");
    EXPECT_EQ(w->ADOQuery2.RecordCount(), 6);

    w->Button4Click();
    EXPECT_EQ(edited, QStringList{"20261217001"});
    EXPECT_EQ(w->ADOQuery1.FieldByName("应收").AsString(), "100");  // reloaded
    // The replacement holds references to local variables, so the earlier hook is put back before
    // they go out of scope.
    Open.settledBillEditor = previous;
}

TEST_P(SalesQueriesTest, ItemFiltersAndTheEmptyReturnedItemsExport) {
    if (!ready()) return;
    exec("insert into 美容类别 (类别) values ('热菜')");
    exec("insert into 服务项目 (项目名称, 项目类别) values ('宫保鸡丁', '热菜'), ('鱼香肉丝', '热菜')");
    settled("20261217001", 1, "2026-12-17 10:00:00", "堂食结账", "宫保鸡丁");
    settled("20261217002", 2, "2026-12-17 10:00:00", "堂食结账", "鱼香肉丝");
    // This item has no row in 服务项目 and so no category, which is why the 热菜 filter finds 2 of the 3
    // lines. Its name also contains both SQL LIKE wildcards for the search below.
    settled("20261217003", 3, "2026-12-17 10:00:00", "堂食结账", "啤酒_%");
    auto lines = window<TFxiaoshou_caipin_chaxun>();
    lines->CheckBox1->setChecked(true);
    lines->ComboBox1->setCurrentText("热菜");
    lines->ComboBox1Change();
    // The two dishes of the category and one further entry. With that entry still current, the
    // next query returns both dishes.
    EXPECT_EQ(lines->ComboBox2->count(), 3);
    lines->Button1Click();
    EXPECT_EQ(lines->ADOQuery1.RecordCount(), 2);
    lines->ComboBox2->setCurrentText("鱼香肉丝");
    lines->Button1Click();
    EXPECT_EQ(column(lines->ADOQuery1, "消费项目"), QStringList{"鱼香肉丝"});

    auto summary = window<TFcaipin_xiaoshou_huizong>();
    summary->CheckBox2->setChecked(true);
    // Read as LIKE wildcards, this text would match any name of one character or more and list all
    // three items.
    summary->Edit1->setText("_%");  // taken literally
    summary->Button1Click();
    EXPECT_EQ(column(summary->ADOQuery1, "消费项目"), QStringList{"啤酒_%"});
    // The quote must reach the database as part of the value. The result is then an empty list and
    // not a broken statement.
    summary->Edit1->setText("肉'");
    summary->Button1Click();
    EXPECT_EQ(summary->ADOQuery1.RecordCount(), 0);
    summary->Edit1->setText("");
    summary->Button1Click();
    summary->DBGridEh1TitleClick(0);
    summary->DBGridEh1TitleClick(0);  // descending
    // The chart follows the grid's order.
    QStringList shown;
    for (int row = 0; row < summary->ADOQuery1.RecordCount(); ++row)
        shown << summary->ADOQuery1.valueAt(row, 0).toString();
    EXPECT_EQ(Charts::BarsOf(summary->DBChart1).labels, shown);
    // 鱼香肉丝 comes last of the three names in ascending order, so it leads once the second click has
    // reversed it.
    EXPECT_EQ(shown.first(), "鱼香肉丝");
    // Portions sold are counted on a whole-number axis.
    for (double tick : Charts::BarsOf(summary->DBChart1).axisTicks) EXPECT_EQ(tick, std::floor(tick)) << tick;

    auto returns = window<TFtuicai_chaxun>();
    // The seeded lines are dated 17 December, so this range is empty and the export has only its
    // row of titles to write.
    anyDays(returns->Days, QDate(2026, 1, 1), QDate(2026, 1, 2));
    returns->Button1Click();
    const auto previous = Xlsx::openWorkbook;
    // The export hands the finished file to this hook; an empty one keeps the workbook from being
    // opened during the test.
    Xlsx::openWorkbook = [](const QString&) {};
    dialogs.pickPath(folder.file("退菜.xlsx"));
    returns->Button2Click();
    Xlsx::openWorkbook = previous;
    const auto sheet = Xlsx::readSheet(folder.file("退菜.xlsx"));
    ASSERT_TRUE(sheet.has_value());
    ASSERT_EQ(sheet->rows.size(), 1);
    EXPECT_EQ(sheet->rows[0], (QStringList{"流水号", "总流水号", "手牌号", "消费项目", "退菜原因", "单价", "消费数量",
                                           "金额", "技师", "退菜时间"}));
}

// The export is named for what it holds, says where it went, starts where the last export went,
// and writes amounts as numbers to the stored precision and the return time as a date.
TEST_P(SalesQueriesTest, ReturnedItemsExportWritesNumbersAndDates) {
    if (!ready()) return;
    // Only the line is written, without a bill in 消费主表, and the window must still list it. The
    // amounts use four decimals (12.3456 times 1.5 is 18.5184), so rounding to cents would show.
    // The technician 0012 would lose its zeros if written as a number.
    detail({{"流水号", "20261217009"},
            {"总流水号", 9},
            {"手牌号", "A1"},
            {"消费项目", "宫保鸡丁"},
            {"退菜原因", "上错"},
            {"单价", 12.3456},
            {"消费数量", 1.5},
            {"金额", 18.5184},
            {"技师", "0012"},
            {"退菜", "退菜"},
            {"消费日期", "2026-12-17 10:05:09"}});
    auto returns = window<TFtuicai_chaxun>();
    anyDays(returns->Days, QDate(2026, 12, 17), QDate(2026, 12, 17));
    returns->Button1Click();
    ASSERT_EQ(returns->ADOQuery1.RecordCount(), 1);
    const auto previous = Xlsx::openWorkbook;
    QString opened;
    Xlsx::openWorkbook = [&](const QString& p) { opened = p; };
    const QString path = folder.file("导出/退菜.xlsx");
    // The file goes into a subfolder, made beforehand, so that the last check can tell the
    // remembered folder from the program folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    dialogs.pickPath(path);
    returns->Button2Click();
    EXPECT_EQ(opened, path);
    const auto& entries = dialogs.entries();
    // The picker is found by counting back from the end, as size() - 2. With fewer than two
    // entries that unsigned subtraction would wrap round.
    ASSERT_GE(entries.size(), 2u);
    const auto& picker = entries[entries.size() - 2];
    EXPECT_EQ(picker.kind, Dialogs::Kind::SaveFile);
    EXPECT_TRUE(picker.start.endsWith("/退菜明细.xlsx")) << picker.start.toStdString();
    EXPECT_EQ(entries.back().kind, Dialogs::Kind::Information);
    EXPECT_TRUE(entries.back().text.contains(QDir::toNativeSeparators(path))) << entries.back().text.toStdString();

    const auto sheet = Xlsx::readSheet(path);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->name, "退菜明细");
    using Kind = Xlsx::ReadSheet::Kind;
    const struct {
        const char* column;
        const char* text;
        Kind kind;
    } cells[] = {
        {"流水号", "20261217009", Kind::Text},
        {"总流水号", "9", Kind::Number},
        {"技师", "0012", Kind::Text},
        {"单价", "12.3456", Kind::Number},
        {"消费数量", "1.5", Kind::Number},
        {"金额", "18.5184", Kind::Number},
        {"退菜时间", "2026-12-17 10:05:09", Kind::Date},
    };
    for (const auto& c : cells) {
        // Columns are found by their title, so moving one does not break the test. A missing title
        // gives -1, which the next line stops before it is used as an index.
        const int col = sheet->rows[0].indexOf(QString::fromUtf8(c.column));
        ASSERT_GE(col, 0) << c.column;
        // Row 0 holds the titles, so the single returned line is row 1.
        EXPECT_EQ(sheet->cell(1, col), QString::fromUtf8(c.text))
            << c.column << ": " << sheet->cell(1, col).toStdString();
        EXPECT_EQ(sheet->kind(1, col), c.kind) << c.column;
    }

    // The next export starts in the folder the last one went to.
    dialogs.pickPath(QString());
    // The empty path stands for a cancelled picker. No message follows it, so the last entry is
    // the picker itself and its start folder can be read.
    returns->Button2Click();
    EXPECT_EQ(QFileInfo(dialogs.entries().back().start).absolutePath(), QFileInfo(path).absolutePath());
    Xlsx::openWorkbook = previous;
}

// Each TEST_P above runs once per engine, with the engine's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Engines, SalesQueriesTest, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return engineName(info.param); });

TEST(BarCharts, WholeNumberValuesGetAWholeNumberAxis) {
    // The whole-number axes end one step above the largest value after it is rounded up to a step.
    // For 17 the step is 2, so 18 and then 20; for 230 the step is 50, so 250 and then 300. Values
    // that are not negative start at 0, while -3 starts at -4. No values at all still give an axis
    // from 0 to 1.
    struct Case {
        QList<double> values;
        QList<double> ticks;  // empty: not checked, only that they are not all whole
        bool whole;
    } cases[] = {
        {{}, {0, 1}, true},
        {{3, 1, 2}, {0, 1, 2, 3, 4}, true},
        {{5}, {0, 1, 2, 3, 4, 5, 6}, true},
        {{17, 4}, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}, true},
        {{230, 10}, {0, 50, 100, 150, 200, 250, 300}, true},
        {{-3, 2}, {-4, -3, -2, -1, 0, 1, 2, 3}, true},
        {{2.5, 1}, {}, false},  // half portions, amounts: the axis as the chart library sets it
    };
    // One chart serves all the cases, so each filling must replace the last one's bars and axis.
    // The fractional case comes last, after whole-number axes, and checks that their format does
    // not stay behind.
    std::unique_ptr<QWidget> chart(Charts::NewBarChart(nullptr, QStringLiteral("销售量图")));
    for (const Case& c : cases) {
        QStringList labels;
        for (int i = 0; i < c.values.size(); ++i) labels << QString::number(i);
        Charts::FillBars(chart.get(), labels, c.values);
        const Charts::Bars bars = Charts::BarsOf(chart.get());
        EXPECT_EQ(bars.values, c.values);
        if (c.whole) {
            EXPECT_EQ(bars.axisTicks, c.ticks) << c.values.size();
            EXPECT_EQ(bars.axisFormat, "%.0f");
        } else {
            // The chart library picks these ticks, so only the label format is checked: "%.0f"
            // would show 2.5 without its decimals.
            EXPECT_NE(bars.axisFormat, "%.0f");
        }
    }
}

}  // namespace
