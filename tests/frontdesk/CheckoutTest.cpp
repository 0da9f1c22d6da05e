// The checkout window: settling a tag group in cash or by card, suspending and giving free,
// and what a failure leaves behind.
#include "SettleFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// On the embedded SQLite files and on the network edition's PostgreSQL server.
class Checkout : public SettleFixture {
protected:
    // The figures for B1 further down, such as its due of 30, rest on this count.
    Checkout() { b1Beers = 3; }
    // C1 is an extra free tag with no lines, so tests can build a bill of their own size on it
    // without disturbing the groups A1 and B1.
    void seed() override {
        SettleFixture::seed();
        exec("insert into 手牌表 (手牌号, 使用状态, 主牌, 进店时间, 人数, 押金) values ('C1', '空闲', '', null, 0, 0)");
    }
    // The caller owns the window; it is destroyed when the pointer goes out of scope or is given
    // another window.
    std::unique_ptr<Tjiezhang> open(const QString& tagNo) { return openCheckout(tagNo); }
};

TEST_P(Checkout, CashSettlementWritesTheBillFreesTheGroupAndNumbersCountUp) {
    auto w = open("A2");  // any tag of the group settles the whole group
    EXPECT_EQ(w->MainTag, "A1");
    EXPECT_EQ(w->Edit6->text(), "66");
    EXPECT_EQ(w->Edit15->text(), "20");
    EXPECT_EQ(w->Edit10->text(), "46");  // due less the deposit
    EXPECT_EQ(w->Edit11->text(), "46");
    w->Edit11->setText("50");
    // Change is what was handed over less what is due: 50 - 46 = 4.
    EXPECT_EQ(w->Label12->text(), "4");
    w->Edit14->setText("散客");
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("结帐完毕！！")) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(w->ModalResult, mrOk);

    TADOQuery q(&dm.ADOConnection1);
    q.setSQL("select * from 消费主表");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    auto f = [&](const char* c) { return q.FieldByName(QString::fromUtf8(c)); };
    // The number is the day followed by a four-digit count, here 20261217 and 0001; 总流水号 is a
    // separate plain count.
    EXPECT_EQ(f("流水号").AsString(), "202612170001");
    EXPECT_EQ(f("总流水号").AsInteger(), 1);
    EXPECT_EQ(f("类型").AsString(), "堂食结账");
    EXPECT_EQ(f("会员姓名").AsString(), "散客");
    // 10 stands for the full price; a rate of 8 would take a fifth off the lines that allow a
    // discount.
    EXPECT_EQ(f("打折比率").AsString(), "10");
    EXPECT_EQ(f("消费金额").AsString(), "66");
    EXPECT_EQ(f("应收").AsString(), "66");
    // The deposit counts as received: 46 in cash + 20 = 66. 收现金 and 找零 keep what passed over the
    // counter, and 50 - 4 gives the same 46.
    EXPECT_EQ(f("实收").AsString(), "66");
    EXPECT_EQ(f("现金收取").AsString(), "46");
    EXPECT_EQ(f("收现金").AsString(), "50");
    EXPECT_EQ(f("找零").AsString(), "4");
    EXPECT_TRUE(f("会员卡收取").IsNull());
    EXPECT_EQ(f("押金").AsString(), "20");
    EXPECT_EQ(f("年份").AsInteger(), 2026);
    // The 挂单 columns are for suspended bills; a settled one fills 年份 and leaves these null.
    EXPECT_TRUE(f("挂单年份").IsNull());
    // The bill records the tag the window was opened with, not the main tag A1.
    EXPECT_EQ(f("手牌号").AsString(), "A2");
    EXPECT_EQ(f("进店时间").AsString(), "2026-12-17 18:00:00");
    EXPECT_EQ(f("结帐日期").AsDateTime(),
              QDateTime(QDate(2026, 12, 17), QTime(0, 0)));  // the day only, on both engines
    EXPECT_TRUE(f("交款完毕").AsBoolean());
    EXPECT_EQ(f("交班完毕").AsString(), "否");

    EXPECT_EQ(scalar("select count(*) from 消费详细 where 流水号 = '202612170001' and 总流水号 = 1").toInt(), 2);
    // Each copied line keeps the tag and the time it was ordered with, not those of the bill.
    EXPECT_EQ(scalar("select 手牌号 from 消费详细 where 消费项目 = '啤酒'").toString(), "A2");
    EXPECT_EQ(scalar("select 消费日期 from 消费详细 where 消费项目 = '啤酒'").toString(), "2026-12-17 18:10:00");
    EXPECT_EQ(scalar("select count(*) from 店内消费记录 where 主牌 = 'A1'").toInt(), 0);
    for (const QString t : {"A1", "A2"}) {
        EXPECT_EQ(tag(t, "使用状态"), "空闲");
        EXPECT_EQ(tag(t, "主牌"), "");
        EXPECT_EQ(tag(t, "押金"), "0");
    }
    EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '宫保鸡丁'"), "10");  // mode 点单: stock left alone

    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].lines.size(), 2);
    EXPECT_EQ(printed[0].texts.runningNumber, "1");
    // The slip shows the 50 handed over, not the 46 kept.
    EXPECT_EQ(printed[0].texts.cash, "50");
    EXPECT_EQ(printed[0].texts.cardPayment, "0");
    EXPECT_EQ(printed[0].variables.value("日流水号").toString(), "202612170001");

    // A second bill on the same day must raise both numbers by one.
    auto next = open("B1");
    next->Button1Click();
    EXPECT_EQ(scalar("select max(流水号) from 消费主表").toString(), "202612170002");
    EXPECT_EQ(scalar("select max(总流水号) from 消费主表").toInt(), 2);
}

