// The tender rules of the combined settlements as a table: what ticking offers, what is still
// to pay, the change, and whether the tenders add up.
#include "CombinedTender.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using K = CombinedTender::Kind;

// One action of the cashier. Order matters, because a tick offers whatever the earlier steps left
// to pay.
struct Step {
    K kind;
    enum { Tick, Untick, Type } what;
    // Stays null for Tick and Untick; a Type step must set it, since it is passed to
    // Currency::fromString.
    const char* value = nullptr;  // typed amount
};

struct Case {
    const char* label;
    const char* amount;
    // The amount less the deposit: 100 with 20 already paid gives 80, and the tenders are measured
    // against this.
    const char* owed;
    std::vector<Step> steps;
    // Negative when overpaid: 80 - 50 - 50 = -20.
    const char* stillToPay;
    const char* change;
    // True when nothing is left to pay or the excess can be returned from cash. Credit 60 with
    // member 50 on 100 is false, as there is no cash to return 10 from.
    bool addsUp;
    // Cash tendered less the change: 100 - 30 = 70.
    const char* cashKept;
};

TEST(CombinedTender, Table) {
    const Case cases[] = {
        {"voucher 30 and cash 100 on 100",
         "100",
         "100",
         {{K::Voucher, Step::Tick},
          {K::Voucher, Step::Type, "30"},
          {K::Cash, Step::Tick},
          {K::Cash, Step::Type, "100"}},
         "-30",
         "30",
         true,
         "70"},
        {"credit 60 and member 50 without cash: no change, refused",
         "100",
         "100",
         {{K::Credit, Step::Tick},
          {K::Credit, Step::Type, "60"},
          {K::Member, Step::Tick},
          {K::Member, Step::Type, "50"}},
         "-10",
         "0",
         false,
         "0"},
        {"cash ticked then unticked: the change goes with it",
         "100",
         "100",
         {{K::Cash, Step::Tick},
          {K::Cash, Step::Type, "120"},
          {K::Cash, Step::Untick},
          {K::Credit, Step::Tick},
          {K::Credit, Step::Type, "120"}},
         "-20",
         "0",
         false,
         "0"},
        {"a deposit: the tenders cover the due less the deposit",
         "100",
         "80",
         {{K::Cash, Step::Tick}},
         "0",
         "0",
         true,
         "80"},
        {"a deposit and cash beyond it gives change on what is owed",
         "100",
         "80",
         {{K::Voucher, Step::Tick}, {K::Voucher, Step::Type, "50"}, {K::Cash, Step::Tick}, {K::Cash, Step::Type, "50"}},
         "-20",
         "20",
         true,
         "30"},
        {"0.1 and 0.2 pay 0.3 exactly",
         "0.3",
         "0.3",
         {{K::Voucher, Step::Tick},
          {K::Voucher, Step::Type, "0.1"},
          {K::Cheque, Step::Tick},
          {K::Cheque, Step::Type, "0.2"}},
         "0",
         "0",
         true,
         "0"},
        {"ticking offers what is still to pay, then nothing",
         "100",
         "100",
         {{K::Voucher, Step::Tick}, {K::Cash, Step::Tick}},
         "0",
         "0",
         true,
         "0"},
        {"nothing tendered", "100", "100", {}, "100", "0", false, "0"},
    };
    // Each case starts from a fresh CombinedTender, so no tick or amount carries over.
    for (const Case& c : cases) {
        CombinedTender t;
        t.amount = Currency::fromString(c.amount);
        t.owed = Currency::fromString(c.owed);
        for (const Step& s : c.steps) {
            // Typing writes the amount directly, while ticking goes through tick(), which makes
            // the offer and clears it again.
            if (s.what == Step::Type)
                t.value[s.kind] = Currency::fromString(s.value);
            else
                t.tick(s.kind, s.what == Step::Tick);
        }
        EXPECT_EQ(t.stillToPay().toString(), c.stillToPay) << c.label;
        EXPECT_EQ(t.change().toString(), c.change) << c.label;
        EXPECT_EQ(t.addsUp(), c.addsUp) << c.label;
        // Amounts are compared as text, so 0.1 + 0.2 against 0.3 must leave exactly "0", with no
        // binary rounding residue.
        EXPECT_EQ(t.cashKept().toString(), c.cashKept) << c.label;
    }
}

// Voucher 30 on 100 makes the card's offer 70. A balance of 50 is too small, but one of exactly 70
// is enough.
TEST(CombinedTender, TickingOffersTheRestAndTheCardIsCheckedAgainstItsBalance) {
    CombinedTender t;
    t.amount = t.owed = 100;
    t.tick(K::Voucher, true);
    t.value[K::Voucher] = 30;
    t.tick(K::Member, true);
    EXPECT_EQ(t.value[K::Member].toString(), "70");
    EXPECT_TRUE(t.cardExceeds(50));
    EXPECT_FALSE(t.cardExceeds(70));
    // Unticking resets the amount to 0, so the 70 is owed again and the voucher's 30 still counts.
    t.tick(K::Member, false);
    EXPECT_EQ(t.value[K::Member].toString(), "0");
    EXPECT_EQ(t.stillToPay().toString(), "70");
}

}  // namespace
