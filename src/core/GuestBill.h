#pragma once
// The guest bill: the one rule by which every caller prints a dine-in bill (the checkouts,
// the suspended-bill settlements, the settled-bill editor, the reprint and the new-items bill).
// Callers commit their transaction first, then print.
#include <QList>
#include <QString>
#include <QVariantMap>

// The texts of the summary band (blank stays blank). Money as the caller formats it.
struct GuestBillSlots {
    QString tag;            // "餐台："
    QString barStaff;       // "吧台员：" (76 layout)
    QString runningNumber;  // "流水号："
    QString total;          // "合计："
    QString discount;       // "优惠："
    QString writeOff;       // "抹零："
    QString due;            // "应收："
    QString cash;           // "收款："
    QString change;         // "找零："
    QString invoice;        // "发票："
    QString cardPayment;    // "卡支付："
    QString cardNumber;     // "卡号："
    QString printTime;      // "消费日期：" (empty: now)
    QString footer1;        // normally VenuePhone
    QString footer2;        // normally VenueAddress
    QString footer3;        // normally ReceiptFooter3
};

enum class GuestBillOutput {
    AsSet,       // BillCopies copies, each previewed under "打印预览", else printed directly
    OneJob,      // one job of BillCopies copies, never previewed (a template prints once)
    OnePreview,  // one preview
};

struct GuestBillRequest {
    // The caller's line set, a snapshot: each row holds the columns of the caller's table by
    // name (消费项目, 消费数量, 单价, 金额, 技师, 提成, ...).
    QList<QVariantMap> lines;
    GuestBillSlots texts;  // the slot texts ("slots" is a Qt keyword)
    // The template variables by name (小票标题, 脚注1..3, 消费合计, 应收, 优惠, 抹零, 结账时间,
    // 餐台号, 收现, 储值卡支付, 找零, 日流水号, 总流水号).
    QVariantMap variables;
    GuestBillOutput output = GuestBillOutput::AsSet;
    // The page-length base of the built-in layout, in layout pixels; 0: the layout's own.
    int pageBase = 0;
};

// Slots whose footers are the venue's three footer lines from the login context.
GuestBillSlots StandardGuestBillSlots();

// The template variables of a bill from its slots: 小票标题 (VenueName), 脚注1..3, 消费合计,
// 应收, 优惠, 抹零, 结账时间 (the print time, now when empty), 餐台号, 收现, 储值卡支付, 找零,
// 总流水号 (the running number) and 日流水号 (`dailyNumber`, the bill's 流水号).
QVariantMap GuestBillVariables(const GuestBillSlots& texts, const QString& dailyNumber = QString());

// Prints (or previews) the bill by DineInPrintMode, BillPaperWidth, BillTemplateStyle,
// BillCopies and PrintOutputMode. False when printing failed (the reason was shown); a bill
// that prints nothing by the settings (an unknown paper width) counts as done.
bool PrintGuestBill(const GuestBillRequest& request);
