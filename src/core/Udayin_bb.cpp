/*
 * Describes the guest bill for four paper widths as a table of measures and turns one entry into a
 * report document with title, column, detail and summary bands. build() fills the form's four
 * members through BuildLayout; Layout returns copies of them, or builds a fresh document while no
 * form exists. The static functions look the width up with paper(), so one table decides which
 * widths are known. Positions are layout pixels, page sizes and margins millimetres, and
 * Report::PixelMm converts between them.
 */
#include "Udayin_bb.h"

#include "PrintForms.h"

#include <cmath>

FormRef<TFdayin_bb> Fdayin_bb;

namespace {

using Report::BandKind;
using Report::HAlign;

struct BillPaper {
    const char* width;  // the BillPaperWidth value
    double pageMm, lengthMm, topMm, bottomMm, leftMm, rightMm;
    int base;         // page-length base, layout pixels
    int titleHeight;  // the bill title's height, layout pixels
    double fontPt;
    int slotsPerRow;
    // The three shares must add up to less than 1, or the amount column gets no width: on the 58
    // paper 0.36 + 0.14 + 0.24 leaves 0.26.
    double nameShare, qtyShare, priceShare;  // of the width; the amount takes the rest
    bool invoiceAndCard;                     // the layout has the "发票：" and "卡号：" slots
    bool barStaff;                           // the layout has "吧台员："
};

constexpr BillPaper kPapers[] = {
    {"120", 140.23, 86.25, 10, 10, 10, 10, 331, 21, 9, 3, 0.40, 0.18, 0.21, false, false},
    {"76", 96.04, 90.49, 3, 10, 6, 10, 346, 19, 9, 2, 0.40, 0.18, 0.21, true, true},
    // The narrow bill gives the money columns room for five-digit amounts.
    {"58", 58.0, 95.25, 5, 10, 3, 3, 375, 19, 8, 1, 0.36, 0.14, 0.24, true, false},
    {"100", 100.0, 95.25, 5, 10, 10, 10, 375, 19, 9, 2, 0.40, 0.18, 0.21, true, false},
};

// Matches the text exactly; callers take null as an unknown width. The pointer leads into the
// constant table, so nobody frees it.
const BillPaper* paper(const QString& width) {
    for (const BillPaper& p : kPapers)
        if (width == QLatin1String(p.width)) return &p;
    return nullptr;
}

// The summary slots in print order: caption and value name.
struct Slot {
    const char* caption;
    const char* name;
    bool invoiceOrCard;
};
constexpr Slot kSlots[] = {
    {"流水号：", "总流水号", false}, {"合计：", "消费合计", false},     {"优惠：", "优惠", false},
    {"抹零：", "抹零", false},       {"应收：", "应收", false},         {"收款：", "收现", false},
    {"找零：", "找零", false},       {"发票：", "发票", true},          {"卡支付：", "储值卡支付", false},
    {"卡号：", "卡号", true},        {"消费日期：", "结账时间", false},
};

Report::Item& namedText(Report::Document& doc, BandKind band, double x, double y, double w, double h,
                        const QString& text, const QString& name, HAlign align = HAlign::Left) {
    Report::Item& item = doc.addText(band, x, y, w, h, text, align);
    item.name = name;
    return item;
}

}  // namespace

