// The shift hand-over: the sums by tender, the amount passed on, the confirmation under the
// hand-over lock, and what happens when bills arrive or another workstation hands over first.
#include "Openers.h"
#include "QueriesFixture.h"
#include "TakeoutPayments.h"
#include "UFjiaoban_guanli.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace testing_support;

namespace {

// Each case seeds bills through the inherited helpers, then drives the hand-over window or calls
// ShiftHandOver::Take and Confirm directly. The log-off hook is replaced by a counter, so a case
// can tell whether a confirmed hand-over logged the user off. The suite runs once per database
// engine.
class ShiftHandOverTest : public QueriesFixture {
protected:
    void SetUp() override {
        QueriesFixture::SetUp();
        previousLogOff = Open.logOff;
        // The lambda captures this fixture while Open outlives it, so TearDown has to put the
        // earlier hook back before the fixture is gone.
        Open.logOff = [this] { ++logOffs; };
    }
    void TearDown() override {
        Open.logOff = previousLogOff;
        QueriesFixture::TearDown();
    }
    // The window takes its sums and its period end as it is shown, so rows must be seeded and the
    // clock set before this call.
    std::unique_ptr<TFjiaoban_guanli> open() {
        auto w = std::unique_ptr<TFjiaoban_guanli>(TForm::Create<TFjiaoban_guanli>());
        w->Show();
        return w;
    }
    // The next window takes its period start from `at` and its carried balance from `passedOn`.
    // The date column gets the first ten characters, "2026-12-17" out of "2026-12-17 08:00:00".
    void previousHandOver(const QString& at, int passedOn) {
        insert("交班管理", {{"交班时间", at}, {"交接金额", passedOn}, {"交接员工", "李四"}, {"交班日期", at.left(10)}});
    }
    // The values shown: 当班时间, 前班结余, 现金收入, 挂帐金额, 储值卡收入, 代金卷收入, 信用卡收入, 营业款总额, 交接金额.
    static QStringList shown(const TFjiaoban_guanli& w) {
        QStringList out;
        for (const QLabel* l :
             {w.Label2, w.Label4, w.Label6, w.Label8, w.Label10, w.Label12, w.Label14, w.Label16, w.Label20})
            out << l->text();
        return out;
    }
    std::function<void()> previousLogOff;
    int logOffs = 0;
};

TEST_P(ShiftHandOverTest, SumsByTenderAndTheAmountPassedOn) {
    if (!ready()) return;
    struct Case {
        const char* label;
        std::function<void()> seed;
        const char *handedUp, *handedDown;
        QStringList expected;
    };
    // The period ends at the test clock's time. With no earlier hand-over it starts at the fixed
    // 2000-01-01 01:00:00.
    const QString now = " 至 2026-12-17 20:00:00";
    const Case cases[] = {
        {"the first hand-over", [] {}, "0", "0", {"2000-01-01 01:00:00" + now, "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"a suspended bill with a deposit",
         [&] {
             // The deposit is money received: 20 goes to cash and to the total, and only the
             // remaining 120 - 20 = 100 is shown as on account.
             master({{"流水号", "1"}, {"类型", "堂食挂单"}, {"应收", 120}, {"押金", 20}, {"现金收取", 0}});
         },
         "0",
         "0",
         {"2000-01-01 01:00:00" + now, "0", "20", "100", "0", "0", "0", "20", "20"}},
        {"a purchase paid 300",
         [&] {
             // A purchase is stored as negative cash, so it lowers the takings and may push the
             // amount passed on below zero.
             master({{"类型", "采购进货"}, {"结帐日期", "2026-12-17"}, {"现金收取", -300}});
         },
         "0",
         "0",
         {"2000-01-01 01:00:00" + now, "0", "-300", "0", "0", "0", "0", "-300", "-300"}},
        {"carried 50, takings 1000, 900 up and 100 down",
         [&] {
             // Cash is 590 plus the 10 deposit = 600. The total is 600 + 200 voucher + 200 credit
             // card = 1000; the 80 from the stored-value card is shown but left out, as no new
             // money came in. Passed on: 50 + 1000 - 900 + 100 = 250.
             previousHandOver("2026-12-17 08:00:00", 50);
             master({{"流水号", "1"}, {"类型", "堂食结账"}, {"现金收取", 590}, {"代金卷收取", 200}});
             master({{"流水号", "2"}, {"类型", "外卖结账"}, {"信用卡收取", 200}});
             // A card bill with a deposit and no cash column: the deposit is cash.
             master(
                 {{"流水号", "3"}, {"类型", "堂食结账"}, {"会员卡收取", 80}, {"押金", 10}, {"现金收取", QVariant()}});
             // This bill already belongs to an earlier hand-over, so its 999 must not appear in
             // any sum.
             master({{"流水号", "4"}, {"类型", "堂食结账"}, {"现金收取", 999}, {"交班完毕", "是"}});
         },
         "900",
         "100",
         {"2026-12-17 08:00:00" + now, "50", "600", "0", "80", "200", "200", "1000", "250"}},
    };
    for (const Case& c : cases) {
        // Both tables are emptied, since a hand-over left from the case before would change the
        // period start and the carried balance.
        exec("delete from 消费主表");
        exec("delete from 交班管理");
        c.seed();
        auto w = open();
        EXPECT_EQ(w->Edit1->text(), "0") << c.label;
        // Setting the text is enough to recompute the amount passed on; no button is pressed
        // before the labels are read.
        w->Edit1->setText(c.handedUp);
        w->Edit2->setText(c.handedDown);
        EXPECT_EQ(shown(*w), c.expected) << c.label;
    }
    // Clearing an edit or typing a non-number leaves the amount as it was.
    auto w = open();
    // The rows of the last case are still there, so the base is again 50 + 1000. With 800 handed
    // up the result becomes 50 + 1000 - 800 + 100 = 350.
    w->Edit1->setText("900");
    w->Edit2->setText("100");
    EXPECT_EQ(w->Label20->text(), "250");
    w->Edit1->clear();
    EXPECT_EQ(w->Label20->text(), "250");
    w->Edit1->setText("abc");
    EXPECT_EQ(w->Label20->text(), "250");
    w->Edit1->setText("800");
    EXPECT_EQ(w->Label20->text(), "350");
    // Bad input is passed over silently while typing; the messages come only on confirming.
    EXPECT_TRUE(dialogs.entries().empty());
}

TEST_P(ShiftHandOverTest, ConfirmingRecordsMarksTheCountedRowsAndLogsOff) {
    if (!ready()) return;
    previousHandOver("2026-12-17 08:00:00", 50);
    master({{"流水号", "1"}, {"类型", "堂食结账"}, {"现金收取", 1000}});
    detail({{"流水号", "1"}, {"消费项目", "宫保鸡丁"}, {"金额", 1000}});
    auto w = open();
    // The clock moves on five minutes after the window took its sums, so the record below can show
    // which of the two times was stored.
    Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(20, 5)));

