/*
 * Lays out the kitchen ticket for two paper widths: a title band with tag, type and time over a
 * three-column table of dishes. The two branches of BuildLayout share page setup, row height and
 * wrapping but differ in title arrangement, column order and rules. build() stores one document
 * per width in the form; Layout copies the stored one, or builds it on the spot while no form
 * exists. Both static functions accept just "58" and "76".
 */
#include "Udiancai_dayin.h"

#include "PrintForms.h"

#include <cmath>

FormRef<TFdiancai_dayin> Fdiancai_dayin;

namespace {

using Report::BandKind;
using Report::HAlign;

constexpr double kMarginMm = 2;

// Sets size and weight on the item itself, so the title texts do not follow the document's 10
// points.
Report::Item& namedText(Report::Document& doc, double x, double y, double w, double h, const QString& text,
                        const QString& name, double sizePt, bool bold) {
    Report::Item& item = doc.addText(BandKind::Title, x, y, w, h, text);
    item.name = name;
    item.font.sizePt = sizePt;
    item.font.bold = bold;
    return item;
}

}  // namespace

TFdiancai_dayin::TFdiancai_dayin(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFdiancai_dayin::build() {
    setObjectName(QStringLiteral("Fdiancai_dayin"));
    setWindowTitle(QStringLiteral("点菜打印"));
    QuickRep58 = BuildLayout(QStringLiteral("58"));
    QuickRep76 = BuildLayout(QStringLiteral("76"));
}

std::optional<Report::Document> TFdiancai_dayin::Layout(const QString& paperWidth) {
    const bool is58 = paperWidth == QLatin1String("58");
    if (!is58 && paperWidth != QLatin1String("76")) return std::nullopt;
    if (!Fdiancai_dayin) return BuildLayout(paperWidth);
    // The check above leaves just two widths, so whatever is not 58 is 76 here.
    return is58 ? Fdiancai_dayin->QuickRep58 : Fdiancai_dayin->QuickRep76;
}

Report::Document TFdiancai_dayin::BuildLayout(const QString& paperWidth) {
    Report::Document doc;
    const bool is58 = paperWidth == QLatin1String("58");
    if (!is58 && paperWidth != QLatin1String("76")) return doc;
    doc.title = QStringLiteral("点菜打印");
    doc.font.sizePt = 10;
    Report::Page& page = doc.page;
    page.widthMm = is58 ? 68.0 : 88.1;
    // The base is counted in pixels but the page wants millimetres: 140 pixels are about 37 mm at
    // 96 dpi.
    page.lengthMm = (is58 ? 140 : 71) * Report::PixelMm;
    page.leftMm = page.rightMm = page.topMm = page.bottomMm = kMarginMm;
    page.unitMm = Report::PixelMm;
    page.growPerRow = DetailHeight;
    // On 58 this is 68 - 4 = 64 mm, about 241.9 pixels, rounded down to 241.
    const double width = std::floor((page.widthMm - 2 * kMarginMm) / Report::PixelMm);
    const double row = DetailHeight;
    // Long names and tastes wrap in their columns; the row grows.
    const auto wrap = [&doc](double columnWidth) {
        // Reads doc.font.sizePt when called, so the document's size has to be set before the
        // columns are made.
        return WrapBytesFor(columnWidth * Report::PixelMm, doc.font.sizePt);
    };

    if (is58) {
        namedText(doc, 0, 0, width, 22, QStringLiteral("餐台：[餐台]"), QStringLiteral("餐台"), 13, true);
        namedText(doc, 0, 22, width, 20, QStringLiteral("类型：[类型]"), QStringLiteral("类型"), 12, true);
        namedText(doc, 0, 42, width, row, QStringLiteral("[时间]"), QStringLiteral("时间"), 9, false);
        doc.band(BandKind::Title).height = 42 + row + 2;
        // Name and quantity round down and the taste takes the rest: 241 pixels split into 132, 43
        // and 66.
        const double name = std::floor(width * 0.55), qty = std::floor(width * 0.18);
        AddColumns(doc,
                   {{QStringLiteral("项目名称"), QStringLiteral("消费项目"), name, HAlign::Left, wrap(name)},
                    {QStringLiteral("数量"), QStringLiteral("消费数量"), qty, HAlign::Right, 0},
                    {QStringLiteral("口味"), QStringLiteral("口味"), width - name - qty, HAlign::Left,
                     wrap(width - name - qty)}},
                   row, true, Report::Border::All);
    } else {
        const double tagWidth = std::floor(width * 0.6);
        namedText(doc, 0, 0, tagWidth, 22, QStringLiteral("餐台：[餐台]"), QStringLiteral("餐台"), 13, true);
        namedText(doc, tagWidth, 0, width - tagWidth, 22, QStringLiteral("[类型]"), QStringLiteral("类型"), 13, true);
        namedText(doc, 0, 22, width, row, QStringLiteral("[时间]"), QStringLiteral("时间"), 9, false);
        doc.band(BandKind::Title).height = 22 + row;
        // The same shares as on 58, but the quantity is printed first: 317 pixels split into 57,
        // 174 and 86.
        const double qty = std::floor(width * 0.18), name = std::floor(width * 0.55);
        AddColumns(doc,
                   {{QStringLiteral("数量"), QStringLiteral("消费数量"), qty, HAlign::Left, 0},
                    {QStringLiteral("项目名称"), QStringLiteral("消费项目"), name, HAlign::Left, wrap(name)},
                    {QStringLiteral("口味"), QStringLiteral("口味"), width - name - qty, HAlign::Left,
                     wrap(width - name - qty)}},
                   row, false, Report::Border::None);
    }
    return doc;
}
