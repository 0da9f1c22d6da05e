#pragma once
// Money and quantities: a 64-bit count of ten-thousandths, halves rounded to even.
// Every computation on money uses this type; never accumulate money in double.
#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <optional>

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    constexpr Currency(int whole) : v_(static_cast<int64_t>(whole) * Scale) {}  // NOLINT: implicit on purpose
    static constexpr Currency fromRaw(int64_t raw);
    // Nearest ten-thousandth, halves to even.
    static Currency fromDouble(double d);
    // Exact decimal text ("12", "-3.5", "0.0001", "1e2" is refused). More than four decimals
    // round half to even. Leading/trailing blanks allowed. Empty or malformed: nullopt.
    static std::optional<Currency> parse(const QString& text);
    // parse() or the fallback.
    static Currency fromString(const QString& text);
    static Currency fromString(const QString& text, Currency fallback);
    // From what a database returns: numbers, decimal text, null (0).
    static Currency fromVariant(const QVariant& v);

    constexpr int64_t raw() const { return v_; }
    double toDouble() const { return static_cast<double>(v_) / Scale; }
    // Shortest text that is exact: "12", "12.5", "-0.0001".
    QString toString() const;
    // Fixed number of decimals (0..4), rounded half to even.
    QString toString(int decimals) const;

    enum class Rounding { HalfEven, HalfUp, Down /* toward zero */, Up /* away from zero */ };
    // Rounds to `decimals` places (0..4).
    Currency rounded(int decimals, Rounding mode = Rounding::HalfEven) const;
    Currency wholePart() const { return fromRaw(v_ / Scale * Scale); }
    bool hasFraction() const { return v_ % Scale != 0; }

    Currency operator-() const { return fromRaw(-v_); }
    Currency& operator+=(Currency o) {
        v_ += o.v_;
        return *this;
    }
    Currency& operator-=(Currency o) {
        v_ -= o.v_;
        return *this;
    }
    friend Currency operator+(Currency a, Currency b) { return fromRaw(a.v_ + b.v_); }
    friend Currency operator-(Currency a, Currency b) { return fromRaw(a.v_ - b.v_); }
    // Product and quotient rounded half to even to four decimals. Division by zero gives 0.
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator/(Currency a, Currency b);
    Currency& operator*=(Currency o) { return *this = *this * o; }
    Currency& operator/=(Currency o) { return *this = *this / o; }
    friend constexpr auto operator<=>(Currency a, Currency b) = default;
    friend constexpr bool operator==(Currency a, Currency b) = default;

private:
    int64_t v_ = 0;
};

constexpr Currency Currency::fromRaw(int64_t raw) {
    Currency c;
    c.v_ = raw;
    return c;
}

Q_DECLARE_METATYPE(Currency)
