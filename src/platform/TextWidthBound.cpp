#include "TextWidthBound.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// The place of each covered character in the tables, -1 for the others (ASCII only).
template <size_t N>
constexpr std::array<signed char, 128> placesOf(const char (&chars)[N]) {
    std::array<signed char, 128> table{};
    table.fill(-1);
    for (size_t i = 0; i + 1 < N; ++i) table[static_cast<size_t>(chars[i])] = static_cast<signed char>(i);
    return table;
}

}  // namespace

TextWidthBound::TextWidthBound() { forget(); }

int TextWidthBound::of(const QFont& font, const QString& text) {
    static constexpr std::array<signed char, 128> places = placesOf(kChars);
    if (!font.isCopyOf(font_) && font != font_) {
        font_ = font;
        forget();
    }
    qreal width = 0;
    int previous = -1;
    for (const QChar ch : text) {
        const int i = ch.unicode() < 128 ? places[ch.unicode()] : -1;
        if (i < 0) return -1;
        width += single(i);
        if (previous >= 0) width += pair(previous, i);
        previous = i;
    }
    // Rounded to whole pixels as the measured width is (the widths are sums of 1/64 pixels, exact in
    // a double): where nothing is kerned the bound is the measured width itself.
    return static_cast<int>(std::floor(width + 0.5 + 1e-6));
}

void TextWidthBound::forget() {
    single_.fill(-1);
    pair_.fill(-1);
}

qreal TextWidthBound::single(int i) {
    qreal& w = single_[static_cast<size_t>(i)];
    if (w < 0) w = QFontMetricsF(font_).horizontalAdvance(QString(QChar(kChars[i])));
    return w;
}

qreal TextWidthBound::pair(int a, int b) {
    qreal& w = pair_[static_cast<size_t>(a * kCount + b)];
    if (w < 0) {
        const QString two = QString(QChar(kChars[a])) + QChar(kChars[b]);
        w = std::max<qreal>(0, QFontMetricsF(font_).horizontalAdvance(two) - single(a) - single(b));
    }
    return w;
}
