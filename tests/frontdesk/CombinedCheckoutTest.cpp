// The combined checkout: several tenders on the checkout's bill, what it writes, and what a
// refusal, a failure or a printer leaves behind.
#include "MemberCards.h"
#include "SettleBill.h"
#include "SettleFixture.h"
#include "Ulianhe_jiezhang.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace testing_support;

namespace {

// Plugs the real combined window into the checkout's opener, so a click on Button2 runs it and a
// scripted lambda plays the cashier. A script has to be queued before that click, because the
// window opens and closes inside the call.
class CombinedCheckout : public SettleFixture {
protected:
    void SetUp() override {
        SettleFixture::SetUp();
        // The opener is a static pointer shared by every Tjiezhang, so whatever is set here
        // outlives the test unless TearDown takes it back.
        Tjiezhang::OpenCombinedCheckout = OpenCombinedCheckoutFor;
        // Phone and address are globals too; the first test finds both of them in footer1 of the
        // printed bill.
        VenuePhone = "88886666";
        VenueAddress = "北街1号";
    }
    void TearDown() override {
        // Undone before the base teardown, so that a later fixture in the same process neither
        // opens this window nor prints this footer.
        Tjiezhang::OpenCombinedCheckout = nullptr;
        VenuePhone.clear();
        VenueAddress.clear();
        SettleFixture::TearDown();
    }
};

// Follows one set of amounts from the window to the bill and the printout: 66 due less the 20
// deposit is 46, a 30 voucher leaves 16, and 50 in cash gives 34 change.
TEST_P(CombinedCheckout, VoucherAndCashOnABillWithADepositWriteTheTendersAndTheRightChange) {
    auto w = openCheckout("A1");  // due 66, deposit 20: 46 to collect
    scripts.expect<Tlianhe_jiezhang>([&](Tlianhe_jiezhang* c) {
        EXPECT_EQ(c->Edit1->text(), "66");
        EXPECT_EQ(c->Edit2->text(), "46");
        EXPECT_FALSE(c->CheckBox4->isEnabled());  // no member card on the checkout
        EXPECT_FALSE(c->Edit3->isEnabled());
        // Ticking a tender fills its field with what is still to pay, here the whole 46 because
        // nothing else has been tendered yet.
        tick(c, c->CheckBox2, CombinedTender::Voucher);
        EXPECT_EQ(c->Edit4->text(), "46");
        c->Edit4->setText("30");
        EXPECT_EQ(c->Edit2->text(), "16");
        tick(c, c->CheckBox1, CombinedTender::Cash);
        EXPECT_EQ(c->Edit3->text(), "16");
        c->Edit3->setText("");  // an emptied field reads 0
        EXPECT_EQ(c->Edit3->text(), "0");
        // 46 - 30 - 50 = -34: Edit2 goes negative on overpayment, while Label1 shows the same sum
        // as positive change.
        c->Edit3->setText("50");
        EXPECT_EQ(c->Edit2->text(), "-34");
        EXPECT_EQ(c->Label1->text(), "34");
        c->Button1Click();
        EXPECT_EQ(c->ModalResult, mrOk);
    });
    w->Button2Click();
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_EQ(w->ModalResult, mrOk);  // the checkout closes with it
    EXPECT_TRUE(dialogs.saw("结帐完毕！！")) << dialogs.texts().join('|').toStdString();

    const QVariantMap b = bill();
    ASSERT_FALSE(b.isEmpty());
    // The tenders and the deposit must add up to the amount received: 20 + 16 + 30 = 66. 现金收取 is
    // the cash kept, 收现金 the cash handed over, and they differ by the change: 50 - 34 = 16.
    const std::pair<const char*, const char*> expected[] = {
        {"类型", "堂食结账"},       {"应收", "66"},       {"实收", "66"},
        {"消费金额", "66"},         {"押金", "20"},       {"现金收取", "16"},
        {"收现金", "50"},           {"代金卷收取", "30"}, {"找零", "34"},
        {"信用卡收取", "0"},        {"会员卡收取", "0"},  {"支票支付", "0"},
        {"流水号", "202612170001"}, {"年份", "2026"},     {"手牌号", "A1"},
        {"挂单年份", ""},           {"打折比率", "10"}};
    for (const auto& [column, value] : expected)
        EXPECT_EQ(b.value(column).toString(), QString::fromUtf8(value)) << column;
    EXPECT_EQ(
        scalar("select count(*) from 消费详细 where 流水号 = '202612170001' and 手牌号 <> '' and 退菜 = '否'").toInt(),
        2);
    EXPECT_TRUE(scalar("select 交款完毕 from 消费主表").toBool());
    EXPECT_EQ(count("店内消费记录"), 1);  // only B1's line is left
    // A2 belongs to A1's group, so settling A1 has to free it as well.
    EXPECT_EQ(tag("A2", "使用状态"), "空闲");
    // The 20 now stands in the bill; left on the tag it would be counted a second time.
    EXPECT_EQ(tag("A1", "押金"), "0");

    // ASSERT rather than EXPECT, since printed[0] is read next and must exist.
    ASSERT_EQ(printed.size(), 1u);
    const GuestBillRequest& r = printed[0];
    EXPECT_EQ(r.lines.size(), 2);
    EXPECT_EQ(r.pageBase, 315);
    EXPECT_EQ(r.texts.footer1, "联系电话：88886666   联系地址：北街1号");
    EXPECT_EQ(r.texts.footer2, "");
    EXPECT_EQ(r.texts.cash, "50");
    EXPECT_EQ(r.texts.change, "34");
    EXPECT_EQ(r.texts.runningNumber, "1");
    EXPECT_EQ(r.variables.value("收现").toString(), "50");
    EXPECT_EQ(r.variables.value("找零").toString(), "34");
    EXPECT_EQ(r.variables.value("日流水号").toString(), "202612170001");
    EXPECT_EQ(w->PrintOrigin, "联合结账");
}

// The card pays 40 and its balance falls from 500 to 460, yet the points rise by 100: they follow
// the bill, not the part the card paid.
TEST_P(CombinedCheckout, AMemberCardPaysItsPartAndEarnsPointsOnTheWholeBill) {
    auto w = openCheckout("B1");  // 100, nothing discountable
    payWithCard(*w, "8888");
    scripts.expect<Tlianhe_jiezhang>([&](Tlianhe_jiezhang* c) {
        EXPECT_EQ(c->Edit8->text(), "8888");
        EXPECT_EQ(c->Edit9->text(), "王五");
        tick(c, c->CheckBox4, CombinedTender::Member);
        EXPECT_EQ(c->Edit7->text(), "100");
        c->Edit7->setText("40");
        // With 40 typed for the card, ticking credit offers the remaining 100 - 40 = 60.
        tick(c, c->CheckBox3, CombinedTender::Credit);
        EXPECT_EQ(c->Edit5->text(), "60");
        c->Edit6->setText("6222020012345678");
        c->Button1Click();
    });
    w->Button2Click();
    EXPECT_TRUE(scripts.allUsed());
    const QVariantMap b = bill();
    EXPECT_EQ(b.value("会员卡收取").toString(), "40");
    EXPECT_EQ(b.value("信用卡收取").toString(), "60");
    EXPECT_EQ(b.value("信用卡号").toString(), "****5678");  // never the whole number
    EXPECT_EQ(b.value("会员卡号").toString(), "8888");
    EXPECT_EQ(b.value("现金收取").toString(), "0");
    EXPECT_EQ(money("select 储值金额 from 会员卡表"), "460");
    EXPECT_EQ(money("select 当前积分 from 会员卡表"), "100");
    EXPECT_EQ(scalar("select 最后消费时间 from 会员卡表").toString(), "2026-12-17");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].texts.cardPayment, "40");
    EXPECT_EQ(printed[0].texts.cardNumber, "8888");
}

