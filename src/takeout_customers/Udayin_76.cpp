/*
 * Builds the wide takeout receipt as a report document: a title band with order and customer
 * fields, some of them two to a row, a five-column detail table with one row per dish, and a
 * summary band. The form stores one built copy, which Layout returns, or it builds a new one when
 * there is no form.
 */
#include "Udayin_76.h"

#include "PrintForms.h"
#include "TakeoutReceiptLayout.h"

#include <cmath>

FormRef<TFdayin_76> Fdayin_76;

using Report::BandKind;
using Report::HAlign;

TFdayin_76::TFdayin_76(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFdayin_76::build() {
    setObjectName(QStringLiteral("Fdayin_76"));
    setWindowTitle(QStringLiteral("外卖76MM小票"));
    QuickRep1 = BuildLayout();
}

Report::Document TFdayin_76::Layout() { return Fdayin_76 ? Fdayin_76->QuickRep1 : BuildLayout(); }

Report::Document TFdayin_76::BuildLayout() {
    // DetailHeight and PageBase set the page length: three lines make 3 × 24 + 394 = 466 layout
    // pixels.
    ReceiptLayout l(QStringLiteral("外卖76MM小票"), 75.0, DetailHeight, PageBase);
    Report::Document& doc = l.doc;
    const double w = l.width;
    // Two fields share a row: the left one holds a twelve-digit order number after its caption,
    // the right one a caption and a four-character name.
    const double split = std::floor(w * 0.56);
    l.title();
    l.field(0, w, QStringLiteral("送餐时间："), QStringLiteral("送餐时间"));
    l.field(0, split, QStringLiteral("订单号码："), QStringLiteral("订单号码"));
    l.field(split, w - split, QStringLiteral("送餐员："), QStringLiteral("送餐员"));
    l.field(0, split, QStringLiteral("姓    名："), QStringLiteral("姓名"));
    l.fixed(split, w - split, QStringLiteral("积  分：0"), QStringLiteral("积分"));
    l.field(0, w, QStringLiteral("联系电话："), QStringLiteral("电话"));
    l.field(0, w, QStringLiteral("地    址："), QStringLiteral("地址"), 28, 2);
    l.field(0, w, QStringLiteral("单    位："), QStringLiteral("单位"));
    l.field(0, w, QStringLiteral("金额合计："), QStringLiteral("合计"));
    l.fixed(0, w, QStringLiteral("订餐明细"), QStringLiteral("订餐明细")).font.bold = true;
    l.endBand(BandKind::Title);

    // Long dish names and tastes wrap in their columns; the row grows.
    const double name = std::floor(w * 0.32), taste = std::floor(w * 0.2), price = std::floor(w * 0.16),
                 qty = std::floor(w * 0.12);
    // The wrap limits are computed for this size and the detail items are set to it below; the two
    // must stay equal, or text would wrap at the wrong place.
    const double pt = 10;
    AddColumns(doc,
               {{QStringLiteral("菜品名称"), QStringLiteral("产品名称"), name, HAlign::Left,
                 WrapBytesFor(name * Report::PixelMm, pt)},
                {QStringLiteral("口味"), QStringLiteral("口味"), taste, HAlign::Left,
                 WrapBytesFor(taste * Report::PixelMm, pt)},
                {QStringLiteral("单价"), QStringLiteral("单价"), price, HAlign::Right, 0},
                {QStringLiteral("份数"), QStringLiteral("数量"), qty, HAlign::Right, 0},
                {QStringLiteral("合计"), QStringLiteral("应付货款"), w - name - taste - price - qty, HAlign::Right, 0}},
               ReceiptLayout::Row, true, Report::Border::None);
    doc.band(BandKind::Detail).height = DetailHeight;
    for (Report::Item& item : doc.band(BandKind::Detail).items) item.font.sizePt = pt;

    l.field(0, w, QStringLiteral("订餐时间："), QStringLiteral("订餐时间"));
    l.field(0, w, QStringLiteral("制 单 人："), QStringLiteral("制单员"));
    l.wrapped(0, w, QStringLiteral("发货备注"), 20, 2);
    l.fixed(0, w, QStringLiteral("服务用语"), QStringLiteral("服务用语"));
    l.fixed(0, w, QStringLiteral("联系电话"), QStringLiteral("联系电话"));
    l.fixed(0, w, QStringLiteral("网    址"), QStringLiteral("网址"));
    l.endBand(BandKind::Summary);
    return doc;
}
