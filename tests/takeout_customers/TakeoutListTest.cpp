// The takeout list, the single and batch payments and the deletion log: filters and colours,
// tenders, two workstations paying the same orders, deletion rights and log numbers.
#include "MemberCards.h"
#include "TakeoutFixture.h"
#include "TakeoutPayments.h"

#include <QCheckBox>
#include <QColor>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

using namespace testing_support;

namespace {

// Drives the windows by calling their handlers directly, then checks both what the window shows
// and what the database holds.
class TakeoutList : public TakeoutFixture {
protected:
    // Orders must be written before this call to be listed. A window that is already visible gets
    // no new show event, so tests hide the list before they show it again.
    void showList() {
        list->show();  // runs FormShow: today's orders
    }
    // Moves the grid's current row, which decides the order that the payment and deletion buttons
    // act on.
    void select(int row) { list->DBGridEh1->setCurrentIndex(list->DBGridEh1->model()->index(row, 0)); }
    QString paidFlag(const QString& no) {
        return db().Scalar("select 交款完毕 from 消费主表 where 流水号 = :n", {{"n", no}}).toBool() ? "paid" : "open";
    }
    // `col` becomes part of the SQL text and only the order number is bound, so pass a plain
    // column name.
    QString column(const QString& col, const QString& no) {
        return Clock::asText(db().Scalar("select " + col + " from 消费主表 where 流水号 = :n", {{"n", no}})).toString();
    }
    QString moneyOf(const QString& col, const QString& no) {
        return Currency::fromVariant(db().Scalar("select " + col + " from 消费主表 where 流水号 = :n", {{"n", no}}))
            .toString();
    }
};

TEST_P(TakeoutList, TodayAndRangeWithColours) {
    addOrder("201006010001", "30", false);
    addOrder("201006010002", "12", true);
    addOrder("201005310001", "8", false, QDate(2010, 5, 31));
    // Dated today but with a 手牌号, so it must stay out of the list: today shows 2 orders and the
    // range 3, never counting this one.
    db().Execute("insert into 消费主表 (流水号, 类型, 手牌号, 结帐日期) values ('201006010003', '外卖未收', 'A1', :d)",
                 {{"d", Clock::today()}});
    showList();
    EXPECT_TRUE(list->RadioButton1->isChecked());
    EXPECT_EQ(list->dp1->date(), Clock::today());
    ASSERT_EQ(list->ADOQuery1.RecordCount(), 2);
    auto colour = [&](int row) {
        return list->DBGridEh1->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>();
    };
    // Row 0 is the open order and row 1 the paid one, so the two colours tell these states apart.
    EXPECT_EQ(colour(0), QColor(166, 202, 240));
    EXPECT_EQ(colour(1), QColor(255, 255, 170));
    select(0);
    // The order's single 米饭 line, loaded because the current row changed.
    EXPECT_EQ(list->ADOQuery2.RecordCount(), 1);
    list->RadioButton2->setChecked(true);
    list->dp1->setDate(QDate(2010, 5, 31));
    // The new range takes effect with this call. From 31 May it adds the order of that day to
    // today's two.
    list->Button6Click();
    EXPECT_EQ(list->ADOQuery1.RecordCount(), 3);
    // Drops the range and goes back to today's orders, resetting the radio button as well.
    list->shuaxinmain();
    EXPECT_EQ(list->ADOQuery1.RecordCount(), 2);
    EXPECT_TRUE(list->RadioButton1->isChecked());
    list->hide();
}

TEST_P(TakeoutList, SinglePaymentTable) {
    db().Execute("insert into 会员卡表 (卡号, 姓名, 储值金额) values ('K1', '王五', 50)");
    // The card's id serves as the orders' 客户自动编号, which is how a stored value payment finds the
    // card to charge.
    const qint64 card = db().Scalar("select id from 会员卡表 where 卡号 = 'K1'").toLongLong();
    // The cases run in this order on one card. It starts with 50, the first stored value payment
    // takes 30 and leaves 20, and so the last case, asking for 30 again, is refused. Moving a case
    // changes these results.
    struct Case {
        const char* label;
        bool onAccount;
        // A blank box counts as nothing: 20 + 10 with an empty last box makes up the 30 due. The
        // negative case also adds up to 30 (40 − 10) and is still refused, so the sum alone does
        // not decide.
        QStringList tenders;  // 现金, 代金卷, 储值支付, 信用卡, 支票支付
        QString message;
        const char* kind;  // 类型 after
    } cases[] = {
        {"cash and credit card", false, {"20", "0", "0", "10", ""}, "收取完毕！！", "外卖结账"},
        {"one cent short", false, {"29.99", "0", "0", "0", "0"}, "联合结账金额与应付金额不等", "外卖未收"},
        {"on account", true, {"0", "0", "0", "0", "0"}, "收取完毕！！", "外卖挂单"},
        {"negative tender", false, {"40", "-10", "0", "0", "0"}, MemberCards::amountError("-10"), "外卖未收"},
        {"stored value", false, {"0", "0", "30", "0", "0"}, "收取完毕！！", "外卖结账"},
        {"stored value beyond the card", false, {"0", "0", "30", "0", "0"}, kCardShort, "外卖未收"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Pads the counter to four digits, so the first case gets 201006010001. The checks after
        // the loop name orders by these numbers.
        const QString no = QStringLiteral("20100601%1").arg(++n, 4, 10, QChar('0'));
        addOrder(no, "30", false, Clock::today(), "人民路1号", card);
        showList();
        // Orders of earlier cases stay in the list, paid or not, and the new one is the last row.
        select(list->ADOQuery1.RecordCount() - 1);
        // Otherwise lastText could still hold the message of the previous case.
        dialogs.clear();
        // The payment window opens without blocking, so the test fills it in directly and needs no
        // modal script.
        list->Button3Click();
        ASSERT_TRUE(pay->isVisible()) << c.label;
        EXPECT_EQ(pay->Edit3->text(), "30");
        EXPECT_TRUE(pay->Edit3->isReadOnly());
        EXPECT_EQ(pay->Edit2->text(), QString::number(card)) << "客户编号 as the order entry showed it";
        (c.onAccount ? pay->RadioButton1 : pay->RadioButton2)->setChecked(true);
        // Same order as the tenders of a case; the two are matched by index.
        QLineEdit* boxes[] = {pay->Edit4, pay->Edit5, pay->Edit6, pay->Edit7, pay->Edit8};
        for (int i = 0; i < 5; ++i) boxes[i]->setText(c.tenders[i]);
        pay->Button1Click();
        EXPECT_EQ(dialogs.lastText(), c.message) << c.label;
        EXPECT_EQ(column("类型", no), QString::fromUtf8(c.kind)) << c.label;
        pay->hide();
        list->hide();
    }
    EXPECT_EQ(moneyOf("现金收取", "201006010001"), "20");
    EXPECT_EQ(moneyOf("信用卡收取", "201006010001"), "10");
    EXPECT_EQ(moneyOf("实收", "201006010001"), "30");
    EXPECT_EQ(column("交班完毕", "201006010001"), "否");
    // Putting an order on account closes it as well: the flag says paid although 实收 is 0.
    EXPECT_EQ(paidFlag("201006010003"), "paid");
    EXPECT_EQ(moneyOf("实收", "201006010003"), "0");
    EXPECT_EQ(moneyOf("会员卡收取", "201006010005"), "30");
    EXPECT_EQ(column("会员卡号", "201006010005"), "K1");
    // 50 − 30 = 20. The refused last case took nothing from the card.
    EXPECT_EQ(money("select 储值金额 from 会员卡表 where 卡号 = 'K1'"), "20");
    EXPECT_EQ(paidFlag("201006010006"), "open");

    // A paid order is not paid again; no order at all is named.
    showList();
    select(0);
    list->Button3Click();
    EXPECT_EQ(dialogs.lastText(), "已经收款完毕，不能再收款了");
    db().Execute("delete from 消费主表");
    // Reloads the list, now empty, so that no order is current when the payment button is pressed.
    list->Button6Click();
    list->Button3Click();
    EXPECT_EQ(dialogs.lastText(), "请先选择订餐单据！！");
}

// Each payment carries the amount its workstation was shown. It goes through only if the order is
// still open and 应收 still equals that amount; otherwise the result is Changed and the order stays
// as it was.
TEST_P(TakeoutList, TwoWorkstationsPayTheSameOrders) {
    const QStringList nos{"201006010001", "201006010002", "201006010003", "201006010004"};
    addOrder(nos[0], "10");
    addOrder(nos[1], "12.5");
    addOrder(nos[2], "7");
    addOrder(nos[3], "5");
    auto other = secondWorkstation();

    // One order, paid on both workstations from what each was shown.
    EXPECT_EQ(PayTakeoutOrder(db(), nos[0], Currency(10), {Currency(10), {}, {}, {}, {}}), TakeoutPayResult::Paid);
    EXPECT_EQ(PayTakeoutOrder(*other, nos[0], Currency(10), {Currency(10), {}, {}, {}, {}}), TakeoutPayResult::Changed);
    // Shown 12 while 12.5 is due, so nothing is written and the order is still open for the next
    // step.
    EXPECT_EQ(PutTakeoutOrderOnAccount(*other, nos[1], Currency(12)), TakeoutPayResult::Changed);  // 应收 differs

    // The single payment window open on an order the other workstation pays meanwhile.
    showList();
    // The first order is paid but still listed, which makes the second one row 1.
    select(1);
    list->Button3Click();
    ASSERT_EQ(pay->BillNo, nos[1]);
    // An empty result means that no order was skipped.
    EXPECT_TRUE(PayTakeoutBatch(*other, {{nos[1], Currency::fromString("12.5")}}).isEmpty());
    pay->Edit4->setText("12.5");
    // The amount entered is right, but the order was paid after the window opened. The window
    // stays up with the message instead of closing as if it had paid.
    pay->Button1Click();
    EXPECT_EQ(dialogs.lastText(), kOrderChanged);
    EXPECT_TRUE(pay->isVisible());
    pay->hide();
    list->hide();

    // Two batches over the same orders: the second pays only what the first left.
    EXPECT_TRUE(PayTakeoutBatch(db(), {{nos[2], Currency(7)}}).isEmpty());
    // Returns the numbers it did not pay, in the order given. The two orders already paid do not
    // hold back the third, which is paid in the same call.
    EXPECT_EQ(
        PayTakeoutBatch(*other, {{nos[1], Currency::fromString("12.5")}, {nos[2], Currency(7)}, {nos[3], Currency(5)}}),
        QStringList({nos[1], nos[2]}));
    EXPECT_EQ(moneyOf("现金收取", nos[3]), "5");
    EXPECT_EQ(moneyOf("实收", nos[3]), "5");
    EXPECT_EQ(column("类型", nos[3]), "外卖结账");
    // The engines write booleans differently, so the literal comes from the dialect.
    EXPECT_EQ(count("消费主表", "交款完毕 = " + db().dialect().boolLiteral(false)), 0);
}

TEST_P(TakeoutList, BatchWindowCountsTicksAndPays) {
    addOrder("201006010001", "10", false, Clock::today(), "人民路1号");
    addOrder("201006010002", "12.5", false, Clock::today(), "人民路2号");
    addOrder("201006010003", "7", false, Clock::today(), "人民路3号");
    // Delivered two days later, so the date filter hides it until the address filter is used
    // instead.
    addOrder("201006010004", "9", false, QDate(2010, 6, 3), "解放路_1号");
    showList();
    // Registered before Button4Click, which opens the window modally and returns only after this
    // function has run. An ASSERT in here leaves just this function; the checks after the click
    // still run.
    scripts.expect<TFshoukuan_chengpi>([&](TFshoukuan_chengpi* w) {
        EXPECT_EQ(w->Label1->text(), "共0份订单，总金额：0元");
        EXPECT_TRUE(w->CheckBox1->isChecked());
        w->Button1Click();
        ASSERT_EQ(w->ListView1->topLevelItemCount(), 3);  // delivered today
        w->CheckBox3->setChecked(true);
        // setChecked does not emit clicked, so the handler is called by hand. It ticks every row:
        // 10 + 12.5 + 7 = 29.5.
        w->CheckBox3Click();
        EXPECT_EQ(w->Label1->text(), "共3份订单，总金额：29.5元");
        // The label follows the tick without a handler call: 29.5 − 7 = 22.5.
        w->ListView1->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(w->Label1->text(), "共2份订单，总金额：22.5元");
        w->Button2Click();
        EXPECT_EQ(dialogs.lastText(), "成批收款完毕");
        // Paying reloads the list, and only the unticked order is still open.
        EXPECT_EQ(w->ListView1->topLevelItemCount(), 1);
        w->CheckBox1->setChecked(false);
        w->CheckBox2->setChecked(true);
        w->Edit1->setText("_1");  // a literal underscore
        w->Button1Click();
        ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
        EXPECT_EQ(w->ListView1->topLevelItem(0)->text(0), "201006010004");
        w->Button2Click();  // nothing ticked
        EXPECT_EQ(dialogs.lastText(), "成批收款完毕");
    });
    list->Button4Click();
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_EQ(paidFlag("201006010001"), "paid");
    EXPECT_EQ(paidFlag("201006010002"), "paid");
    EXPECT_EQ(paidFlag("201006010003"), "open");
    // It was listed but not ticked when Button2Click ran, so the closing message came without a
    // payment.
    EXPECT_EQ(paidFlag("201006010004"), "open");
    list->hide();
}

// Deletes a paid and an unpaid order by their different routes, then makes a third deletion fail,
// so the log must hold exactly two entries.
TEST_P(TakeoutList, DeletionRightsAndLog) {
    addOrder("201006010001", "10", true);
    addOrder("201006010002", "20", false);
    addOrder("201006010003", "30", false);
    // Replaces one character in place; the string keeps its 34 positions, so the other rights stay
    // granted.
    Rights[1] = QString(34, u'1').replace(4, 1, "0");  // no 帐单删除
    showList();

    // A paid order needs the manager password; a wrong one stops silently.
    select(0);
    // Enters no password and just presses the second button. The order stays and no message
    // appears.
    scripts.expect<Tguadan_mima>([](Tguadan_mima* w) { w->Button2Click(); });
    dialogs.clear();
    list->Button2Click();
    EXPECT_TRUE(dialogs.entries().empty());
    EXPECT_EQ(count("消费主表"), 3);
    scripts.expect<Tguadan_mima>([](Tguadan_mima* w) {
        w->Edit2->setText("540618");
        w->Button1Click();
    });
    list->Button2Click();
    // A correct password does not replace the confirmation. The recorder accepts a question unless
    // told otherwise, so this order is deleted.
    EXPECT_EQ(dialogs.lastText(), "确实要删除该外卖订单吗？");
    EXPECT_TRUE(scripts.allUsed());

    // An unpaid order needs the confirmation only; Cancel keeps it.
    select(0);
    // Applies to the next question only: the first click keeps the order, and the second, with no
    // new answer set, deletes it.
    dialogs.answer(false);
    list->Button2Click();
    EXPECT_EQ(count("消费主表"), 2);
    list->Button2Click();
    EXPECT_EQ(count("消费主表"), 1);
    EXPECT_EQ(list->ADOQuery1.RecordCount(), 1);

    // Each deletion has its own number, carried by its lines.
    EXPECT_EQ(count("订单删除主表"), 2);
    EXPECT_EQ(count("订单删除明细表"), 2);
    EXPECT_EQ(db().Scalar("select count(distinct 删除编号) from 订单删除主表").toInt(), 2);
    // Matches each logged line to the header with the same 流水号, so a line carrying another
    // deletion's number would lower the count.
    EXPECT_EQ(
        count("订单删除明细表 d", "d.删除编号 = (select m.删除编号 from 订单删除主表 m where m.流水号 = d.流水号)"), 2);
    // The number equals the row's own id, and the time is that of the held clock.
    EXPECT_EQ(count("订单删除主表", "删除编号 = id and 删除时间 = '2010-06-01 10:00:00'"), 2);
    EXPECT_EQ(count("消费详细"), 1);

    // A failure part-way leaves the order and no log rows.
    createFailingTrigger(db(), "no_log", "before insert", "订单删除明细表", "", "日志表已满");
    // The trigger rejects the logged lines, so the deletion breaks off after it has begun.
    select(0);
    list->Button2Click();
    EXPECT_TRUE(dialogs.lastText().contains("日志表已满"));
    EXPECT_EQ(count("消费主表"), 1);
    // Still two: the log header and the order's removal stand or fall together with the logged
    // lines.
    EXPECT_EQ(count("订单删除主表"), 2);
    dropFailingTrigger(db(), "no_log", "订单删除明细表");

    // The log window shows today's deletions.
    log->show();
    EXPECT_EQ(log->ADOQuery1.RecordCount(), 2);
    EXPECT_EQ(log->ADOQuery3.RecordCount(), 2);
    EXPECT_EQ(log->ADOQuery2.RecordCount(), 1);
    // Both ends move to the day after the held date, when nothing was deleted.
    log->dp1->setDate(QDate(2010, 6, 2));
    log->dp2->setDate(QDate(2010, 6, 2));
    log->Button1Click();
    EXPECT_EQ(log->ADOQuery1.RecordCount(), 0);
    log->hide();

    db().Execute("delete from 消费主表");
    list->Button6Click();
    list->Button2Click();
    EXPECT_EQ(dialogs.lastText(), "请先选择订餐单据！！");
    list->hide();
}

// gtest runs no TEST_P test of a suite that is never instantiated, so removing this line silently
// drops the tests above.
TAKEOUT_ENGINES(TakeoutList);

}  // namespace
