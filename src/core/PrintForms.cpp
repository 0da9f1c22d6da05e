/*
 * Lays report columns left to right, each cell bound to its field by the bracketed name, and works
 * out wrap widths and copy counts for the forms that use them.
 */
#include "PrintForms.h"

#include <algorithm>

void AddColumns(Report::Document& doc, const std::vector<LayoutColumn>& columns, double rowHeight, bool headings,
                unsigned borders) {
    double x = 0;
    for (const LayoutColumn& c : columns) {
        if (headings)
            doc.addText(Report::BandKind::ColumnHeader, x, 0, c.width, rowHeight, c.caption, Report::HAlign::Center,
                        borders);
        Report::Item& cell = doc.addText(Report::BandKind::Detail, x, 0, c.width, rowHeight,
                                         QLatin1Char('[') + c.field + QLatin1Char(']'), c.align, borders);
        cell.wrapBytes = c.wrapBytes;
        x += c.width;
    }
    if (headings) doc.band(Report::BandKind::ColumnHeader).height = rowHeight;
    doc.band(Report::BandKind::Detail).height = rowHeight;
}

// The 1.0 mm is taken off for the rules. For 9 pt in a 20 mm cell a byte takes about 1.78 mm, so
// 19 / 1.78 gives 10 bytes; the floor of 2 leaves room for one Chinese character.
int WrapBytesFor(double widthMm, double sizePt) {
    const double byteMm = sizePt * 25.4 / 72.0 * 0.56;
    return std::max(2, static_cast<int>((widthMm - 1.0) / byteMm));
}

int CopiesSetting(const QString& text, int most) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1) return 1;
    return std::min(n, most);
}