    // Bad amounts: refused, nothing written.
    for (auto [up, down, message] : {std::tuple{"-1", "0", "上交营业款请输入数字"},
                                     {"x", "0", "上交营业款请输入数字"},
                                     {"900", "", "下放营业款请输入数字"}}) {
        w->Edit1->setText(up);
        w->Edit2->setText(down);
        w->Button1Click();
        EXPECT_EQ(dialogs.lastText(), message) << up << down;
    }
    // The one row is the seeded hand-over.
    EXPECT_EQ(scalar("select count(*) from 交班管理").toInt(), 1);

    // The slips preview in order.
    w->Edit1->setText("900");
    w->Edit2->setText("100");
    w->Button2Click();
    ASSERT_EQ(spooler.jobs().size(), 3u);
    EXPECT_DOUBLE_EQ(spooler.jobs()[0].report.widthMm, 146.3);
    EXPECT_EQ(spooler.jobs()[0].report.text("交接金额"), "250");
    EXPECT_EQ(spooler.jobs()[1].report.rowCount, 1);
    EXPECT_TRUE(spooler.jobs()[1].report.contains("1000"));
    EXPECT_EQ(spooler.jobs()[2].report.rowCount, 1);
    for (const auto& job : spooler.jobs()) EXPECT_EQ(job.output, PrintSpooler::Output::Preview);

