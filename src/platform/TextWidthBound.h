#pragma once
// A text's width told without measuring it, for a column that only widens and needs to know only
// whether a new value asks for more (shaping a text is the dear part of fitting a column).
//
// Numbers, sums, counts, dates and times qualify: such a text is at most as wide as its characters
// each measured alone, plus what each pair of neighbours adds where the font sets them wider
// apart. Each of these widths is measured once per font, the way a whole text is. Other texts get
// no bound and are measured as they stand.
#include <QFont>
#include <QString>

#include <array>

class TextWidthBound {
public:
    TextWidthBound();
    // At least the text's width in the font (whole pixels, as QFontMetrics::horizontalAdvance
    // gives it), or -1 when the text has characters the bound does not cover.
    int of(const QFont& font, const QString& text);

private:
    static constexpr char kChars[] = "0123456789.,-+:/ %";
    static constexpr int kCount = sizeof(kChars) - 1;
    void forget();
    qreal single(int i);
    qreal pair(int a, int b);
    QFont font_;
    std::array<qreal, kCount> single_;
    std::array<qreal, kCount * kCount> pair_;
};
