/*
 * Converts doubles, decimal text and database values to a scaled integer count, and rounds,
 * multiplies, divides and prints that count. Text goes through parse, which fromString and the
 * near-half branch of fromDouble share; fromVariant picks a route by the stored type. Products and
 * quotients are formed in 128 bits and brought back by divRoundEven, while rounded works on the
 * 64-bit count and serves toString(int).
 */
#include "Currency.h"

#include <cmath>

namespace {

// a / b rounded to the nearest integer, halves to even. b > 0.
__int128 divRoundEven(__int128 a, __int128 b) {
    __int128 q = a / b;
    __int128 r = a % b;
    if (r == 0) return q;
    __int128 twice = (r < 0 ? -r : r) * 2;
    // The sign comes from a, since q may be 0 and carry none: -7 / 10 gives q = 0 and r = -7, and
    // 14 > 10 moves q to -1.
    int sign = (a < 0) ? -1 : 1;
    // On a tie an odd q moves and an even one stays: 15000 / 10000 goes from 1 to 2, 5000 / 10000
    // stays 0.
    if (twice > b || (twice == b && (q % 2 != 0))) q += sign;
    return q;
}

}  // namespace

Currency Currency::fromDouble(double d) {
    if (!std::isfinite(d)) return Currency();
    // 1.00015 scales to about 10001.5, so its text 1.00015000 is parsed instead and the tie goes
    // to the even 10002.
    const double scaled = d * Scale;
    if (std::fabs(scaled) < 1e15) {
        const double frac = std::fabs(scaled - std::trunc(scaled));
        // Clear of a half: the nearest count is certain. Near a half the decimal text decides.
        if (std::fabs(frac - 0.5) > 1e-6) return fromRaw(static_cast<int64_t>(std::llround(scaled)));
    }
    // Go through the shortest decimal text of the double so that 0.1 stays 0.1.
    auto c = parse(QString::number(d, 'f', 8));
    return c.value_or(Currency());
}

std::optional<Currency> Currency::parse(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    int i = 0;
    bool neg = false;
    if (text[0] == u'-' || text[0] == u'+') {
        neg = text[0] == u'-';
        i = 1;
    }
    __int128 whole = 0;
    int intDigits = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give nonsense;
    // the bound of 128 keeps to ASCII.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        whole = whole * 10 + (text[i].unicode() - '0');
        // Tested after each digit, so a long run of digits is refused before the 128-bit value can
        // overflow.
        if (whole > (__int128)INT64_MAX / Scale) return std::nullopt;
        ++i;
        ++intDigits;
    }
    __int128 frac = 0;
    int fracDigits = 0;
    int extraDigit = -1;  // first digit beyond the fourth decimal
    bool extraNonZero = false;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
            int d = text[i].unicode() - '0';
            if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (extraDigit < 0) {
                extraDigit = d;
            } else if (d != 0) {
                extraNonZero = true;
            }
            ++i;
        }
        // "5." and ".5" pass; a lone "." does not.
        if (intDigits == 0 && fracDigits == 0) return std::nullopt;
    } else if (intDigits == 0) {
        return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    __int128 v = whole * Scale + frac;
    if (extraDigit >= 0) {
        // 0.00005 is a tie on an even 0 and stays 0; 0.000051 has a digit after the 5 and becomes
        // 0.0001.
        bool up = extraDigit > 5 || (extraDigit == 5 && (extraNonZero || (v % 2 != 0)));
        if (up) v += 1;
    }
    if (neg) v = -v;
    return fromRaw(static_cast<int64_t>(v));
}

Currency Currency::fromString(const QString& text) { return parse(text).value_or(Currency()); }

Currency Currency::fromString(const QString& text, Currency fallback) { return parse(text).value_or(fallback); }

Currency Currency::fromVariant(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return Currency();
    if (v.metaType() == QMetaType::fromType<Currency>()) return *static_cast<const Currency*>(v.constData());
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return fromRaw(v.toLongLong() * Scale);
        case QMetaType::Double:  // the dataset layer's numbers: read in place
            return fromDouble(*static_cast<const double*>(v.constData()));
        case QMetaType::Float:
            return fromDouble(v.toDouble());
        default:
            return fromString(v.toString());
    }
}

QString Currency::toString() const {
    int64_t a = v_ < 0 ? -v_ : v_;
    QString s = QString::number(a / Scale);
    int64_t f = a % Scale;
    if (f != 0) {
        // Padding keeps the zeros after the point: 12.05 leaves 500, which becomes "0500" and then
        // "05".
        QString fs = QString::number(f).rightJustified(4, u'0');
        while (fs.endsWith(u'0')) fs.chop(1);
        s += u'.' + fs;
    }
    return v_ < 0 ? u'-' + s : s;
}

QString Currency::toString(int decimals) const {
    decimals = std::clamp(decimals, 0, 4);
    Currency r = rounded(decimals);
    int64_t a = r.v_ < 0 ? -r.v_ : r.v_;
    QString s = QString::number(a / Scale);
    if (decimals > 0) {
        QString fs = QString::number(a % Scale).rightJustified(4, u'0').left(decimals);
        s += u'.' + fs;
    }
    // The sign is taken after rounding, so -0.004 at two decimals reads "0.00", without a minus.
    return r.v_ < 0 ? u'-' + s : s;
}

Currency Currency::rounded(int decimals, Rounding mode) const {
    decimals = std::clamp(decimals, 0, 4);
    int64_t unit = 1;
    // The unit is the count of one step in the last kept place: 100 for two decimals, 1 for four.
    for (int i = decimals; i < 4; ++i) unit *= 10;
    if (unit == 1) return *this;
    int64_t q = v_ / unit;
    int64_t r = v_ % unit;
    if (r == 0) return *this;
    int sign = v_ < 0 ? -1 : 1;
    int64_t ar = r < 0 ? -r : r;
    switch (mode) {
        case Rounding::Down:
            break;
        case Rounding::Up:
            q += sign;
            break;
        case Rounding::HalfUp:
            if (ar * 2 >= unit) q += sign;
            break;
        case Rounding::HalfEven:
            // 12.345 at two decimals gives q = 1234 and a remainder of 50: a tie on an even q, so
            // 12.34, where HalfUp gives 12.35.
            if (ar * 2 > unit || (ar * 2 == unit && q % 2 != 0)) q += sign;
            break;
    }
    return fromRaw(q * unit);
}

Currency operator*(Currency a, Currency b) {
    // Both counts carry Scale, so the product carries it twice and one is divided out: 15000 *
    // 20000 / 10000 = 30000, or 3.
    __int128 p = static_cast<__int128>(a.v_) * b.v_;
    return Currency::fromRaw(static_cast<int64_t>(divRoundEven(p, Currency::Scale)));
}

Currency operator/(Currency a, Currency b) {
    if (b.v_ == 0) return Currency();
    __int128 n = static_cast<__int128>(a.v_) * Currency::Scale;
    __int128 d = b.v_;
    // divRoundEven needs a positive divisor, so a negative one passes its sign to the numerator.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return Currency::fromRaw(static_cast<int64_t>(divRoundEven(n, d)));
}