// The lines are copied, deleted and their tags freed by set-based statements: a settle sends
// the same statements for 5 lines as for 50, and writes every line as it was ordered.
TEST_P(Checkout, ASettlesStatementsDoNotGrowWithItsLines) {
    qint64 cost[2] = {0, 0};
    int round = 0;
    for (int lines : {5, 50}) {
        // The settle at the end of a round frees C1, so it has to be occupied again before the
        // next one.
        exec("update 手牌表 set 使用状态 = '占用', 主牌 = 'C1', 进店时间 = '2026-12-17 19:00:00' where 手牌号 = 'C1'");
        for (int i = 0; i < lines; ++i) line("C1", "C1", QString("菜%1").arg(i), 3, 2, i % 2 ? "是" : "否");
        auto w = open("C1");
        // Counted only after the window is open, so that loading the lines is left out and the
        // click alone is measured.
        const qint64 before = dm.ADOConnection1.StatementCount();
        w->Button1Click();
        cost[round++] = dm.ADOConnection1.StatementCount() - before;
        ASSERT_EQ(w->ModalResult, mrOk) << dialogs.texts().join('|').toStdString();
        const QVariantHash bill{{"n", scalar("select max(流水号) from 消费主表")}};
        EXPECT_EQ(scalar("select count(*) from 消费详细 where 流水号 = :n", bill).toInt(), lines);
        // Each line is 3 × 2 = 6, so the bills come to 30 and 300.
        EXPECT_EQ(money("select sum(金额) from 消费详细 where 流水号 = :n", bill), QString::number(6 * lines));
        TADOQuery q(&dm.ADOConnection1);
        q.setSQL("select * from 消费详细 where 流水号 = :n and 消费项目 = '菜3'");
        q.ParamByName("n") = bill.value("n");
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        // round has already been raised, so it equals the number of bills settled so far: 1, then
        // 2.
        EXPECT_EQ(q.FieldByName("总流水号").AsInteger(), round);
        EXPECT_EQ(q.FieldByName("手牌号").AsString(), "C1");
        EXPECT_EQ(q.FieldByName("单价").AsString(), "3");
        EXPECT_EQ(q.FieldByName("消费数量").AsString(), "2");
        EXPECT_EQ(q.FieldByName("参与打折").AsString(), "是");
        EXPECT_EQ(q.FieldByName("退菜").AsString(), "否");
        EXPECT_EQ(q.FieldByName("技师").AsString(), "");
        EXPECT_EQ(q.FieldByName("消费日期").AsString(), "2026-12-17 18:10:00");
        EXPECT_EQ(scalar("select count(*) from 店内消费记录 where 主牌 = 'C1'").toInt(), 0);
        EXPECT_EQ(tag("C1", "使用状态"), "空闲");
    }
    EXPECT_EQ(cost[0], cost[1]);
}

