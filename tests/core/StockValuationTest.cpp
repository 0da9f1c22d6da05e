// The valuation of stock documents: receipts, returns, breakage and the undo of deleted
// receipts and returns, as one table of cases (stock S, value V, unit cost before; the line's
// Q, A and c; the item's stock, value and unit cost after).
#include "Stock.h"

#include <gtest/gtest.h>

namespace {

// Runs every kind of stock movement through ValueStockLine and compares the resulting stock, value
// and unit cost as text, with no database involved. The table gives its amounts as strings, which
// c() turns into Currency, so fractions such as 0.0003 reach the calculation without passing
// through a double. A second test pins down which items book stock at all.
Currency c(const char* text) { return Currency::fromString(QString::fromUtf8(text)); }

TEST(StockValuation, EveryMovementAsATable) {
    struct Case {
        const char* name;
        StockMovement movement;
        const char *S, *V, *cost;              // before
        const char *Q, *A, *c;                 // the line
        const char *stock, *value, *unitCost;  // after
    };
    using M = StockMovement;
    // Receipts and undone returns add the line, returns and undone receipts subtract it; the new
    // cost is value / stock, as in (30 + 25) / 20 = 2.75. With no stock left or a negative
    // quotient the line's cost is used: (0 + 12) / -6 = -2 gives way to 3. The value is then stock
    // × rounded cost, so a third of 10 leaves 9.9999. Breakage keeps the cost and revalues what
    // remains: 7 × 2.5 = 17.5, not 26 - 7.5.
    const Case cases[] = {
        {"receipt: moving average", M::Receipt, "10", "30", "3", "10", "25", "2.5", "20", "55", "2.75"},
        {"receipt into a deficit that it clears", M::Receipt, "-4", "-10", "2.5", "4", "12", "3", "0", "0", "3"},
        {"receipt into a deficit: negative quotient takes the line's cost", M::Receipt, "-10", "0", "0", "4", "12", "3",
         "-6", "-18", "3"},
        {"receipt: quotient rounded half to even", M::Receipt, "0", "0", "0", "2", "0.0003", "0.0001", "2", "0.0004",
         "0.0002"},
        {"receipt: a third", M::Receipt, "0", "0", "0", "3", "10", "3.3333", "3", "9.9999", "3.3333"},
        {"return of the whole stock", M::Return, "5", "15", "3", "5", "20", "4", "0", "0", "4"},
        {"return at the average", M::Return, "20", "55", "2.75", "10", "25", "2.5", "10", "30", "3"},
        {"return above the booked value takes the line's cost", M::Return, "10", "20", "2", "2", "30", "15", "8", "120",
         "15"},
        {"return above the stock goes negative", M::Return, "2", "6", "3", "5", "15", "3", "-3", "-9", "3"},
        {"breakage keeps the unit cost", M::Breakage, "10", "26", "2.5", "3", "7.5", "2.5", "7", "17.5", "2.5"},
        {"negative breakage is an overage", M::Breakage, "10", "26", "2.5", "-2", "-5", "2.5", "12", "30", "2.5"},
        {"undo of a receipt restores the values before it", M::UndoReceipt, "20", "55", "2.75", "10", "25", "2.5", "10",
         "30", "3"},
        {"undo of a receipt sold down to its quantity", M::UndoReceipt, "10", "27.5", "2.75", "10", "25", "2.5", "0",
         "0", "2.5"},
        {"undo of a return puts it back", M::UndoReturn, "10", "30", "3", "10", "25", "2.5", "20", "55", "2.75"},
    };
    for (const Case& k : cases) {
        // The line is passed as name, cost, quantity, amount, while the table lists quantity,
        // amount, cost; swapping them would still compile, as all three are Currency.
        const StockValue after =
            ValueStockLine(k.movement, {c(k.S), c(k.V), c(k.cost)}, {QStringLiteral("x"), c(k.c), c(k.Q), c(k.A)});
        EXPECT_EQ(after.stock.toString(), QString::fromUtf8(k.stock)) << k.name;
        EXPECT_EQ(after.value.toString(), QString::fromUtf8(k.value)) << k.name;
        EXPECT_EQ(after.unitCost.toString(), QString::fromUtf8(k.unitCost)) << k.name;
    }
}

// With 是 a dish books stock although it is no ingredient; with 否 or a null setting only 配料 does.
TEST(StockValuation, BooksStock) {
    EXPECT_TRUE(BooksStock(QStringLiteral("是"), QStringLiteral("热菜")));
    EXPECT_TRUE(BooksStock(QStringLiteral("否"), QStringLiteral("配料")));
    EXPECT_TRUE(BooksStock(QString(), QStringLiteral("配料")));
    EXPECT_FALSE(BooksStock(QStringLiteral("否"), QStringLiteral("饮料")));
    EXPECT_FALSE(BooksStock(QString(), QString()));
}

}  // namespace
