/*
 * Builds the narrow takeout receipt as a report document with three parts: a title band of order
 * and customer fields, a two-row detail band per dish under a column header, and a summary band.
 * The form keeps one built copy in QuickRep1; Layout hands out that copy, or a fresh one when the
 * form does not exist.
 */
#include "Udayin_58.h"

#include "PrintForms.h"
#include "TakeoutReceiptLayout.h"

#include <cmath>

FormRef<TFdayin_58> Fdayin_58;

using Report::BandKind;
using Report::HAlign;

TFdayin_58::TFdayin_58(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFdayin_58::build() {
    setObjectName(QStringLiteral("Fdayin_58"));
    setWindowTitle(QStringLiteral("外卖58MM小票"));
    QuickRep1 = BuildLayout();
}

// The document is returned by value, so a caller can fill in its copy without changing the one
// kept by the form.
Report::Document TFdayin_58::Layout() { return Fdayin_58 ? Fdayin_58->QuickRep1 : BuildLayout(); }

Report::Document TFdayin_58::BuildLayout() {
    // The two constants give the page length: five lines make 5 × 32 + 384 = 544 layout pixels.
    ReceiptLayout l(QStringLiteral("外卖58MM小票"), 56.9, DetailHeight, PageBase);
    Report::Document& doc = l.doc;
    const double w = l.width;
    l.title();
    l.field(0, w, QStringLiteral("订单号码："), QStringLiteral("订单号码"));
    l.field(0, w, QStringLiteral("制 单 人："), QStringLiteral("制单员"));
    l.field(0, w, QStringLiteral("送餐员："), QStringLiteral("送餐员"));
    l.field(0, w, QStringLiteral("订餐："), QStringLiteral("订餐时间"));
    l.field(0, w, QStringLiteral("姓    名："), QStringLiteral("姓名"));
    l.fixed(0, w, QStringLiteral("积    分："), QStringLiteral("积分"));
    l.field(0, w, QStringLiteral("联系电话："), QStringLiteral("电话"), 20, 1);
    l.field(0, w, QStringLiteral("单    位："), QStringLiteral("单位"));
    l.field(0, w, QStringLiteral("地    址："), QStringLiteral("地址"), 20, 2);
    l.fixed(0, w, QStringLiteral("订餐明细："), QStringLiteral("订餐明细"));
    l.endBand(BandKind::Title);

    // Column header; each line takes two rows: the name, then taste, quantity, price, amount.
    const double quarter = std::floor(w / 4);
    const double half = ReceiptLayout::Row;
    double x = 0;
    for (const QString& caption :
         {QStringLiteral("菜品名称"), QStringLiteral("份数"), QStringLiteral("单价"), QStringLiteral("小计")}) {
        doc.addText(BandKind::ColumnHeader, x, 0, quarter, half, caption, HAlign::Center);
        x += quarter;
    }
    doc.band(BandKind::ColumnHeader).height = half;
    // A long name or taste wraps; what lies below moves down.
    doc.addText(BandKind::Detail, 0, 0, w, half, QStringLiteral("[产品名称]")).wrapBytes =
        WrapBytesFor(w * Report::PixelMm, doc.font.sizePt);
    x = 0;
    for (const QString& field :
         {QStringLiteral("口味"), QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("应付货款")}) {
        Report::Item& cell = doc.addText(BandKind::Detail, x, half, quarter, half, u'[' + field + u']', HAlign::Right);
        // Only the first pass has x at 0, so 口味 must stay first in the list; the three number
        // columns keep their right alignment and do not wrap.
        if (x == 0) {  // the taste, under the name
            cell.wrapBytes = WrapBytesFor(quarter * Report::PixelMm, doc.font.sizePt);
            cell.align = HAlign::Left;
        }
        x += quarter;
    }
    doc.band(BandKind::Detail).height = DetailHeight;

    l.field(0, w, QStringLiteral("金额合计："), QStringLiteral("合计"));
    l.wrapped(0, w, QStringLiteral("发货备注"), 20, 2);
    l.fixed(0, w, QStringLiteral("脚注1"), QStringLiteral("脚注1"));
    l.fixed(0, w, QStringLiteral("脚注2"), QStringLiteral("脚注2"));
    l.fixed(0, w, QStringLiteral("脚注3"), QStringLiteral("脚注3"));
    // The delivery-time line: caption and value are both four blanks.
    l.fixed(0, w, QStringLiteral("    "), QStringLiteral("送餐标题"));
    l.fixed(0, w, QStringLiteral("    "), QStringLiteral("送餐时间"));
    l.endBand(BandKind::Summary);
    return doc;
}
