#pragma once
// Building the compiled takeout receipts: rows of captioned values placed from the top of a
// band, 96-dpi layout pixels, font 宋体 9 pt, margins 2 mm, roll paper that grows by one detail
// row per line.
#include "Report.h"

#include <cmath>

struct ReceiptLayout {
    static constexpr double Row = 16;      // one printed row
    static constexpr double Caption = 62;  // the caption before a wrapped value
    Report::Document doc;
    double width;  // printable width
    double y = 0;  // next free row of the band being built

    // A receipt `pageMm` wide whose page is PageBase + n × DetailHeight pixels for n lines.
    ReceiptLayout(const QString& title, double pageMm, int detailHeight, int pageBase) {
        doc.title = title;
        doc.font.family = QStringLiteral("宋体");
        doc.font.sizePt = 9;
        Report::Page& page = doc.page;
        page.widthMm = pageMm;
        page.unitMm = Report::PixelMm;
        page.lengthMm = (pageBase + detailHeight) * Report::PixelMm;  // one line; no line is one step less
        page.growPerRow = detailHeight;
        page.leftMm = page.rightMm = page.topMm = page.bottomMm = 2.0;
        width = std::floor((pageMm - 4.0) / Report::PixelMm);
    }

    // The title: VenueName, bold 14 pt, centred.
    void title() {
        Report::Item& t =
            doc.addText(Report::BandKind::Title, 0, y, width, 24, QStringLiteral("[标题]"), Report::HAlign::Center);
        t.name = QStringLiteral("标题");
        t.font.sizePt = 14;
        t.font.bold = true;
        y += 26;
    }
    // A caption and the value `name` on one row, or, when `wrapBytes` is given, the value
    // wrapped beside the caption on `rows` rows. The next row starts when the item reaches the
    // right edge.
    Report::Item& field(double x, double w, const QString& caption, const QString& name, int wrapBytes = 0,
                        int rows = 1) {
        if (wrapBytes == 0) return place(x, w, caption + u'[' + name + u']', name, 1);
        doc.addText(band_, x, y, Caption, Row, caption).valign = Report::VAlign::Top;
        return wrapped(x + Caption, w - Caption, name, wrapBytes, rows);
    }
    // The value `name` alone, wrapped at `wrapBytes` on `rows` rows.
    Report::Item& wrapped(double x, double w, const QString& name, int wrapBytes, int rows) {
        Report::Item& item = place(x, w, u'[' + name + u']', name, rows);
        item.wrapBytes = wrapBytes;
        item.valign = Report::VAlign::Top;
        return item;
    }
    // Fixed text.
    Report::Item& fixed(double x, double w, const QString& text, const QString& name) {
        return place(x, w, text, name, 1);
    }
    // Ends the band being built (Title, then Summary).
    void endBand(Report::BandKind kind) {
        doc.band(kind).height = y + 2;
        y = 0;
        band_ = Report::BandKind::Summary;
    }

private:
    Report::BandKind band_ = Report::BandKind::Title;
    Report::Item& place(double x, double w, const QString& text, const QString& name, int rows) {
        Report::Item& item = doc.addText(band_, x, y, w, Row * rows, text);
        item.name = name;
        if (x + w >= width - 0.5) y += Row * rows;
        return item;
    }
};