// With the stock taken down at the checkout, the stock rule too costs the same for 5 lines as
// for 50, and every line's item goes down.
TEST_P(Checkout, StockAtTheCheckoutDoesNotGrowWithTheLines) {
    exec("update 库存减少模式 set 模式 = '结帐'");
    // Every dish gets an item with 10 in stock, enough for the 4 sold at most, so the low-stock
    // refusal does not get in the way.
    for (int i = 0; i < 50; ++i) exec(QString("insert into 服务项目 (项目名称, 当前库存) values ('菜%1', 10)").arg(i));
    qint64 cost[2] = {0, 0};
    int round = 0;
    for (int lines : {5, 50}) {
        exec("update 手牌表 set 使用状态 = '占用', 主牌 = 'C1', 进店时间 = '2026-12-17 19:00:00' where 手牌号 = 'C1'");
        for (int i = 0; i < lines; ++i) line("C1", "C1", QString("菜%1").arg(i), 3, 2, "否");
        auto w = open("C1");
        const qint64 before = dm.ADOConnection1.StatementCount();
        w->Button1Click();
        cost[round++] = dm.ADOConnection1.StatementCount() - before;
        ASSERT_EQ(w->ModalResult, mrOk) << dialogs.texts().join('|').toStdString();
    }
    EXPECT_EQ(cost[0], cost[1]);
    // 菜0 to 菜4 were sold in both bills, 菜5 to 菜49 in the second only: 2 each time.
    EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '菜0'"), "6");
    EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '菜49'"), "8");
}

TEST_P(Checkout, TheOrderingWindowsOpenerShowsTheWindowModallyAndFreesIt) {
    // A QPointer turns null when its object is deleted, which is how the test sees that the opener
    // freed the window.
    QPointer<Tjiezhang> shown;
    // The script has to be registered first: the opener shows the window modally and does not
    // return until it is closed.
    scripts.expect<Tjiezhang>([&](Tjiezhang* w) {
        shown = w;
        EXPECT_EQ(jiezhang, w);
        EXPECT_EQ(w->Label11->text(), "顾客支付");
        w->Edit11->setText("30");
        w->Button1Click();
    });
    OpenCheckoutFromOrdering("B1", "B1");
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_TRUE(shown.isNull());
    // The global must be reset along with the window, or it would point to a deleted object.
    EXPECT_EQ(jiezhang, nullptr);
    EXPECT_EQ(tag("B1", "使用状态"), "空闲");
}

TEST_P(Checkout, CardPaymentWithTheMemberRateChargesTheCardInsideTheTransaction) {
    // The deposit leaves 55 - 20 = 35 to pay, so a balance of 20 is 15 short and the window itself
    // refuses.
    exec("update 会员卡表 set 储值金额 = 20");
    auto w = open("A1");
    payWithCard(*w, "8888");
    EXPECT_FALSE(w->Edit1->isEnabled());
    EXPECT_EQ(w->Label11->text(), "储值支付");
    EXPECT_EQ(w->Edit4->text(), "8");
    // Only the 56 of lines open to discount are reduced: 56 × 0.2 = 11.2.
    EXPECT_EQ(w->Edit7->text(), "11.2");
    EXPECT_EQ(w->Edit9->text(), "55");   // 44.8 + 10, rounded
    EXPECT_EQ(w->Edit11->text(), "20");  // the balance, short of 35
    EXPECT_EQ(w->Label12->text(), "-15");
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("卡内余额不足，请使用联合结帐方式！！"));
    EXPECT_EQ(count("消费主表"), 0);

    // Looked up again with enough balance; another workstation then spends it first.
    exec("update 会员卡表 set 储值金额 = 500");
    w = open("A1");
    payWithCard(*w, "8888");
    // The window still holds the 500 it looked up, so the refusal must come from checking the card
    // in the database while settling.
    exec("update 会员卡表 set 储值金额 = 10");
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("会员卡余额不足或该卡已不存在，不能结帐，请重新查询会员卡！！"));
    EXPECT_EQ(count("消费主表"), 0);
    EXPECT_EQ(count("店内消费记录"), 3);
    // The refused settle took nothing from the card and left all open lines in place.
    EXPECT_EQ(money("select 储值金额 from 会员卡表"), "10");

    exec("update 会员卡表 set 储值金额 = 500");
    // The same window can settle once the balance is there; a refusal does not use it up.
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("结帐完毕！！"));
    EXPECT_EQ(money("select 储值金额 from 会员卡表"), "465");  // 55 less the deposit of 20
    EXPECT_EQ(money("select 当前积分 from 会员卡表"), "35");
    EXPECT_EQ(scalar("select 最后消费时间 from 会员卡表").toString(), "2026-12-17");
    EXPECT_EQ(money("select 会员卡收取 from 消费主表"), "35");
    EXPECT_EQ(money("select 现金收取 from 消费主表"), "0");
    // The four columns are joined without separators: card number, name, level and the rate 8.
    EXPECT_EQ(scalar("select 会员卡号 || 会员姓名 || 会员级别 || 打折比率 from 消费主表").toString(), "8888王五金卡8");
    EXPECT_EQ(printed.back().texts.cardPayment, "35");
    EXPECT_EQ(printed.back().texts.cash, "0");
}

