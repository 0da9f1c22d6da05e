// The settled-bill editor's arithmetic without a window: the overall discount under each
// rounding mode, the bill types, the 挂单/免单 toggles, the tender check and the recount of a
// line.
#include "SettledBill.h"

#include <gtest/gtest.h>

namespace {

// Dereferences the parse result directly, so the text passed in has to be a valid amount.
Currency c(const char* text) { return *Currency::parse(QString::fromUtf8(text)); }
QString s(const char* text) { return QString::fromUtf8(text); }

// A bill of D and N as loaded: its stored totals are the sums, paid in cash.
SettledBillEdit bill(const char* d, const char* n, const char* mode = "四舍五入") {
    // The mode is set before anything is computed. The three lines cover the three values of the
    // 参与打折 flag: D is discountable, N is not, and 55 has a blank flag.
    SettledBillEdit e;
    e.roundingMode = s(mode);
    e.setLines({{{"金额", QVariant::fromValue(c(d))}, {"参与打折", "是"}},
                {{"金额", QVariant::fromValue(c(n))}, {"参与打折", "否"}},
                {{"金额", QVariant::fromValue(c("55"))}, {"参与打折", ""}}});  // in neither sum
    // Recomputing has to follow setLines, because the totals come from the line sums. Cash is then
    // copied from the result, so each bill starts out with its tenders matching.
    e.recompute();
    e.cash = e.received;
    return e;
}

// The rate applies to D alone: 100 at 8 leaves 80, and N is added in full. With N 20.5 the raw due
// is 100.5, which the modes turn into 100, 100, 101 and 100.5. With N 20 it is already whole, and
// 取整加一 leaves it at 100 instead of adding one.
TEST(SettledBillEdit, OverallDiscountRoundsTheDueByEachMode) {
    struct Case {
        const char* mode;
        const char* n;
        const char* discount;
        const char* due;
        const char* cash;
    };
    const Case cases[] = {
        {"四舍五入", "20", "20", "100", "100"},   {"取整", "20", "20", "100", "100"},
        {"取整加一", "20", "20", "100", "100"},   {"含角分", "20", "20", "100", "100"},
        {"四舍五入", "20.5", "20", "100", "100"},  // a half goes to the even neighbour
        {"四舍五入", "21.5", "20", "102", "102"}, {"取整", "20.5", "20", "100", "100"},
        {"取整加一", "20.5", "20", "101", "101"}, {"含角分", "20.5", "20", "100.5", "100.5"},
    };
    for (const Case& k : cases) {
        SettledBillEdit e = bill("100", k.n, k.mode);
        // Some change is put on the bill first, so that the zero expected below shows that the
        // discount clears it.
        e.change = c("3");
        e.applyOverallDiscount(c("8"));
        const std::string label = std::string(k.mode) + " N " + k.n;
        // The total is the sum before the discount; the 55 with the blank flag must not show up in
        // it.
        EXPECT_EQ(e.total, c("100") + c(k.n)) << label;
        EXPECT_EQ(e.discount.toString(), s(k.discount)) << label;
        EXPECT_EQ(e.due.toString(), s(k.due)) << label;
        EXPECT_EQ(e.received.toString(), s(k.due)) << label;
        EXPECT_EQ(e.cash.toString(), s(k.cash)) << label;
        EXPECT_EQ(e.change, Currency()) << label;
    }
}

// The write-off lowers the due and the deposit lowers only what is still to be received: 100 + 20
// − 5 = 115, then 115 − 30 = 85.
TEST(SettledBillEdit, DepositAndWriteOffFollowTheDue) {
    SettledBillEdit e = bill("100", "20");
    e.deposit = c("30");
    e.writeOff = c("5");
    e.recompute();
    EXPECT_EQ(e.due.toString(), "115");  // not rounded after a line command or a write-off
    EXPECT_EQ(e.received.toString(), "85");
    // A deposit above the due turns the received amount negative, 115 − 200 = −85, meaning money
    // goes back to the guest. Rate 10 takes nothing off, so the due stays 115.
    e.deposit = c("200");
    e.applyOverallDiscount(c("10"));
    EXPECT_EQ(e.received.toString(), "-85");
    EXPECT_EQ(e.cash, Currency());  // never a negative cash tender
}

// The stored type decides between dine-in and takeout where it names one, so 堂食挂单 without a tag
// stays dine-in. 通用免单 names neither, and there the tag decides.
TEST(SettledBillEdit, TypesByTagAndStoredType) {
    struct Case {
        const char* stored;
        const char* tag;
        const char* none;
        const char* suspended;
        const char* free;
    };
    const Case cases[] = {
        {"堂食结账", "A1", "堂食结账", "堂食挂单", "堂食免单"}, {"外卖结账", "", "外卖结账", "外卖挂单", "外卖免单"},
        {"通用免单", "A1", "堂食结账", "堂食挂单", "堂食免单"},  // a dine-in bill written off stays dine-in
        {"通用免单", "", "外卖结账", "外卖挂单", "外卖免单"},   {"堂食挂单", "", "堂食结账", "堂食挂单", "堂食免单"},
    };
    for (const Case& k : cases) {
        // The two flags are suspended and free, in that order; with both off the bill gets its
        // settled type, even when it was stored as suspended or free.
        EXPECT_EQ(SettledBillEdit::kind(s(k.stored), s(k.tag), false, false), s(k.none)) << k.stored << k.tag;
        EXPECT_EQ(SettledBillEdit::kind(s(k.stored), s(k.tag), true, false), s(k.suspended)) << k.stored << k.tag;
        EXPECT_EQ(SettledBillEdit::kind(s(k.stored), s(k.tag), false, true), s(k.free)) << k.stored << k.tag;
    }
}

TEST(SettledBillEdit, HoldingTakesNothingWhateverTheWriteOff) {
    SettledBillEdit e = bill("100", "20");
    e.writeOff = c("5");
    e.recompute();
    // Gives each of these tenders a value, so that the loop below proves that hold() clears them.
    e.voucher = e.card = e.credit = e.cheque = c("1");
    e.hold(false);  // 免单
    EXPECT_TRUE(e.free);
    EXPECT_EQ(e.writeOff, Currency());
    EXPECT_EQ(e.due.toString(), "120");  // the cleared write-off recomputed the due
    EXPECT_EQ(e.received, Currency());
    for (Currency t : {e.cash, e.voucher, e.card, e.credit, e.change, e.cheque}) EXPECT_EQ(t, Currency());
    // With nothing to receive, empty tenders count as a match, so a held bill passes the tender
    // check.
    EXPECT_TRUE(e.tendersMatch());
    e.writeOff = c("2");  // a write-off typed while held
    e.recompute();
    EXPECT_EQ(e.received, Currency());
    // Releasing brings back the amount to receive, 120 − 2 = 118, but not the tenders. They are
    // still zero, so the check fails until they are entered again.
    e.release();
    EXPECT_EQ(e.received.toString(), "118");
    EXPECT_FALSE(e.tendersMatch());

    // Without a write-off the stored totals stay as they are shown.
    SettledBillEdit stored = bill("100", "20");
    // Differs on purpose from the line sum of 120: a recompute inside hold() would put 120 back
    // and fail the check below.
    stored.due = c("119");
    stored.hold(true);
    EXPECT_EQ(stored.due.toString(), "119");
    EXPECT_EQ(stored.received, Currency());
}

TEST(SettledBillEdit, TendersMustPayTheDueLessTheDepositExactly) {
    SettledBillEdit e = bill("100", "20");
    e.deposit = c("20");
    e.recompute();
    e.cash = c("50");
    e.card = c("30");
    e.cheque = c("25");
    e.change = c("5");
    EXPECT_TRUE(e.tendersMatch());  // 50 + 30 + 25 − 5 = 120 − 20
    SettledBillEdit::Target target;
    // A card amount needs a card number on the target; without one the refusal at the end of this
    // test would come up here.
    target.cardNo = "8888";
    EXPECT_EQ(e.refusal(target), "");
    // The comparison is exact to the fourth decimal, and one unit too much or too little is
    // refused alike.
    e.cash = c("50.0001");
    EXPECT_FALSE(e.tendersMatch());
    EXPECT_EQ(e.refusal(target), "支付金额不正确");
    e.cash = c("49.9999");
    EXPECT_EQ(e.refusal(target), "支付金额不正确");
    e.cash = c("50");
    // The amounts match again, so the missing card number is the one reason left to refuse.
    target.cardNo = "";
    EXPECT_EQ(e.refusal(target), "非会员帐单不能使用储值支付！！");
}

// The amount is price times the new quantity, while the commission scales by new over old
// quantity: 10 × 3 / 2 = 15. The stock cost scales the same way, 20 × 3 / 2 = 30, but only when
// scaleStock is set.
TEST(SettledBillEdit, RecountKeepsGiftsFreeAndScalesCommission) {
    struct Case {
        const char* label;
        QVariantMap line;
        const char* quantity;
        bool scaleStock;
        const char* amount;
        const char* commission;
        const char* stockCost;
    };
    auto line = [](const char* price, const char* qty, const char* amount, const char* commission,
                   const char* stockCost, const char* gift) {
        return QVariantMap{
            {"单价", QVariant::fromValue(c(price))},         {"消费数量", QVariant::fromValue(c(qty))},
            {"金额", QVariant::fromValue(c(amount))},        {"提成", QVariant::fromValue(c(commission))},
            {"库存金额", QVariant::fromValue(c(stockCost))}, {"赠单", s(gift)}};
    };
    // A stored amount of 0 marks a gift even when the flag is blank, so 2 × 4 still gives 0. An
    // old quantity of 0 leaves no ratio to scale by, and the commission of 7 stays. In the thirds
    // case, dividing 10 by 3 first and rounding to four places would come back as 9.9999.
    const Case cases[] = {
        {"2 to 3", line("28", "2", "56", "10", "20", ""), "3", false, "84", "15", "20"},
        {"stock cost per unit", line("28", "2", "56", "10", "20", ""), "3", true, "84", "15", "30"},
        {"gift flag", line("28", "2", "56", "0", "20", "是"), "3", false, "0", "0", "20"},
        {"stored gift (金额 0)", line("2", "1", "0", "0", "1", ""), "4", true, "0", "0", "4"},
        {"old quantity 0 keeps the commission", line("10", "0", "0", "7", "0", ""), "2", true, "0", "7", "0"},
        {"thirds", line("10", "3", "30", "10", "10", ""), "3", true, "30", "10", "10"},
    };
    for (const Case& k : cases) {
        const auto r = SettledBillEdit::recount(k.line, c(k.quantity), k.scaleStock);
        EXPECT_EQ(r.amount.toString(), s(k.amount)) << k.label;
        EXPECT_EQ(r.commission.toString(), s(k.commission)) << k.label;
        EXPECT_EQ(r.stockCost.toString(), s(k.stockCost)) << k.label;
    }
    // Zero, negative and non-numeric quantities give an empty result, while fractions are
    // accepted.
    EXPECT_FALSE(SettledBillEdit::parseQuantity("0"));
    EXPECT_FALSE(SettledBillEdit::parseQuantity("-1"));
    EXPECT_FALSE(SettledBillEdit::parseQuantity("abc"));
    EXPECT_EQ(SettledBillEdit::parseQuantity("1.5"), c("1.5"));
}

}  // namespace