// Passing the card in the checkout lowers the price and earns 55 points, but the balance stays at
// 500 because the member tender is never ticked.
TEST_P(CombinedCheckout, ACardPassedButNotTickedEarnsPointsAndPaysNothing) {
    auto w = openCheckout("A1");
    payWithCard(*w, "8888");  // rate 8: due 55, 35 after the deposit
    scripts.expect<Tlianhe_jiezhang>([&](Tlianhe_jiezhang* c) {
        tick(c, c->CheckBox1, CombinedTender::Cash);
        EXPECT_EQ(c->Edit3->text(), "35");
        c->Button1Click();
    });
    w->Button2Click();
    EXPECT_EQ(money("select 储值金额 from 会员卡表"), "500");
    EXPECT_EQ(money("select 当前积分 from 会员卡表"), "55");
    EXPECT_EQ(bill().value("实收").toString(), "55");
}

// Walks one open window through its refusals in turn; each must leave it open for another try and
// write nothing.
TEST_P(CombinedCheckout, TendersThatDoNotAddUpACardTooSmallAndBadAmountsWriteNothing) {
    auto w = openCheckout("B1");
    payWithCard(*w, "8888");
    auto other = secondConnection();
    scripts.expect<Tlianhe_jiezhang>([&](Tlianhe_jiezhang* c) {
        tick(c, c->CheckBox3, CombinedTender::Credit);
        c->Edit5->setText("60");
        tick(c, c->CheckBox4, CombinedTender::Member);
        // Replaces the 40 offered on ticking. 60 + 50 is 10 too much, and only cash can be given
        // back as change.
        c->Edit7->setText("50");  // 110 without cash: no change to give
        EXPECT_EQ(c->Label1->text(), "0");
        c->Button1Click();
        EXPECT_EQ(dialogs.lastText(), "合计金额不正确！！");

        c->Edit7->setText("40");
        // The tenders now add up to 100, so only the balance can refuse. It is lowered after the
        // window has opened, which means Button1Click must read it afresh: 40 against 30.
        other->Execute("update 会员卡表 set 储值金额 = 30");  // spent at another workstation
        c->Button1Click();
        EXPECT_EQ(dialogs.lastText(), "会员卡支付金额大于会员卡余额");

        // The card is still short at this point (40 against 30), so getting the amount's own
        // message also shows that bad amounts are caught before the balance is compared.
        for (const char* bad : {"abc", "-5"}) {
            c->Edit5->setText(bad);
            c->Button1Click();
            EXPECT_EQ(dialogs.lastText(), MemberCards::amountError(bad));
        }
        EXPECT_EQ(c->ModalResult, mrNone);
        c->Button2Click();  // 退出: the checkout stays open
    });
    w->Button2Click();
    EXPECT_EQ(w->ModalResult, mrNone);
    EXPECT_EQ(count("消费主表"), 0);
    // The 30 is what the other connection wrote; this window has taken nothing from the card.
    EXPECT_EQ(money("select 储值金额 from 会员卡表"), "30");
}