TEST_P(Checkout, ACardLookedUpThenUntickedPaysCashAndEarnsPointsOnTheDue) {
    auto w = open("B1");
    payWithCard(*w, "8888");
    // setChecked does not emit clicked, so the handler that a user's click would run is called by
    // hand.
    w->CheckBox1->setChecked(false);
    w->CheckBox1Click();
    EXPECT_EQ(w->Label11->text(), "现金支付");
    w->Edit11->setText("30");
    w->Button1Click();
    // Unticking changes how the bill is paid, not whose it is: the card stays on the bill and
    // earns 30 points, while its balance is not touched.
    EXPECT_EQ(scalar("select 会员卡号 from 消费主表").toString(), "8888");
    EXPECT_EQ(money("select 当前积分 from 会员卡表"), "30");
    EXPECT_EQ(money("select 储值金额 from 会员卡表"), "500");
}

// Ticking 会员消费 shows the member rows: the window grows by them, and the lines grid keeps
// its height; unticking gives the height back.
TEST_P(Checkout, TheMemberRowsGrowTheWindowNotShrinkTheLines) {
    auto w = open("A1");
    w->resize(w->width(), 560);
    // Lets the resize and the layout take effect before the heights are measured.
    QApplication::processEvents();
    const int window = w->height(), lines = w->DBGridEh1->height();
    w->CheckBox1->setChecked(true);
    w->CheckBox1Click();
    // Forces the pending layout now; otherwise the grid would still report its old height.
    w->layout()->activate();
    EXPECT_GT(w->height(), window + 40);
    EXPECT_GE(w->DBGridEh1->height(), lines);
    // The growth must not push the window, frame included, off the screen.
    EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry()));
    w->CheckBox1->setChecked(false);
    w->CheckBox1Click();
    w->layout()->activate();
    EXPECT_EQ(w->height(), window);
    EXPECT_EQ(w->DBGridEh1->height(), lines);
}

TEST_P(Checkout, UnknownCardStaysCashWithoutAMessage) {
    auto w = open("B1");
    payWithCard(*w, "1234");
    // The card field stays open for another number, since nothing was accepted.
    EXPECT_TRUE(w->Edit1->isEnabled());
    EXPECT_EQ(w->Label11->text(), "顾客支付");
    EXPECT_EQ(w->Edit11->text(), "30");
    EXPECT_TRUE(dialogs.entries().empty());
}

TEST_P(Checkout, AnErrorInTheMiddleLeavesNothingWritten) {
    // The trigger refuses the detail lines, so whatever the settle has written by then, the card
    // charge included, must be rolled back.
    createFailingTrigger(dm.ADOConnection1, "fail_detail", "before insert", "消费详细", "", "磁盘已满");
    auto w = open("A1");
    payWithCard(*w, "8888");
    w->Button1Click();
    // An ASSERT, because lastText() below needs at least one dialog.
    ASSERT_FALSE(dialogs.entries().empty());
    EXPECT_TRUE(dialogs.lastText().startsWith("结帐信息错误：")) << dialogs.lastText().toStdString();
    EXPECT_TRUE(dialogs.lastText().contains("磁盘已满"));
    EXPECT_TRUE(untouched());
    // No modal result means the window stays open and the user can try again.
    EXPECT_EQ(w->ModalResult, mrNone);
    EXPECT_TRUE(printed.empty());
}

