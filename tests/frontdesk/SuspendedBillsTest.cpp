// Suspended bills: the list, settling one later with one tender or several, and what two
// workstations settling the same bill leave behind.
#include "SettleFixture.h"
#include "Uguadan_chaxun.h"
#include "Uguadan_jiezhang.h"
#include "Uguadan_lianhe_jiezhang.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace testing_support;

namespace {

// Adds suspended bills to the settle fixture by writing their rows directly, so these tests do not
// depend on the window that suspends a bill. Each test runs once per database engine.
class SuspendedBills : public SettleFixture {
protected:
    // A dine-in bill (tag A9, 300 of which 140 discountable, deposit 50) or a takeout bill (no
    // tag, 100, no deposit), suspended and already counted by a shift hand-over.
    void suspend(const QString& billNo, bool withTag, const QString& time = "2026-12-16 12:00:00",
                 const QString& name = "张三") {
        // The row looks like a suspended bill: nothing received and the due equal to the total.
        // 总流水号 is taken from the last two digits of the bill number, so a test can tell which
        // value to expect. 交班完毕 starts as 是, which lets a test see settling change it.
        exec(
            "insert into 消费主表 (流水号, 总流水号, 类型, 手牌号, 消费金额, 优惠, 抹零, 打折比率, 应收, 实收, 押金, "
            "时间, 结帐日期, 挂单年份, 挂单月份, 会员姓名, 交班完毕, 交款完毕) values (:b, :n, :k, :t, :total, 0, 0, "
            "'10', :total, 0, :deposit, :time, '2026-12-16', 2026, 12, :name, '是', :yes)",
            {{"b", billNo},
             {"n", billNo.right(2).toInt()},
             {"k", withTag ? "堂食挂单" : "外卖挂单"},
             {"t", withTag ? QVariant("A9") : QVariant()},
             {"total", withTag ? 300 : 100},
             {"deposit", withTag ? 50 : 0},
             {"time", time},
             {"name", name},
             {"yes", true}});
        // The lines have to add up to the total in the main row: 28 × 5 = 140 plus 10 × 16 = 160
        // makes 300, and the takeout bill is 10 × 10 = 100.
        auto detail = [&](const char* item, int price, int qty, const char* discount) {
            exec(
                "insert into 消费详细 (流水号, 总流水号, 消费项目, 单价, 消费数量, 金额, 参与打折, 消费日期) values "
                "(:b, :n, :i, :p, :q, :a, :d, :time)",
                {{"b", billNo},
                 {"n", billNo.right(2).toInt()},
                 {"i", item},
                 {"p", price},
                 {"q", qty},
                 {"a", price * qty},
                 {"d", discount},
                 {"time", time}});
        };
        if (withTag) {
            detail("宫保鸡丁", 28, 5, "是");
            detail("啤酒", 10, 16, "否");
        } else {
            detail("啤酒", 10, 10, "否");
        }
    }
    std::unique_ptr<Tguadan_jiezhang> openBill(const QString& billNo) {
        auto w = std::make_unique<Tguadan_jiezhang>();
        // The number has to be set before show(), which is the step after which the tests read the
        // loaded bill from the window.
        w->BillNo = billNo;
        w->show();
        return w;
    }
};

// Runs each way of paying on both kinds of bill. With the card at rate 8 the discount is 20% of
// the discountable 140, which is 28; the due is 300 − 28 = 272, and the card pays 272 − 50 deposit
// = 222.
TEST_P(SuspendedBills, EachTenderRewritesTheRowInPlace) {
    struct Case {
        const char* label;
        bool withTag;
        enum { Cash, Card, Free, Combined } how;
        const char *kind, *due, *received, *cashKept, *card, *cardNo;
    };
    const Case cases[] = {
        {"dine-in, cash", true, Case::Cash, "堂食结账", "300", "300", "250", "", ""},
        {"dine-in, card at rate 8", true, Case::Card, "堂食结账", "272", "272", "0", "222", "8888"},
        {"dine-in, free", true, Case::Free, "通用免单", "300", "0", "0", "", ""},
        {"dine-in, combined", true, Case::Combined, "堂食结账", "300", "300", "200", "0", ""},
        {"takeout, cash", false, Case::Cash, "外卖结账", "100", "100", "100", "", ""},
        {"takeout, card", false, Case::Card, "外卖结账", "100", "100", "0", "100", "8888"},
        {"takeout, free", false, Case::Free, "通用免单", "100", "0", "0", "", ""},
        {"takeout, combined", false, Case::Combined, "外卖结账", "100", "100", "50", "0", ""},
    };
    // Incremented before use, so the bills are numbered 11 to 18. The same n is later compared
    // with 总流水号, which suspend() took from those two digits.
    int n = 10;
    for (const Case& c : cases) {
        const QString billNo = QStringLiteral("2026121600%1").arg(++n);
        suspend(billNo, c.withTag);
        auto w = openBill(billNo);
        EXPECT_EQ(w->Label2->text(), c.withTag ? "A9" : "") << c.label;
        // Edit9 shows the whole due and Edit10 what is left to collect after the deposit, 300 − 50
        // = 250.
        EXPECT_EQ(w->Edit9->text(), c.withTag ? "300" : "100") << c.label;
        EXPECT_EQ(w->Edit10->text(), c.withTag ? "250" : "100") << c.label;
        switch (c.how) {
            case Case::Cash:
                // For the dine-in bill this is 50 more than is to collect. The row must keep 250,
                // not the 300 handed over.
                w->Edit11->setText(c.withTag ? "300" : "100");
                break;
            case Case::Card:
                payWithCard(*w, "8888");
                break;
            case Case::Free:
                // setChecked() does not emit Qt's clicked signal, so the click handler is called
                // by hand.
                w->CheckBox3->setChecked(true);
                w->CheckBox3Click();
                break;
            case Case::Combined:
                // The script has to be registered before Button2Click, which opens the modal
                // window and runs it.
                scripts.expect<Tlianhe_jiezhang>([&](Tlianhe_jiezhang* m) {
                    // The script is registered for the base class; the cast makes sure that the
                    // variant for suspended bills was opened.
                    EXPECT_NE(dynamic_cast<Tguadan_lianhe_jiezhang*>(m), nullptr);
                    EXPECT_EQ(m->Edit1->text(), c.withTag ? "300" : "100");
                    EXPECT_EQ(m->Edit2->text(), c.withTag ? "250" : "100");  // less the deposit
                    tick(m, m->CheckBox2, CombinedTender::Voucher);
                    m->Edit4->setText("50");
                    tick(m, m->CheckBox1, CombinedTender::Cash);
                    // Voucher 50 plus cash 250 against 250 to collect gives 50 back, so the row
                    // keeps 200 in cash. For takeout, 50 plus 100 against 100 leaves 50 kept.
                    m->Edit3->setText(c.withTag ? "250" : "100");  // 50 back
                    EXPECT_EQ(m->Label1->text(), "50");
                    m->Button1Click();
                });
                w->Button2Click();
                break;
        }
        // A combined payment is already finished by Button2Click; pressing Button1 as well would
        // try to settle the bill a second time.
        if (c.how != Case::Combined) w->Button1Click();
        EXPECT_EQ(w->ModalResult, mrOk) << c.label << dialogs.texts().join('|').toStdString();
        const QVariantMap b = bill("流水号 = '" + billNo + "'");
        EXPECT_EQ(b.value("类型").toString(), c.kind) << c.label;
        EXPECT_EQ(b.value("应收").toString(), c.due) << c.label;
        EXPECT_EQ(b.value("实收").toString(), c.received) << c.label;
        EXPECT_EQ(b.value("现金收取").toString(), c.cashKept) << c.label;
        EXPECT_EQ(b.value("会员卡收取").toString(), c.card) << c.label;
        EXPECT_EQ(b.value("会员卡号").toString(), c.cardNo) << c.label;
        // suspend() wrote 是 here. A bill settled after the hand-over must go back to 否, since its
        // payment was not part of that hand-over.
        EXPECT_EQ(b.value("交班完毕").toString(), "否") << c.label;
        EXPECT_EQ(b.value("年份").toString(), "2026") << c.label;
        EXPECT_EQ(b.value("总流水号").toInt(), n) << c.label;  // kept from the suspension
        EXPECT_EQ(b.value("时间").toString(), "2026-12-16 12:00:00") << c.label;
        // The takeout bill has no discountable line, so its discount is 0 although the card's rate
        // of 8 is still stored.
        if (c.how == Case::Card) {
            EXPECT_EQ(b.value("优惠").toString(), c.withTag ? "28" : "0") << c.label;
            EXPECT_EQ(b.value("打折比率").toString(), "8") << c.label;
        } else {
            EXPECT_EQ(b.value("打折比率").toString(), "10") << c.label;
        }
    }
    EXPECT_TRUE(scripts.allUsed());
    // Eight bills and still eight rows: settling updates the suspended row and adds none. The
    // details are likewise unchanged, 4 × 2 dine-in lines plus 4 × 1 takeout lines.
    EXPECT_EQ(count("消费主表"), 8);
    EXPECT_EQ(count("消费详细"), 12);
    // The open lines and the busy tag belong to the base fixture; settling a suspended bill must
    // not touch what is on the floor now.
    EXPECT_EQ(count("店内消费记录"), 3);
    EXPECT_EQ(tag("B1", "使用状态"), "占用");
    // Two card payments: 222 and 100, earning as much.
    EXPECT_EQ(money("select 储值金额 from 会员卡表"), "178");
    EXPECT_EQ(money("select 当前积分 from 会员卡表"), "322");

    // The bills printed with their own lines, 流水号 and 总流水号; the combined one as such.
    ASSERT_EQ(printed.size(), 8u);
    EXPECT_EQ(printed[0].lines.size(), 2);
    EXPECT_EQ(printed[0].variables.value("日流水号").toString(), "202612160011");
    EXPECT_EQ(printed[0].texts.runningNumber, "11");
    // The printout shows the cash handed over, 300, while the row stores the 250 that was kept.
    EXPECT_EQ(printed[0].texts.cash, "300");
    EXPECT_EQ(printed[0].texts.tag, "A9");  // the bill's tag, as the window shows it
    // Index 3 is the dine-in combined payment. It prints the 250 tendered and the 50 given back,
    // where the row holds the net 200.
    EXPECT_EQ(printed[3].variables.value("餐台号").toString(), "A9");
    EXPECT_EQ(printed[3].pageBase, 315);
    EXPECT_EQ(printed[3].texts.cash, "250");
    EXPECT_EQ(printed[3].texts.change, "50");
}

TEST_P(SuspendedBills, ACombinedCardPaymentChargesTheCardAndEarnsOnTheDue) {
    suspend("202612160001", true);
    auto w = openBill("202612160001");
    // The card is read before the combined window opens, so that window already works with the
    // discounted due.
    payWithCard(*w, "8888");  // due 272, 222 after the deposit
    scripts.expect<Tlianhe_jiezhang>([&](Tlianhe_jiezhang* m) {
        tick(m, m->CheckBox4, CombinedTender::Member);
        m->Edit7->setText("122");
        tick(m, m->CheckBox3, CombinedTender::Credit);
        // Ticking a further tender fills in what is still open: 222 − 122 = 100.
        EXPECT_EQ(m->Edit5->text(), "100");
        m->Edit6->setText("4000123412341234");
        m->Button1Click();
    });
    w->Button2Click();
    const QVariantMap b = bill();
    EXPECT_EQ(b.value("实收").toString(), "272");
    EXPECT_EQ(b.value("会员卡收取").toString(), "122");
    // Just the last four digits of the credit card number reach the database.
    EXPECT_EQ(b.value("信用卡号").toString(), "****1234");
    EXPECT_EQ(b.value("会员卡号").toString(), "8888");
    EXPECT_EQ(b.value("优惠").toString(), "28");
    // The card loses its own share, 500 − 122 = 378. The points follow the whole due of 272 here,
    // unlike a payment by card alone, which earns on the amount taken from the card.
    EXPECT_EQ(money("select 储值金额 from 会员卡表"), "378");
    EXPECT_EQ(money("select 当前积分 from 会员卡表"), "272");
}

TEST_P(SuspendedBills, ABillSettledAtAnotherWorkstationIsNotSettledAgain) {
    suspend("202612160001", true);
    auto w = openBill("202612160001");
    auto other = secondConnection();
    // Settles the bill behind the open window, which still shows it as suspended. Button1 must
    // notice this from the database and not from what it loaded.
    other->Execute("update 消费主表 set 类型 = '堂食结账', 实收 = 300, 现金收取 = 250 where 流水号 = '202612160001'");
    w->Button1Click();
    EXPECT_EQ(dialogs.lastText(), "该挂单已经结帐，请重新查询！！");
    EXPECT_EQ(w->ModalResult, mrCancel);  // back to the list, which queries again
    // The update above does not write this column, so anything but 0 would come from the refused
    // window. It is read before the second bill is added, while the table has a single row.
    EXPECT_EQ(money("select 收现金 from 消费主表"), "0");
    EXPECT_TRUE(printed.empty());

    // The same through the combined window: both windows close, nothing is charged.
    suspend("202612160002", false);
    auto w2 = openBill("202612160002");
    payWithCard(*w2, "8888");
    other->Execute("update 消费主表 set 类型 = '外卖结账' where 流水号 = '202612160002'");
    scripts.expect<Tlianhe_jiezhang>([&](Tlianhe_jiezhang* m) {
        tick(m, m->CheckBox4, CombinedTender::Member);
        m->Button1Click();
        // mrOk here says only that the combined window was closed; the bill is still refused, and
        // the card keeps its 500.
        EXPECT_EQ(m->ModalResult, mrOk);
    });
    w2->Button2Click();
    EXPECT_EQ(dialogs.lastText(), "该挂单已经结帐，请重新查询！！");
    EXPECT_EQ(money("select 储值金额 from 会员卡表"), "500");
}

TEST_P(SuspendedBills, RefusalsAndErrorsLeaveTheBillSuspended) {
    suspend("202612160001", true);
    // Has to be set before the window opens; the print box is then expected to start unticked.
    PrintOutputMode = "不打印";
    auto w = openBill("202612160001");
    EXPECT_FALSE(w->CheckBox4->isChecked());
    // 100 is below the 250 still to collect, so the cash payment is refused.
    w->Edit11->setText("100");
    w->Button1Click();
    EXPECT_EQ(dialogs.lastText(), "请输入宾客支付金额或者挂单处理！！");

    // The balance of 100 does not cover the 222 to collect. The window offers the full amount all
    // the same and refuses on Button1.
    exec("update 会员卡表 set 储值金额 = 100");
    payWithCard(*w, "8888");
    EXPECT_EQ(w->Edit11->text(), "222");  // what is to collect, whatever the balance
    w->Button1Click();
    EXPECT_EQ(dialogs.lastText(), "卡内余额不足，请使用联合结帐方式！！");

    // Takes the card off again, so that the next attempt is a plain cash payment that can fail for
    // no other reason than the trigger.
    w->CheckBox1->setChecked(false);
    w->CheckBox1Click();
    w->Edit11->setText("300");
    // Makes the update of the bill row fail inside the database. The user sees a general message,
    // the database's own text goes to the log, and the window stays open with mrNone.
    createFailingTrigger(dm.ADOConnection1, "fail_bill", "before update", "消费主表", "", "磁盘已满");
    w->Button1Click();
    EXPECT_EQ(dialogs.lastText(), "结帐信息错误！！");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains("磁盘已满"));
    EXPECT_EQ(w->ModalResult, mrNone);
    // Both columns still hold what suspend() wrote, so the failed attempt left no part of itself
    // behind.
    EXPECT_EQ(bill().value("类型").toString(), "堂食挂单");
    EXPECT_EQ(bill().value("交班完毕").toString(), "是");
    EXPECT_EQ(money("select 当前积分 from 会员卡表"), "0");
}