// No script is queued, so an empty unexpected() shows that the refusal comes before the combined
// window opens.
TEST_P(CombinedCheckout, NotOpenedWhileTheBillIsSuspendedOrFree) {
    auto w = openCheckout("B1");
    w->CheckBox3->setChecked(true);
    w->CheckBox3Click();
    w->Button2Click();
    EXPECT_EQ(dialogs.lastText(), "挂单或免单时不能联合结帐！！");
    EXPECT_TRUE(scripts.unexpected().isEmpty());
    EXPECT_EQ(count("消费主表"), 0);
}

// Calls SettleOpenBill directly, past the window's own balance check, to reach the check made
// inside the settle.
TEST_P(CombinedCheckout, ACardSpentElsewhereDuringTheSettleRollsEverythingBack) {
    auto w = openCheckout("B1");
    auto other = secondConnection();
    other->Execute("update 会员卡表 set 储值金额 = 10");
    OpenBillSettle s;
    s.tagNo = s.mainTag = "B1";
    s.arrival = "2026-12-17 18:30:00";
    // Group and lines come from the open checkout and match the database, which leaves the card as
    // the only reason to refuse.
    s.group = w->shownGroup();
    s.lines = w->settleLines();
    s.columns = {{"类型", "堂食结账"}, {"会员卡号", "8888"}};
    s.card = {CardCharge::Kind::Pay, "8888", Currency(50), Currency(100)};
    EXPECT_FALSE(SettleOpenBill(s));
    EXPECT_EQ(dialogs.lastText(), "会员卡余额不足或该卡已不存在，不能结帐，请重新查询会员卡！！");
    // Neither bill nor details may remain, all three open lines must still be there and the tag
    // still occupied, or a refused card would cost the venue an open bill.
    EXPECT_EQ(count("消费主表"), 0);
    EXPECT_EQ(count("消费详细"), 0);
    EXPECT_EQ(count("店内消费记录"), 3);
    EXPECT_EQ(tag("B1", "使用状态"), "占用");
    EXPECT_EQ(money("select 储值金额 from 会员卡表"), "10");
}

