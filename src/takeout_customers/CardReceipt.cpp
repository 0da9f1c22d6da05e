/*
 * Turns the values of a card receipt into a print job. The values become named variables, and the
 * layout refers to them by the same names in square brackets. The layout comes from the template
 * file or, failing that, from CardReceiptLayout, and the job goes to the spooler as a preview.
 */
#include "CardReceipt.h"

#include "Dialogs.h"
#include "PrintSpooler.h"
#include "ProgramFolder.h"
#include "Report.h"
#include "ReportTemplate.h"

namespace {
const QString kTemplate = QStringLiteral("会员卡办卡收据.frf");
}

QVariantMap CardReceiptValues::variables() const {
    // These names must match the bracketed ones in CardReceiptLayout and in the template file.
    return {{QStringLiteral("会员卡类型"), cardType}, {QStringLiteral("会员卡号"), cardNo},
            {QStringLiteral("支付金额"), cashPaid},   {QStringLiteral("入卡金额"), credited},
            {QStringLiteral("客户姓名"), name},       {QStringLiteral("联系电话"), phone},
            {QStringLiteral("联系地址"), address},    {QStringLiteral("公司名称"), venue},
            {QStringLiteral("办理时间"), time}};
}

Report::Document CardReceiptLayout() {
    using namespace Report;
    Document d;
    d.title = QStringLiteral("会员卡办卡收据");
    d.page.widthMm = 80;
    d.page.lengthMm = 95;
    d.page.leftMm = d.page.rightMm = d.page.topMm = 3;
    d.page.bottomMm = 5;
    // Positions and sizes below are in tenths of a millimetre: the width 740 is 74 mm, the 80 mm
    // page less 3 mm on either side. The two bands are 140 and 660 high, 80 mm together, within
    // the 87 mm left between the top and bottom margins.
    d.page.unitMm = TenthMm;
    d.font.family = QStringLiteral("宋体");
    d.font.sizePt = 10;
    d.band(BandKind::Title).height = 140;
    Item& venue = d.addText(BandKind::Title, 0, 0, 740, 70, QStringLiteral("[公司名称]"), HAlign::Center);
    venue.font.sizePt = 14;
    venue.font.bold = true;
    Item& heading = d.addText(BandKind::Title, 0, 80, 740, 50, QStringLiteral("会员卡收据"), HAlign::Center);
    heading.font.sizePt = 12;
    heading.font.bold = true;

    d.band(BandKind::Summary).height = 660;
    d.addLine(BandKind::Summary, 0, 0, 740, 0);
    auto row = [&d](double y, const char16_t* text, bool bold = false) -> Item& {
        Item& item = d.addText(BandKind::Summary, 0, y, 740, 45, QString::fromUtf16(text));
        item.font.bold = bold;
        return item;
    };
    row(15, u"会员卡类型：[会员卡类型]");
    row(65, u"会员卡号：[会员卡号]");
    row(115, u"客户姓名：[客户姓名]");
    row(165, u"联系电话：[联系电话]");
    Item& address = row(215, u"联系地址：[联系地址]");
    // Two lines' room: the address runs from 215 to 305, clear of the next row at 315.
    address.height = 90;
    address.valign = VAlign::Top;
    address.wrapBytes = 40;
    row(315, u"支付金额：[支付金额]", true);
    row(365, u"入卡金额：[入卡金额]", true);
    row(415, u"办理时间：[办理时间]");
    d.addLine(BandKind::Summary, 0, 470, 740, 0);
    row(500, u"客户签名：");
    row(580, u"请妥善保管本收据").align = HAlign::Center;
    return d;
}

void PrintCardReceipt(const CardReceiptValues& values) {
    // The template beside the program; the built-in layout when it is missing or unusable.
    Report::LoadedTemplate loaded = Report::loadTemplate(ProgramFolder::file(kTemplate));
    // An invalid template is reported, yet the receipt is still printed with the built-in layout.
    if (loaded.status == Report::TemplateStatus::Invalid) Dialogs::error(loaded.message);
    const Report::Document document =
        loaded.status == Report::TemplateStatus::Ok ? loaded.document : CardReceiptLayout();
    Report::Data data;
    data.values = values.variables();
    PrintSpooler::submit(PrintSpooler::Job(document, data, PrintSpooler::Output::Preview));
}