TEST_P(Checkout, ALineAddedAfterTheWindowOpenedStaysOpenOnAnOccupiedTag) {
    auto w = open("A1");
    // Written straight to the table, as another workstation would, so the open window does not
    // know of it.
    line("A2", "A1", "宫保鸡丁", 28, 1, "是");
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("结帐完毕！！"));
    // The bill holds the two lines the window showed, for 66. The new line stays open, and A2 must
    // stay occupied or that line would belong to a free tag.
    EXPECT_EQ(count("消费详细"), 2);
    EXPECT_EQ(money("select 消费金额 from 消费主表"), "66");
    EXPECT_EQ(scalar("select count(*) from 店内消费记录 where 主牌 = 'A1'").toInt(), 1);
    EXPECT_EQ(tag("A2", "使用状态"), "占用");
    EXPECT_EQ(tag("A1", "押金"), "0");  // the deposit went into the settled bill
}

TEST_P(Checkout, ABillSettledOrMovedElsewhereMeanwhileIsRefused) {
    auto w = open("A1");
    // Frees the group as a settlement elsewhere does, while this window still shows it as open.
    exec("update 手牌表 set 使用状态 = '空闲', 主牌 = '' where 主牌 = 'A1'");
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("该帐单在结帐窗口打开后已被结帐或更改，请重新打开结帐窗口！！"));
    EXPECT_EQ(count("消费主表"), 0);

    // The tags are occupied again, but one line now belongs to B1. Checking only the tags would
    // let this through and bill the line to the wrong group, so the lines have to be compared too.
    exec("update 手牌表 set 使用状态 = '占用', 主牌 = 'A1' where 手牌号 in ('A1', 'A2')");
    exec("update 店内消费记录 set 主牌 = 'B1' where 消费项目 = '啤酒' and 手牌号 = 'A2'");  // split off meanwhile
    w->Button1Click();
    EXPECT_EQ(count("消费主表"), 0);
    EXPECT_EQ(count("消费详细"), 0);
    EXPECT_EQ(count("店内消费记录"), 3);
}

TEST_P(Checkout, APrinterFailingAfterCommitLeavesTheBillSettled) {
    printWorks = false;
    auto w = open("B1");
    w->Button1Click();
    // One attempt was made to print. The bill is committed by then, so the failure only adds a
    // message and the window still closes with mrOk.
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_EQ(count("消费主表"), 1);
    EXPECT_EQ(tag("B1", "使用状态"), "空闲");
    EXPECT_TRUE(dialogs.saw("结帐完毕！！"));
    EXPECT_TRUE(dialogs.saw("帐单已结帐，但打印失败，请在销售帐单查询中补偿打印！！"));
    EXPECT_EQ(w->ModalResult, mrOk);
}

TEST_P(Checkout, FreeAndSuspendNeedTheRightOrTheManagerPassword) {
    // replace(7, 2, ...) counts from 0, so it clears the eighth and ninth rights.
    Rights[1] = QString(34, u'1').replace(7, 2, "00");  // no 挂单 (8), no 免单 (9)
    auto w = open("A1");
    // The password window is modal, so its script must be queued before the click that opens it.
    // This one enters a wrong password and cancels, after which the tick has to be taken back.
    scripts.expect<Tguadan_mima>([](Tguadan_mima* m) {
        m->Edit2->setText("wrong");
        m->Button1Click();
        m->Button2Click();
    });
    w->CheckBox2->setChecked(true);
    w->CheckBox2Click();
    EXPECT_FALSE(w->CheckBox2->isChecked());
    EXPECT_TRUE(dialogs.saw("该操作员没有该权限"));

    scripts.expect<Tguadan_mima>([](Tguadan_mima* m) {
        m->Edit2->setText("540618");
        m->Button1Click();
    });
    w->CheckBox3->setChecked(true);
    w->CheckBox3Click();
    ASSERT_TRUE(w->CheckBox3->isChecked());
    // A free bill owes nothing, and the payment field is locked so that no cash can be entered.
    EXPECT_EQ(w->Edit10->text(), "0");
    EXPECT_FALSE(w->Edit11->isEnabled());
    w->Button1Click();
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_EQ(scalar("select 类型 from 消费主表").toString(), "堂食免单");
    EXPECT_EQ(money("select 实收 from 消费主表"), "0");
    EXPECT_EQ(money("select 现金收取 from 消费主表"), "0");
    EXPECT_EQ(tag("A1", "使用状态"), "空闲");
}