TEST_P(SuspendedBills, TheListFindsSuspendedBillsByNameAndByDaysAndLosesThemWhenSettled) {
    suspend("202612160001", true);
    suspend("202612160002", false, "2026-12-16 23:00:00", "李四");
    suspend("202612170003", false, "2026-12-17 09:00:00", "李四");
    // The third bill shares its name with the second but is settled, so a list that ignored the
    // type would show one row too many.
    exec("update 消费主表 set 类型 = '外卖结账' where 流水号 = '202612170003'");
    Tguadan_chaxun list;
    list.show();
    EXPECT_EQ(list.PageControl1->currentIndex(), 0);
    EXPECT_EQ(list.DateTimePicker1->date(), QDate(2026, 12, 17));
    EXPECT_FALSE(list.Button3->isVisible());

    // Nothing has been queried yet, so there is no row to settle and the window asks for one.
    list.Button2Click();
    EXPECT_EQ(dialogs.lastText(), "请选择一个挂单号！！");
    list.Button1Click();
    EXPECT_EQ(list.ADOQuery1.RecordCount(), 2);
    list.CheckBox1->setChecked(true);
    // The quotes must be taken as part of the name. Pasted into the statement they would make the
    // condition true for all rows, and the list would show bills instead of none.
    list.Edit1->setText("李四' or '1' = '1");
    list.Button1Click();
    EXPECT_EQ(list.ADOQuery1.RecordCount(), 0);
    list.Edit1->setText("李四");
    list.Button1Click();
    ASSERT_EQ(list.ADOQuery1.RecordCount(), 1);

    // The whole "to" day counts, its 23:00 included.
    list.DateTimePicker1->setDate(QDate(2026, 12, 16));
    list.DateTimePicker2->setDate(QDate(2026, 12, 16));
    list.Button5Click();
    EXPECT_EQ(list.ADOQuery2.RecordCount(), 2);
    // The footer sums the two bills found, 300 + 100 = 400.
    EXPECT_EQ(list.DBGridEh2->footerText(1), "400");
    // The 17th has just the settled bill, so the search by days leaves settled bills out as well.
    list.DateTimePicker1->setDate(QDate(2026, 12, 17));
    list.DateTimePicker2->setDate(QDate(2026, 12, 17));
    list.Button5Click();
    EXPECT_EQ(list.ADOQuery2.RecordCount(), 0);

    // Nothing is typed into the window: the amount it opens with is enough to settle the takeout
    // bill of 100.
    scripts.expect<Tguadan_jiezhang>([](Tguadan_jiezhang* w) {
        EXPECT_EQ(w->BillNo, "202612160002");
        w->Button1Click();
    });
    // The name filter is still on, so the first row is bill 202612160002.
    list.DBGridEh1->setCurrentIndex(list.DBGridEh1->model()->index(0, 0));
    list.Button2Click();
    EXPECT_TRUE(scripts.allUsed());
    // No query is started by the test here; the list reloads itself once the settling window has
    // closed.
    EXPECT_EQ(list.ADOQuery1.RecordCount(), 0);  // settled: no longer suspended
    EXPECT_EQ(bill("流水号 = '202612160002'").value("类型").toString(), "外卖结账");
}

// Runs each test above on both engines and puts the engine's name into the test name, so a failure
// shows which database it belongs to.
INSTANTIATE_TEST_SUITE_P(Engines, SuspendedBills, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
