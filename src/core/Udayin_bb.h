#pragma once
// The guest-bill print form: the four built-in bill layouts, one per paper width, built in
// code on the report engine. The form is created once at start-up and never shown.
// PrintGuestBill (GuestBill.h) fills a copy of a layout for every print, so nothing of one
// bill stays in the layouts for the next.
//
// Every layout has a title band (the bill title, "餐台：" and the tag; on the 76 layout also
// "吧台员："), a ruled column header ("项目名称", "数量", "单价", "合计"), a ruled detail row
// of 15 layout pixels (消费项目, 消费数量, 单价, 金额) and a summary band with the slots and
// the three footer lines. Layout units are 96-dpi pixels.
//
// Values the layouts ask for: the template variables of GuestBillVariables (小票标题, 餐台号,
// 总流水号, 消费合计, 优惠, 抹零, 应收, 收现, 找零, 储值卡支付, 结账时间, 脚注1..3) and 吧台员,
// 发票, 卡号. Each also names its item, so Prepared::text(name) reads the printed slot.
#include "Report.h"
#include "TForm.h"

#include <QString>

#include <optional>

class TFdayin_bb : public TForm {
    Q_OBJECT
public:
    explicit TFdayin_bb(QWidget* parent = nullptr);

    Report::Document QuickRep120;  // BillPaperWidth "120"
    Report::Document QuickRep76;   // "76"
    Report::Document QuickRep58;   // "58"
    Report::Document QuickRep1;    // "100"

    // The height of the detail row, in layout pixels: the page grows by it per line.
    static constexpr int DetailHeight = 15;

    // The layout for a BillPaperWidth value (from the form when it exists, built otherwise);
    // nothing for any other value.
    static std::optional<Report::Document> Layout(const QString& paperWidth);
    // The page-length base of that layout in layout pixels (0 for an unknown width): a bill
    // of n lines is base + (n - 1) × DetailHeight long.
    static int PageBase(const QString& paperWidth);
    // Builds the layout of that width (an empty document for an unknown width).
    static Report::Document BuildLayout(const QString& paperWidth);

protected:
    void build() override;
};

extern FormRef<TFdayin_bb> Fdayin_bb;