    w->Button1Click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(logOffs, 1);
    TADOQuery r(&dm.ADOConnection1);
    // Newest first, so the record just written is read and not the seeded one.
    r.setSQL("select * from 交班管理 order by 编号 desc");
    r.Open();
    EXPECT_EQ(r.FieldByName("当班时间").AsString(), "2026-12-17 08:00:00 至 2026-12-17 20:00:00");
    EXPECT_EQ(r.FieldByName("交班时间").AsString(), "2026-12-17 20:00:00");  // when the window was shown
    EXPECT_EQ(r.FieldByName("交班日期").AsString().left(10), "2026-12-17");
    EXPECT_EQ(r.FieldByName("前班结余").AsString(), "50");
    EXPECT_EQ(r.FieldByName("现金收入").AsString(), "1000");
    EXPECT_EQ(r.FieldByName("营业款总额").AsString(), "1000");
    EXPECT_EQ(r.FieldByName("上交营业款").AsString(), "900");
    EXPECT_EQ(r.FieldByName("交接金额").AsString(), "250");
    EXPECT_EQ(r.FieldByName("交接员工").AsString(), "张三");
    EXPECT_EQ(scalar("select count(*) from 消费主表 where 交班完毕 = '是'").toInt(), 1);

    // The next shift starts where this one was shown, from the amount passed on; the history
    // lists the hand-over read-only.
    auto next = open();
    EXPECT_EQ(next->Label2->text(), "2026-12-17 20:00:00 至 2026-12-17 20:05:00");
    EXPECT_EQ(next->Label4->text(), "250");
    // The 1000 is gone from the new shift because its bill was marked, not because of its time.
    EXPECT_EQ(next->Label6->text(), "0");
    next->PageControl1->setCurrentIndex(3);
    next->Button6Click();
    EXPECT_EQ(next->ADOQuery3.RecordCount(), 1);
    EXPECT_FALSE(next->DBGridEh3->model()->flags(next->DBGridEh3->model()->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_P(ShiftHandOverTest, ABillSettledMeanwhileIsCountedBeforeItIsMarked) {
    if (!ready()) return;
    master({{"流水号", "1"}, {"现金收取", 100}});
    auto w = open();
    EXPECT_EQ(w->Label6->text(), "100");
    // The second connection plays another workstation. Its insert leaves 交班完毕 to the column
    // default, so the bill counts as not yet handed over.
    auto second = secondConnection();
    second->Execute("insert into 消费主表 (流水号, 现金收取) values ('2', 50)");
    w->Edit1->setText("10");
    // Confirming compares the sums on show with the current ones. They differ, 100 against 150, so
    // nothing is written or marked and the window takes the new sums.
    w->Button1Click();
    EXPECT_EQ(dialogs.lastText(), "交班数据已变化，请核对后重新确定交班");
    EXPECT_EQ(scalar("select count(*) from 交班管理").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from 消费主表 where 交班完毕 = '是'").toInt(), 0);
    EXPECT_EQ(w->Label6->text(), "150");
    EXPECT_EQ(w->Edit1->text(), "10");  // typed amounts kept
    EXPECT_EQ(w->Label20->text(), "140");
    // The sums on show now match the table, so the same click goes through and marks both bills.
    w->Button1Click();
    EXPECT_EQ(logOffs, 1);
    EXPECT_EQ(money("select 现金收入 from 交班管理"), "150");
    EXPECT_EQ(scalar("select count(*) from 消费主表 where 交班完毕 = '是'").toInt(), 2);
}

TEST_P(ShiftHandOverTest, TwoWorkstationsNeverCountARowTwice) {
    if (!ready()) return;
    master({{"流水号", "1"}, {"现金收取", 100}});
    auto second = secondConnection();
    // Does by hand what the window does between showing and confirming. The sums are taken first
    // because the period text is made from them.
    auto confirmation = [](TADOConnection& db) {
        ShiftHandOver::Confirmation c;
        c.shown = ShiftHandOver::Take(db);
        c.period = c.shown.period(Clock::now());
        c.shownAt = Clock::now();
        c.day = Clock::today();
        c.handler = "张三";
        return c;
    };
    // Both confirmations are taken before either is recorded, so both hold the same 100. The
    // second must come back as Changed; recording it too would make the sum below 200.
    const auto first = confirmation(dm.ADOConnection1);
    const auto other = confirmation(*second);
    EXPECT_EQ(ShiftHandOver::Confirm(dm.ADOConnection1, first), ShiftHandOver::Outcome::Recorded);
    EXPECT_EQ(ShiftHandOver::Confirm(*second, other), ShiftHandOver::Outcome::Changed);
    EXPECT_EQ(scalar("select count(*) from 交班管理").toInt(), 1);
    EXPECT_EQ(money("select sum(现金收入) from 交班管理"), "100");
}

// A takeout order paid on another workstation while the hand-over records itself (its insert
// made slow on the server, so the payment meets the hand-over half-way): the payment's cash is
// counted exactly once, by this hand-over or, as here, by the next one. On SQLite the payment
// waits for the hand-over's write lock.
TEST_P(ShiftHandOverTest, APaymentDuringAHandOverIsCountedOnce) {
    if (!ready()) return;
    const Currency due = Currency::fromString("10.02");
    master({{"流水号", "1"}, {"类型", "堂食结账"}, {"现金收取", 100}});
    master({{"流水号", "W1"}, {"类型", "外卖未收"}, {"应收", QVariant::fromValue(due)}, {"交款完毕", false}});
    ShiftHandOver::Confirmation c;
    // Taken while the takeout order is still unpaid, so the sums to confirm hold only the 100.
    c.shown = ShiftHandOver::Take(dm.ADOConnection1);
    c.period = c.shown.period(Clock::now());
    c.shownAt = Clock::now();
    c.day = Clock::today();
    c.handler = "张三";
    // A payment that does not go through is thrown as an error, so the case cannot pass without
    // having paid.
    auto pay = [due](TADOConnection& db) {
        TakeoutTenders cash;
        cash.cash = due;
        if (PayTakeoutOrder(db, "W1", due, cash) != TakeoutPayResult::Paid) throw DbError("not paid");
    };
    if (pg) {
        // The trigger has to exist before Confirm starts: its sleep holds the hand-over open after
        // the insert, which gives the payment a definite moment to arrive.
        createSleepTrigger(dm.ADOConnection1, "slow_hand_over", "after insert", "交班管理", 1);
        // Runs on its own connection and waits until the sleeping session is seen before paying.
        // It must be started before Confirm, which keeps this thread busy.
        Workstation other([&] { return pg->connect("other"); },
                          [&](TADOConnection& db) {
                              if (!waitForSleepingSession(db)) throw DbError("the hand-over never slept");
                              pay(db);
                          });
        EXPECT_EQ(ShiftHandOver::Confirm(dm.ADOConnection1, c), ShiftHandOver::Outcome::Recorded);
        EXPECT_EQ(other.join(), "");
        dropSleepTrigger(dm.ADOConnection1, "slow_hand_over", "交班管理");
    } else {
        EXPECT_EQ(ShiftHandOver::Confirm(dm.ADOConnection1, c), ShiftHandOver::Outcome::Recorded);
        pay(*secondConnection());
    }
    // The 100 stays in this record and the 10.02 is left unmarked for the next one, so no cash is
    // lost or counted twice.
    EXPECT_EQ(money("select 现金收入 from 交班管理"), "100");
    EXPECT_EQ(money("select 现金收取 from 消费主表 where 流水号 = 'W1'"), "10.02");
    EXPECT_EQ(scalar("select 交班完毕 from 消费主表 where 流水号 = 'W1'").toString(), "否");
    EXPECT_EQ(ShiftHandOver::Take(dm.ADOConnection1).sums.cash, due);  // the next shift's
}

INSTANTIATE_TEST_SUITE_P(Engines, ShiftHandOverTest, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return engineName(info.param); });

}  // namespace
