#include "TakeoutReceipts.h"

#include "Clock.h"
#include "Currency.h"
#include "Dialogs.h"
#include "PrintSpooler.h"
#include "ReportTemplate.h"
#include "Udayin_58.h"
#include "Udayin_76.h"
#include "Udm.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kMostCopies = 99;
bool widthNoticeShown = false;

Report::Data receiptData(const TakeoutReceipt& r) {
    Report::Data data;
    Currency portions;
    for (const QVariantMap& line : r.lines) portions += Currency::fromVariant(line.value(QStringLiteral("数量")));
    data.values = {
        {QStringLiteral("标题"), VenueName},
        {QStringLiteral("订单号码"), r.orderNo},
        {QStringLiteral("订餐时间"), Clock::nowText()},
        {QStringLiteral("制单员"), OperatorName},
        {QStringLiteral("送餐员"), r.deliveryPerson},
        {QStringLiteral("送餐时间"), r.deliveryTime},
        {QStringLiteral("姓名"), r.customerName},
        {QStringLiteral("电话"), r.phone},
        {QStringLiteral("单位"), r.company},
        {QStringLiteral("公司名称"), QString()},
        {QStringLiteral("地址"), r.address},
        {QStringLiteral("合计"), r.amountDue},
        {QStringLiteral("合计份数"), portions.toString()},
        {QStringLiteral("支付方式"), r.paymentMethod},
        {QStringLiteral("客户备注"), r.customerRemark},
        {QStringLiteral("发货备注"), r.dispatchRemark},
        {QStringLiteral("DetailRowHeight"), DetailRowHeight},  // the templates grow per line by it
    };
    data.rows = r.lines;
    return data;
}

PrintSpooler::Output output() {
    return PrintOutputMode == QStringLiteral("打印预览") ? PrintSpooler::Output::Preview : PrintSpooler::Output::Direct;
}

}  // namespace

void ResetTakeoutWidthNotice() { widthNoticeShown = false; }

void PrintTakeoutReceipts(const TakeoutReceipt& r) {
    const Report::Data data = receiptData(r);
    const int copies = std::clamp(r.copies, 1, kMostCopies);
    const QString yes = QStringLiteral("是");
    if (TakeoutPrintMode == QStringLiteral("自定义")) {
        // Customer, finance and kitchen slips, each on its printer. A slip whose template is
        // missing or not ours is named in a message and skipped; the others still print.
        struct Slip {
            const QString& file;
            const QString& on;
            const QString* printer;  // nullptr: the default printer
        };
        const Slip slips[] = {{kTakeoutCustomerTemplate, TakeoutCustomerSlip, &TakeoutCustomerPrinter},
                              {kTakeoutFinanceTemplate, TakeoutFinanceSlip, nullptr},
                              {kTakeoutKitchenTemplate, TakeoutKitchenSlip, &TakeoutKitchenPrinter}};
        for (const Slip& s : slips) {
            if (s.on != yes) continue;
            const std::optional<Report::Document> doc = Report::openTemplate(s.file);
            if (!doc) continue;
            const QString printer = s.printer ? PrintSpooler::choosePrinter(*s.printer) : QString();
            PrintSpooler::submit(PrintSpooler::Job(*doc, data, output(), printer, copies));
        }
        return;
    }
    if (PrintOutputMode == QStringLiteral("不打印")) return;
    std::optional<Report::Document> doc;
    if (BillPaperWidth == QStringLiteral("76")) doc = TFdayin_76::Layout();
    if (BillPaperWidth == QStringLiteral("58")) doc = TFdayin_58::Layout();
    if (!doc) {
        // The receipt has a layout for 76 and 58 mm paper only. A fresh install's 120 prints
        // nothing: say once which setting chooses the width, rather than print nothing silently.
        if (!widthNoticeShown) {
            widthNoticeShown = true;
            Dialogs::information(kTakeoutWidthNotice.arg(BillPaperWidth));
        }
        return;
    }
    PrintSpooler::submit(PrintSpooler::Job(*doc, data, output(), QString(), copies));
}
