#include "GuestBill.h"

#include "Clock.h"
#include "PrintForms.h"
#include "PrintSpooler.h"
#include "ReportTemplate.h"
#include "Udayin_bb.h"
#include "Udm.h"

#include <algorithm>
#include <optional>

namespace {

using PrintSpooler::Output;

// The most copies a bill prints, whatever the setting says.
constexpr int kMostBillCopies = 99;

QString printTimeOf(const GuestBillSlots& texts) {
    return texts.printTime.isEmpty() ? Clock::nowText() : texts.printTime;
}

// The values of the built-in layouts (see Udayin_bb.h): the template variables of the slots
// and the three slots that only the layouts have.
Report::Data builtInData(const GuestBillRequest& request) {
    const GuestBillSlots& s = request.texts;
    Report::Data data;
    data.values = GuestBillVariables(s);
    data.set(QStringLiteral("吧台员"), s.barStaff);
    data.set(QStringLiteral("发票"), s.invoice);
    data.set(QStringLiteral("卡号"), s.cardNumber);
    data.rows = request.lines;
    return data;
}

// The bill template of BillTemplateStyle; nothing for an unknown style.
std::optional<QString> templateFile() {
    if (BillTemplateStyle == QStringLiteral("普通样式")) return QStringLiteral("结帐报表.frf");
    if (BillTemplateStyle == QStringLiteral("技师样式")) return QStringLiteral("技师结帐报表.frf");
    return std::nullopt;
}

bool submitted(const Report::Document& doc, const Report::Data& data, Output output, int copies) {
    return PrintSpooler::submit(PrintSpooler::Job(doc, data, output, QString(), copies)).ok();
}

// The caller's output rule. A template's single job prints one copy and follows
// PrintOutputMode; the built-in single job prints BillCopies copies directly.
bool output(const Report::Document& doc, const Report::Data& data, GuestBillOutput rule, bool isTemplate) {
    const int copies = CopiesSetting(BillCopies, kMostBillCopies);
    const Output asSet = PrintOutputMode == QStringLiteral("打印预览") ? Output::Preview : Output::Direct;
    switch (rule) {
        case GuestBillOutput::AsSet:
            for (int i = 0; i < copies; ++i)
                if (!submitted(doc, data, asSet, 1)) return false;  // the reason was shown; no more copies
            return true;
        case GuestBillOutput::OneJob:
            return isTemplate ? submitted(doc, data, asSet, 1) : submitted(doc, data, Output::Direct, copies);
        case GuestBillOutput::OnePreview:
            return submitted(doc, data, Output::Preview, 1);
    }
    return false;
}

}  // namespace

GuestBillSlots StandardGuestBillSlots() {
    GuestBillSlots texts;
    texts.footer1 = VenuePhone;
    texts.footer2 = VenueAddress;
    texts.footer3 = ReceiptFooter3;
    return texts;
}

QVariantMap GuestBillVariables(const GuestBillSlots& s, const QString& dailyNumber) {
    return {
        {QStringLiteral("小票标题"), VenueName},
        {QStringLiteral("脚注1"), s.footer1},
        {QStringLiteral("脚注2"), s.footer2},
        {QStringLiteral("脚注3"), s.footer3},
        {QStringLiteral("消费合计"), s.total},
        {QStringLiteral("应收"), s.due},
        {QStringLiteral("优惠"), s.discount},
        {QStringLiteral("抹零"), s.writeOff},
        {QStringLiteral("结账时间"), printTimeOf(s)},
        {QStringLiteral("餐台号"), s.tag},
        {QStringLiteral("收现"), s.cash},
        {QStringLiteral("储值卡支付"), s.cardPayment},
        {QStringLiteral("找零"), s.change},
        {QStringLiteral("日流水号"), dailyNumber},
        {QStringLiteral("总流水号"), s.runningNumber},
    };
}

bool PrintGuestBill(const GuestBillRequest& request) {
    if (DineInUsesTemplates()) {
        // The template is read from disk for every bill, so the designer's edits show at once;
        // one that is missing or not ours is reported and nothing prints.
        const std::optional<QString> file = templateFile();
        if (!file) return true;
        const std::optional<Report::Document> doc = Report::openTemplate(*file);
        if (!doc) return false;
        Report::Data data;
        data.values = request.variables;
        data.set(QStringLiteral("DetailRowHeight"), DetailRowHeight);  // the page grows per line by it
        data.rows = request.lines;
        return output(*doc, data, request.output, true);
    }
    std::optional<Report::Document> doc = TFdayin_bb::Layout(BillPaperWidth);
    if (!doc) return true;  // a paper width without a layout prints nothing
    Report::Page& page = doc->page;
    const int base = request.pageBase > 0 ? request.pageBase : TFdayin_bb::PageBase(BillPaperWidth);
    page.lengthMm = base * page.unitMm;  // grows by one detail row per further line
    page.leftMm = std::max(0, PageLeftMargin);
    return output(*doc, builtInData(request), request.output, false);
}