TEST_P(CombinedCheckout, ALineOrderedMeanwhileStaysOpenAndStockModeCheckoutDeducts) {
    exec("update 库存减少模式 set 模式 = '结帐'");
    auto w = openCheckout("A1");
    scripts.expect<Tlianhe_jiezhang>([&](Tlianhe_jiezhang* c) {
        // Added while the window is open. The settle works from the lines the checkout showed, so
        // this one is not billed; it stays open under A1 and keeps A2 occupied.
        line("A2", "A1", "宫保鸡丁", 28, 1, "是");
        tick(c, c->CheckBox1, CombinedTender::Cash);
        c->Button1Click();
    });
    w->Button2Click();
    EXPECT_TRUE(dialogs.saw("结帐完毕！！"));
    EXPECT_EQ(count("消费详细"), 2);
    EXPECT_EQ(scalar("select count(*) from 店内消费记录 where 主牌 = 'A1'").toInt(), 1);
    EXPECT_EQ(tag("A2", "使用状态"), "占用");
    EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '宫保鸡丁'"), "8");
    // Only billed lines reduce stock: beer goes from 5 to 4.
    EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '啤酒'"), "4");
}

TEST_P(CombinedCheckout, LowStockInModeCheckoutRefuses) {
    exec("update 库存减少模式 set 模式 = '结帐'");
    auto w = openCheckout("B1");  // 10 beers, 5 in stock
    scripts.expect<Tlianhe_jiezhang>([&](Tlianhe_jiezhang* c) {
        tick(c, c->CheckBox1, CombinedTender::Cash);
        c->Button1Click();
        EXPECT_EQ(c->ModalResult, mrNone);
    });
    w->Button2Click();
    EXPECT_EQ(dialogs.lastText(), "库存数量过低，不能结帐");
    EXPECT_EQ(count("消费主表"), 0);
}

// Two failures on the same checkout window: one before the bill is complete, which must undo
// everything, and one at the printer, which must not.
TEST_P(CombinedCheckout, AnErrorRollsBackAndIsLoggedAPrinterFailureKeepsTheBill) {
    // Fails the insert of the detail lines, so anything the settle wrote earlier has to be rolled
    // back.
    createFailingTrigger(dm.ADOConnection1, "fail_detail", "before insert", "消费详细", "", "磁盘已满");
    auto w = openCheckout("A1");
    scripts.expect<Tlianhe_jiezhang>([&](Tlianhe_jiezhang* c) {
        tick(c, c->CheckBox1, CombinedTender::Cash);
        c->Button1Click();
        EXPECT_EQ(c->ModalResult, mrNone);
    });
    w->Button2Click();
    EXPECT_EQ(dialogs.lastText(), "结帐信息错误！！");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains("磁盘已满"));
    EXPECT_TRUE(untouched());
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(w->ModalResult, mrNone);

    // Without this the second settle would fail in the same way and never reach the printer.
    dropFailingTrigger(dm.ADOConnection1, "fail_detail", "消费详细");
    printWorks = false;
    scripts.expect<Tlianhe_jiezhang>([&](Tlianhe_jiezhang* c) {
        tick(c, c->CheckBox1, CombinedTender::Cash);
        c->Button1Click();
    });
    w->Button2Click();
    // The failed attempt printed nothing and this one asked once, so a request is recorded even
    // when printing fails.
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_EQ(count("消费主表"), 1);
    EXPECT_TRUE(dialogs.saw("帐单已结帐，但打印失败，请在销售帐单查询中补偿打印！！"));
    EXPECT_EQ(w->ModalResult, mrOk);
}

// Runs every test above on both engines; the generator puts the engine's name in the test name, so
// a failure shows which one broke.
INSTANTIATE_TEST_SUITE_P(Engines, CombinedCheckout, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
