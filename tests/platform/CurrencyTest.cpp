/*
 * Checks the money type through fixed cases for parsing, arithmetic and rounding to whole units.
 * The raw value counts ten-thousandths, so text, operators and rounding modes can be compared
 * exactly, without a tolerance.
 */
#include "Currency.h"

#include <gtest/gtest.h>

TEST(Currency, ParsesExactDecimalsAndRefusesJunk) {
    struct Case {
        const char* text;
        bool ok;
        int64_t raw;
    };
    // Ties past the fourth place go to the even neighbour: 0.00005 is half a raw unit and gives 0,
    // while 0.00015 is one and a half and gives 2. Refused text has 0 in raw only as a filler.
    const Case cases[] =
        {
            {"12", true, 120000},  {"-3.5", true, -35000}, {"0.0001", true, 1},  {" 7.25 ", true, 72500},
            {".5", true, 5000},    {"1.", true, 10000},    {"0.00005", true, 0}, {"0.00015", true, 2},
            {"0.000051", true, 1},  // half to even beyond 4 places
            {"", false, 0},        {"abc", false, 0},      {"1e2", false, 0},    {"1.2.3", false, 0},
            {"-", false, 0},       {".", false, 0},        {"９", false, 0},  // full-width digits are not numbers here
        };
    for (const auto& c : cases) {
        auto v = Currency::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        // A refused text yields an empty optional, so raw is compared only when there is a value.
        if (v) {
            EXPECT_EQ(v->raw(), c.raw) << c.text;
        }
    }
}

TEST(Currency, ArithmeticIsExactAndRoundsHalfToEven) {
    Currency a = Currency::fromString("0.1"), b = Currency::fromString("0.2");
    EXPECT_EQ((a + b).toString(), "0.3");
    EXPECT_EQ((Currency::fromString("2.5") * Currency::fromString("0.0001")).raw(), 2);  // 0.00025 -> 0.0002
    EXPECT_EQ((Currency::fromString("3.5") * Currency::fromString("0.0001")).raw(), 4);  // 0.00035 -> 0.0004
    EXPECT_EQ((Currency(10) / Currency(3)).toString(), "3.3333");
    EXPECT_EQ((Currency(1) / Currency(0)).raw(), 0);
    // As doubles the sum lies slightly above 0.3; the conversion to four places drops that excess.
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).toString(), "0.3");
    EXPECT_EQ(Currency::fromString("-12.3400").toString(), "-12.34");
    // Both amounts lie halfway at two places: 12.345 keeps the even 4, 12.355 moves up to the even
    // 6.
    EXPECT_EQ(Currency::fromString("12.345").toString(2), "12.34");
    EXPECT_EQ(Currency::fromString("12.355").toString(2), "12.36");
}

TEST(Currency, RoundsToWholeYuanInEveryMode) {
    using R = Currency::Rounding;
    struct Case {
        const char* v;
        R mode;
        const char* want;
    };
    const Case cases[] = {
        {"2.5", R::HalfEven, "2"}, {"3.5", R::HalfEven, "4"},   {"2.4", R::HalfEven, "2"},
        {"2.6", R::HalfEven, "3"}, {"-2.5", R::HalfEven, "-2"}, {"2.9", R::Down, "2"},
        {"2.1", R::Up, "3"},       {"2", R::Up, "2"},           {"2.5", R::HalfUp, "3"},
    };
    for (const auto& c : cases) EXPECT_EQ(Currency::fromString(c.v).rounded(0, c.mode).toString(), c.want) << c.v;
}
