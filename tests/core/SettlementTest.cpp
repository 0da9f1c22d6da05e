// The settling arithmetic of a dine-in bill, as a table of cases.
#include "Settlement.h"

#include <gtest/gtest.h>

namespace {

// Dereferences the parse result unchecked, so pass only literals that are valid amounts.
Currency c(const char* text) { return *Currency::parse(QString::fromUtf8(text)); }

TEST(RoundDue, EachModeAndHalvesToEven) {
    struct Case {
        const char* mode;
        const char* in;
        const char* out;
    };
    // 四舍五入 sends halves to the even neighbour: 12.5 gives 12 and 13.5 gives 14, but 12.51 is past
    // the half and gives 13. 取整 cuts towards zero. 取整加一 cuts and then adds one if there was a
    // fraction, so -2.5 becomes -2 and then -1, where a ceiling would give -2. 含角分 and an empty
    // mode leave the amount alone.
    const Case cases[] = {
        {"四舍五入", "12.5", "12"}, {"四舍五入", "13.5", "14"}, {"四舍五入", "-2.5", "-2"}, {"四舍五入", "12.51", "13"},
        {"取整", "12.5", "12"},     {"取整", "12.9", "12"},     {"取整", "-2.5", "-2"},     {"取整加一", "12.5", "13"},
        {"取整加一", "12.1", "13"}, {"取整加一", "12", "12"},   {"取整加一", "-2.5", "-1"}, {"含角分", "12.5", "12.5"},
        {"", "12.55", "12.55"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(RoundDue(c(k.in), QString::fromUtf8(k.mode)).toString(), QString::fromUtf8(k.out))
            << k.mode << " " << k.in;
}

TEST(DiscountRate, EmptyCountsAsTenAndLettersAreRefused) {
    EXPECT_EQ(ParseDiscountRate(""), Currency(10));
    EXPECT_EQ(ParseDiscountRate("9"), Currency(9));
    EXPECT_EQ(ParseDiscountRate("10"), Currency(10));
    // Letters give an empty result, unlike empty text, which gives 10; a caller has to test the
    // result before using it.
    EXPECT_FALSE(ParseDiscountRate("abc"));
}

// Builds a bill with one discountable and one non-discountable amount. The extra 55 must never
// show up in a result: 100 and 20 have to total 120, not 175. The rate is left at its initial
// value, which the tests that don't set it rely on.
Settlement bill(const char* d, const char* n, const char* deposit = "0") {
    Settlement s;
    s.roundingMode = QStringLiteral("四舍五入");
    s.addLine(c(d), kDiscountable);
    s.addLine(c(n), kNotDiscountable);
    s.addLine(c("55"), QString());  // neither flag: in neither sum
    s.deposit = c(deposit);
    return s;
}

TEST(Settlement, AmountsTable) {
    struct Case {
        const char* label;
        const char* d;
        const char* n;
        const char* rate;
        const char* writeOff;
        const char* deposit;
        const char* total;
        const char* discount;
        const char* due;
        const char* toCollect;
    };
    // The rate is in tenths and touches only the discountable part: 100 at rate 8 loses 20, and
    // the other 20 stays whole, so 100 is due. Rounding comes last: 25 at rate 9 loses 2.5, and
    // 22.5 becomes 22. The deposit lowers only the amount to collect, which may go negative: 10
    // due against 30 leaves -20.
    const Case cases[] = {
        {"member rate 8", "100", "20", "8", "0", "0", "120", "20", "100", "100"},
        {"rate 10 gives nothing", "100", "20", "10", "0", "0", "120", "0", "120", "120"},
        {"overall 9 replaces 8", "100", "20", "9", "0", "0", "120", "10", "110", "110"},
        {"empty rate counts as 10", "100", "20", "", "0", "0", "120", "0", "120", "120"},
        {"write-off", "100", "20.5", "10", "3", "0", "120.5", "0", "118", "118"},  // 117.5 to even
        {"deposit", "100", "0", "10", "0", "30", "100", "0", "100", "70"},
        {"deposit above due", "10", "0", "10", "0", "30", "10", "0", "10", "-20"},
        {"half to even after discount", "25", "0", "9", "0", "0", "25", "2.5", "22", "22"},
    };
    for (const Case& k : cases) {
        Settlement s = bill(k.d, k.n, k.deposit);
        // Safe to dereference only because each rate in the table parses, the empty one as 10.
        s.rate = *ParseDiscountRate(QString::fromUtf8(k.rate));
        s.writeOff = c(k.writeOff);
        EXPECT_EQ(s.total().toString(), QString::fromUtf8(k.total)) << k.label;
        EXPECT_EQ(s.discount().toString(), QString::fromUtf8(k.discount)) << k.label;
        EXPECT_EQ(s.due().toString(), QString::fromUtf8(k.due)) << k.label;
        EXPECT_EQ(s.toCollect().toString(), QString::fromUtf8(k.toCollect)) << k.label;
    }
}

TEST(Settlement, TendersTable) {
    struct Case {
        const char* label;
        Settlement::Tender tender;
        const char* due;  // all discountable, rate 10
        const char* deposit;
        const char* balance;
        const char* cash;
        const char* payment;
        const char* change;
        Settlement::Refusal refusal;
    };
    using T = Settlement::Tender;
    using R = Settlement::Refusal;
    // Change is the payment less the amount to collect. A card pays no more than its balance and
    // never less than 0: 50 against 80 pays 50 and leaves -30, while a deposit of 30 on a bill of
    // 10 pays 0 and gives 20 back. Cash counts in full as handed over, so 100 for 80 has a payment
    // of 100 and change of 20.
    const Case cases[] = {
        {"card balance below 实收", T::Card, "80", "0", "50", "0", "50", "-30", R::CardShort},
        {"card covers", T::Card, "80", "0", "100", "0", "80", "0", R::None},
        {"card and deposit cover", T::Card, "80", "40", "50", "0", "40", "0", R::None},
        {"deposit above due on card", T::Card, "10", "30", "50", "0", "0", "20", R::None},
        {"cash exact", T::Cash, "80", "0", "0", "80", "80", "0", R::None},
        {"cash over", T::Cash, "80", "0", "0", "100", "100", "20", R::None},
        {"cash short", T::Cash, "80", "0", "0", "50", "50", "-30", R::CashShort},
        {"a bill of 0 settles unpaid", T::Cash, "0", "0", "0", "0", "0", "0", R::None},
    };
    for (const Case& k : cases) {
        Settlement s = bill(k.due, "0", k.deposit);
        s.tender = k.tender;
        s.balance = c(k.balance);
        s.cash = c(k.cash);
        EXPECT_EQ(s.payment().toString(), QString::fromUtf8(k.payment)) << k.label;
        EXPECT_EQ(s.change().toString(), QString::fromUtf8(k.change)) << k.label;
        EXPECT_EQ(s.refusal(), k.refusal) << k.label;
    }
}

TEST(Settlement, RowColumnsByOutcome) {
    // One settlement is carried through all outcomes below, so each step keeps what the earlier
    // ones set. With 100 due and a deposit of 30, there is 70 to collect.
    Settlement s = bill("100", "0", "30");
    s.cash = c("100");
    auto row = s.row();
    EXPECT_EQ(row.kind, "堂食结账");
    EXPECT_EQ(row.received, c("100"));
    // Takings are what stays in the till, 100 handed over less 30 change.
    EXPECT_EQ(row.cashTakings, c("70"));
    EXPECT_EQ(row.cashHanded, c("100"));
    // An empty value is not the same as zero: cash leaves the card column unset, while a card
    // payment below sets the cash columns to zero.
    EXPECT_FALSE(row.cardTakings);

    s.tender = Settlement::Tender::Card;
    s.balance = c("500");
    row = s.row();
    // The cash of 100 is still set on the settlement, but paying by card must ignore it.
    EXPECT_EQ(row.cashTakings, Currency());
    EXPECT_EQ(row.cashHanded, Currency());
    EXPECT_EQ(row.cardTakings, c("70"));

    s.free = true;  // free with a card: nothing from the card, and a short balance never refuses
    s.balance = Currency();
    row = s.row();
    EXPECT_EQ(row.kind, "堂食免单");
    EXPECT_EQ(row.received, Currency());
    EXPECT_EQ(row.cardTakings, Currency());
    EXPECT_EQ(s.refusal(), Settlement::Refusal::None);

    // Cleared first so that the suspended outcome is tested without the free one.
    s.free = false;
    s.suspended = true;
    row = s.row();
    EXPECT_EQ(row.kind, "堂食挂单");
    EXPECT_EQ(row.received, Currency());
    // A suspended bill leaves all three takings columns unset, where the free bill wrote a zero
    // for the card.
    EXPECT_FALSE(row.cashTakings);
    EXPECT_FALSE(row.cashHanded);
    EXPECT_FALSE(row.cardTakings);
    // No change is reported although 70 is still to be collected.
    EXPECT_EQ(s.change(), Currency());
}

}  // namespace
