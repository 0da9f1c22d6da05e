#pragma once
// What the print forms of the front desk share: ruled columns of a layout, and the copy
// counts of the settings.
#include "Report.h"

#include <QString>

#include <vector>

// One column of a layout: its heading, the row column it prints, and its width in layout units.
struct LayoutColumn {
    QString caption;
    QString field;
    double width = 0;
    Report::HAlign align = Report::HAlign::Left;
    int wrapBytes = 0;  // > 0: long texts wrap (the row grows)
};

// Adds the columns side by side from x = 0: a heading row in the column-header band (when
// `headings`) and one cell per column in the detail band, `rowHeight` high, with `borders`.
void AddColumns(Report::Document& doc, const std::vector<LayoutColumn>& columns, double rowHeight, bool headings,
                unsigned borders);

// How many GBK bytes of text in `sizePt` fit on one line of a cell `widthMm` wide (inside its
// rules): a double-byte character takes one em, a single byte a little over half of one
// (digits and Latin letters are wider than half a Chinese character in most fonts).
int WrapBytesFor(double widthMm, double sizePt);

// A copy count setting ("1" to `most`): a value that is not a whole number of at least 1
// counts as 1, a larger one as `most`.
int CopiesSetting(const QString& text, int most);