TEST_P(Checkout, ASuspendedBillOwesItsDueAndStillFreesTheTags) {
    auto w = open("B1");
    // Unticked first, to show that suspending ticks it again by itself.
    w->CheckBox4->setChecked(false);
    w->CheckBox2->setChecked(true);
    w->CheckBox2Click();
    EXPECT_TRUE(w->CheckBox4->isChecked());
    // The refusal covers one question only; the second click is confirmed.
    dialogs.answer(false);
    w->Button1Click();
    EXPECT_EQ(count("消费主表"), 0);  // confirmation cancelled
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("确实要挂帐吗？"));
    TADOQuery q(&dm.ADOConnection1);
    q.setSQL("select * from 消费主表");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("类型").AsString(), "堂食挂单");
    EXPECT_EQ(q.FieldByName("应收").AsString(), "30");
    // A suspended bill records what is owed and no receipt. Its date goes into the 挂单 columns, and
    // 年份 stays null, so it does not count as income of that year.
    EXPECT_EQ(q.FieldByName("实收").AsString(), "0");
    EXPECT_TRUE(q.FieldByName("现金收取").IsNull());
    EXPECT_TRUE(q.FieldByName("年份").IsNull());
    EXPECT_EQ(q.FieldByName("挂单年份").AsInteger(), 2026);
    EXPECT_EQ(q.FieldByName("挂单月份").AsInteger(), 12);
    EXPECT_EQ(tag("B1", "使用状态"), "空闲");
    EXPECT_EQ(scalar("select count(*) from 店内消费记录 where 主牌 = 'B1'").toInt(), 0);
}

TEST_P(Checkout, StockModeCheckoutRefusesLowStockThenDeductsEachLineOnce) {
    exec("update 库存减少模式 set 模式 = '结帐'");
    // The bill sells 2 of the dish, so a stock of 1 is too low.
    exec("update 服务项目 set 当前库存 = 1 where 项目名称 = '宫保鸡丁'");
    line("A1", "A1", "浴资", 38, 1, "否");  // a fee line is no stock and blocks nothing
    auto w = open("A1");
    // With the fee of 38 the due is 66 + 38 - 20 = 84, so 200 covers it and only the stock can
    // stop the settle.
    w->Edit11->setText("200");
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("库存数量过低，不能结帐"));
    EXPECT_EQ(count("消费主表"), 0);

    exec("update 服务项目 set 当前库存 = 10 where 项目名称 = '宫保鸡丁'");
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("结帐完毕！！"));
    // 10 - 2 = 8: the refused first attempt must have deducted nothing.
    EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '宫保鸡丁'"), "8");
    EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '啤酒'"), "4");
    // A name outside the item table would otherwise get a row with negative stock; a fee must not.
    EXPECT_EQ(scalar("select count(*) from 服务项目 where 项目名称 = '浴资'").toInt(), 0);
}

TEST_P(Checkout, AmountsThatAreNotNumbersWriteNothing) {
    auto w = open("A1");
    w->Edit8->setText("abc");
    EXPECT_EQ(w->Edit9->text(), "66");  // the amounts stay as they were
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("抹零请输入数字"));
    w->Edit8->setText("0");
    w->Edit11->setText("1,5");
    // A decimal comma is refused outright, not read as 1.5 or 15.
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("现金支付请输入数字"));
    EXPECT_TRUE(untouched());
}

TEST_P(Checkout, WriteOffAndOverallDiscountRecalculateTheDue) {
    auto w = open("A1");
    w->Edit8->setText("5.5");
    EXPECT_EQ(w->Edit9->text(), "60");  // 60.5 to even
    // The deposit comes off after rounding: 60 - 20 = 40.
    EXPECT_EQ(w->Edit11->text(), "40");
    w->ComboBox1->setCurrentText("9");
    w->Button3Click();
    EXPECT_TRUE(dialogs.saw("只有项目类型设置为参与打折的才可以打折"));
    // The rate of 9 takes a tenth off the 56 open to discount; the write-off of 5.5 entered before
    // stays in force.
    EXPECT_EQ(w->Edit7->text(), "5.6");
    EXPECT_EQ(w->Edit9->text(), "55");  // 66 - 5.6 - 5.5 = 54.9
    w->Button1Click();
    EXPECT_EQ(scalar("select 打折比率 from 消费主表").toString(), "9");
    EXPECT_EQ(money("select 抹零 from 消费主表"), "5.5");
}

// Runs each test of the fixture once per engine, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, Checkout, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