TFdayin_bb::TFdayin_bb(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFdayin_bb::build() {
    setObjectName(QStringLiteral("Fdayin_bb"));
    QuickRep120 = BuildLayout(QStringLiteral("120"));
    QuickRep76 = BuildLayout(QStringLiteral("76"));
    QuickRep58 = BuildLayout(QStringLiteral("58"));
    QuickRep1 = BuildLayout(QStringLiteral("100"));
}

std::optional<Report::Document> TFdayin_bb::Layout(const QString& paperWidth) {
    if (!paper(paperWidth)) return std::nullopt;
    // Without the form a document is built on each call; with it the member is copied, so build()
    // must have filled the members before.
    if (!Fdayin_bb) return BuildLayout(paperWidth);
    if (paperWidth == QLatin1String("120")) return Fdayin_bb->QuickRep120;
    if (paperWidth == QLatin1String("76")) return Fdayin_bb->QuickRep76;
    if (paperWidth == QLatin1String("58")) return Fdayin_bb->QuickRep58;
    // Only "100" gets here, since paper() has turned away everything outside the table. A width
    // added to kPapers needs its own branch above, or it would receive the 100 layout.
    return Fdayin_bb->QuickRep1;
}

int TFdayin_bb::PageBase(const QString& paperWidth) {
    const BillPaper* p = paper(paperWidth);
    return p ? p->base : 0;
}

Report::Document TFdayin_bb::BuildLayout(const QString& paperWidth) {
    Report::Document doc;
    const BillPaper* p = paper(paperWidth);
    if (!p) return doc;
    doc.title = QStringLiteral("帐单");
    doc.font.sizePt = p->fontPt;
    Report::Page& page = doc.page;
    page.widthMm = p->pageMm;
    page.lengthMm = p->lengthMm;
    page.topMm = p->topMm;
    page.bottomMm = p->bottomMm;
    page.leftMm = p->leftMm;
    page.rightMm = p->rightMm;
    page.unitMm = Report::PixelMm;
    page.growPerRow = DetailHeight;
    // Whole pixels between the margins: on the 58 paper 58 - 3 - 3 = 52 mm, about 196.5 pixels at
    // 96 dpi, gives 196.
    const double width = std::floor((p->pageMm - p->leftMm - p->rightMm) / Report::PixelMm);
    const double row = DetailHeight;

    // Title: the bill title, then the tag (and the bar staff on the 76 layout).
    Report::Item& title = namedText(doc, BandKind::Title, 0, 0, width, p->titleHeight, QStringLiteral("[小票标题]帐单"),
                                    QStringLiteral("小票标题"), HAlign::Center);
    title.font.sizePt = p->titleHeight >= 21 ? 14 : 12;
    title.font.bold = true;
    const double tagY = p->titleHeight + 2;
    const double tagWidth = p->barStaff ? width / 2 : width;
    namedText(doc, BandKind::Title, 0, tagY, tagWidth, row, QStringLiteral("餐台：[餐台号]"), QStringLiteral("餐台号"));
    if (p->barStaff)
        namedText(doc, BandKind::Title, width / 2, tagY, width / 2, row, QStringLiteral("吧台员：[吧台员]"),
                  QStringLiteral("吧台员"));
    doc.band(BandKind::Title).height = tagY + row + 2;

    // Column header and detail: ruled cells.
    const double nameWidth = std::floor(width * p->nameShare);
    const double qtyWidth = std::floor(width * p->qtyShare);
    const double priceWidth = std::floor(width * p->priceShare);
    // The remainder takes up what the rounding down cut off, so the four cells fill the width
    // exactly: 196 pixels on the 58 paper become 70, 27, 47 and 52.
    const double amountWidth = width - nameWidth - qtyWidth - priceWidth;
    AddColumns(doc,
               {{QStringLiteral("项目名称"), QStringLiteral("消费项目"), nameWidth, HAlign::Left,
                 WrapBytesFor(nameWidth * Report::PixelMm, p->fontPt)},
                {QStringLiteral("数量"), QStringLiteral("消费数量"), qtyWidth, HAlign::Right, 0},
                {QStringLiteral("单价"), QStringLiteral("单价"), priceWidth, HAlign::Right, 0},
                {QStringLiteral("合计"), QStringLiteral("金额"), amountWidth, HAlign::Right, 0}},
               row, true, Report::Border::All);

    // Summary: the slots, then the three footer lines.
    const double slotWidth = std::floor(width / p->slotsPerRow);
    // Counts grid places, not slots: a skipped caption takes none, and a whole-row slot takes a
    // full row's worth. Its remainder and quotient by slotsPerRow give the column and the row.
    int placed = 0;
    double y = 2;
    for (const Slot& s : kSlots) {
        if (s.invoiceOrCard && !p->invoiceAndCard) continue;
        const QString name = QString::fromUtf8(s.name);
        const int column = placed % p->slotsPerRow;
        y = 2 + (placed / p->slotsPerRow) * row;
        // The print time is long: it takes a row of its own on the wide layouts.
        const bool wholeRow = name == QStringLiteral("结账时间") && p->slotsPerRow > 1;
        // A row already begun is left and the next one used. On the 120 paper eight slots precede
        // the date, so column is 2 and y is 32; placed becomes 9 and y 47.
        if (wholeRow && column != 0) {
            placed += p->slotsPerRow - column;
            y += row;
        }
        namedText(doc, BandKind::Summary, wholeRow ? 0 : column * slotWidth, y, wholeRow ? width : slotWidth, row,
                  QString::fromUtf8(s.caption) + QLatin1Char('[') + name + QLatin1Char(']'), name);
        placed += wholeRow ? p->slotsPerRow : 1;
    }
    // y still holds the top of the last slot's row, so the line lands just beneath it: 47 + 15 + 2
    // = 64 on the 120 paper.
    y += row + 2;
    doc.addLine(BandKind::Summary, 0, y, width, 0);
    // A footer longer than the paper (a venue's whole address) wraps, pushing the next one down.
    const int footerBytes = WrapBytesFor(width * Report::PixelMm, p->fontPt);
    for (int i = 1; i <= 3; ++i) {
        const QString name = QStringLiteral("脚注%1").arg(i);
        namedText(doc, BandKind::Summary, 0, y + 2 + (i - 1) * row, width, row,
                  QLatin1Char('[') + name + QLatin1Char(']'), name)
            .wrapBytes = footerBytes;
    }
    // Room for three footers of one line each: with the rule at 64 the band is 113 high.
    doc.band(BandKind::Summary).height = y + 2 + 3 * row + 2;
    return doc;
}
