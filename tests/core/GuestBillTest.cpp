// The guest bill: the four built-in layouts by paper width with their slots, totals and page
// length, the templates with their variables and data band, the output rules, nothing carried
// from one bill to the next, and one bill drawn to a PDF file.
#include "GuestBill.h"
#include "Harness.h"
#include "SpoolerCapture.h"
#include "Udayin_bb.h"
#include "Udm.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using PrintSpooler::Output;
using testing_support::ClockGuard;
using testing_support::DialogRecorder;
using testing_support::SpoolerCapture;
using testing_support::TempProgramFolder;

QString templatesDir() {
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../../data/templates"));
}

QVariantMap billLine(const QString& item, const QString& qty, const QString& price, const QString& amount,
                     const QString& technician = QString()) {
    return {{"消费项目", item}, {"消费数量", qty}, {"单价", price}, {"金额", amount}, {"技师", technician}};
}

class GuestBill : public ::testing::Test {
protected:
    void SetUp() override {
        VenueName = "海景";
        VenuePhone = "电话 8888";
        VenueAddress = "海滨路 1 号";
        ReceiptFooter3 = "欢迎再来";
        PageLeftMargin = 0;
        DineInPrintMode = "默认";
        BillPaperWidth = "120";
        BillTemplateStyle = "普通样式";
        BillCopies = "1";
        PrintOutputMode = "直接打印";
        DetailRowHeight = "22";
        for (const QString& f : QDir(templatesDir()).entryList({"*.frf"}))
            QFile::copy(templatesDir() + "/" + f, dir.file(f));
    }
    // A settled bill of two lines with every slot filled.
    GuestBillRequest bill() const {
        GuestBillRequest r;
        r.lines = {billLine("宫保鸡丁", "2", "28", "56", "张三"), billLine("米饭", "3", "2", "6")};
        GuestBillSlots& s = r.texts = StandardGuestBillSlots();
        s.tag = "A1";
        s.barStaff = "小王";
        s.runningNumber = "17";
        s.total = "62";
        s.discount = "2";
        s.writeOff = "0.5";
        s.due = "59.5";
        s.cash = "100";
        s.change = "40.5";
        s.invoice = "59.5";
        s.cardPayment = "0";
        s.cardNumber = "K001";
        r.variables = GuestBillVariables(s, "202405010003");
        return r;
    }

    TempProgramFolder dir;
    DialogRecorder dialogs;
    SpoolerCapture cap{{"厨房A", "收银台"}, "收银台"};
    ClockGuard clock{QDateTime(QDate(2024, 5, 1), QTime(12, 30, 0))};
};

TEST_F(GuestBill, BuiltInLayoutsFillTheirSlotsAndGrowPerLine) {
    struct Case {
        const char* width;
        int base;
        bool invoiceAndCard;
        bool barStaff;
    };
    for (const Case& c : {Case{"120", 331, false, false}, Case{"76", 346, true, true}, Case{"58", 375, true, false},
                          Case{"100", 375, true, false}}) {
        SCOPED_TRACE(c.width);
        BillPaperWidth = c.width;
        cap.clear();
        ASSERT_TRUE(PrintGuestBill(bill()));
        ASSERT_EQ(cap.jobs().size(), 1u);
        const Report::Prepared& p = cap.last().report;
        EXPECT_EQ(cap.last().asked, "");  // the default printer
        EXPECT_EQ(p.text("小票标题"), "海景帐单");
        EXPECT_EQ(p.text("餐台号"), "餐台：A1");
        EXPECT_EQ(p.text("应收"), "应收：59.5");
        EXPECT_EQ(p.text("消费合计"), "合计：62");
        EXPECT_EQ(p.text("找零"), "找零：40.5");
        EXPECT_EQ(p.text("总流水号"), "流水号：17");
        EXPECT_EQ(p.text("结账时间"), "消费日期：2024-05-01 12:30:00");  // now, as no print time was given
        EXPECT_EQ(p.text("脚注1"), "电话 8888");
        EXPECT_EQ(p.text("脚注3"), "欢迎再来");
        EXPECT_EQ(p.texts().contains("发票：59.5"), c.invoiceAndCard);
        EXPECT_EQ(p.texts().contains("卡号：K001"), c.invoiceAndCard);
        EXPECT_EQ(p.texts().contains("吧台员：小王"), c.barStaff);
        for (const char* cell : {"项目名称", "数量", "单价", "合计", "宫保鸡丁", "56", "米饭", "6"})
            EXPECT_TRUE(p.contains(cell)) << cell;
        ASSERT_EQ(p.pages.size(), 1u);
        EXPECT_NEAR(p.lengthMm, (c.base + 15) * Report::PixelMm, 1e-6);  // two lines: one row more than the base
    }

    // One line gives the base; no line one row less; the caller's own base replaces the layout's.
    BillPaperWidth = "76";
    GuestBillRequest r = bill();
    r.lines.removeLast();
    cap.clear();
    PrintGuestBill(r);
    EXPECT_NEAR(cap.last().report.lengthMm, 346 * Report::PixelMm, 1e-6);
    r.lines.clear();
    PrintGuestBill(r);
    EXPECT_NEAR(cap.last().report.lengthMm, 331 * Report::PixelMm, 1e-6);
    r.pageBase = 328;
    PrintGuestBill(r);
    EXPECT_NEAR(cap.last().report.lengthMm, 313 * Report::PixelMm, 1e-6);

    // The left margin is the venue's.
    PageLeftMargin = 7;
    PrintGuestBill(bill());
    double left = 1e9;
    for (const Report::Placed& item : cap.last().report.pages[0].items) left = std::min(left, item.rectMm.left());
    EXPECT_NEAR(left, 7, 1e-6);

    // A width without a layout prints nothing and is no failure.
    BillPaperWidth = "80";
    cap.clear();
    EXPECT_TRUE(PrintGuestBill(bill()));
    EXPECT_TRUE(cap.jobs().empty());
}

TEST_F(GuestBill, OutputRulesCopiesAndPreview) {
    struct Case {
        const char* mode;  // DineInPrintMode
        GuestBillOutput rule;
        const char* outputMode;
        const char* copies;
        int jobs;
        Output output;
        int copiesPerJob;
    };
    const Case cases[] = {
        {"默认", GuestBillOutput::AsSet, "打印预览", "2", 2, Output::Preview, 1},  // two previews one after the other
        {"默认", GuestBillOutput::AsSet, "直接打印", "3", 3, Output::Direct, 1},
        {"默认", GuestBillOutput::AsSet, "不打印", "1", 1, Output::Direct, 1},  // the caller decides not to print
        {"默认", GuestBillOutput::OneJob, "打印预览", "3", 1, Output::Direct, 3},
        {"默认", GuestBillOutput::OnePreview, "直接打印", "3", 1, Output::Preview, 1},
        {"默认", GuestBillOutput::AsSet, "直接打印", "x", 1, Output::Direct, 1},  // not a count: one
        {"自定义", GuestBillOutput::AsSet, "打印预览", "2", 2, Output::Preview, 1},
        {"自定义", GuestBillOutput::OneJob, "打印预览", "3", 1, Output::Preview, 1},  // a template prints once
        {"自定义", GuestBillOutput::OneJob, "直接打印", "3", 1, Output::Direct, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.mode, c.outputMode, c.copies).toStdString());
        DineInPrintMode = c.mode;
        PrintOutputMode = c.outputMode;
        BillCopies = c.copies;
        GuestBillRequest r = bill();
        r.output = c.rule;
        cap.clear();
        EXPECT_TRUE(PrintGuestBill(r));
        ASSERT_EQ(static_cast<int>(cap.jobs().size()), c.jobs);
        for (const auto& job : cap.jobs()) {
            EXPECT_EQ(job.output, c.output);
            EXPECT_EQ(job.copies, c.copiesPerJob);
        }
    }

    // A failed job stops the remaining copies and is reported as a failure.
    DineInPrintMode = "默认";
    PrintOutputMode = "直接打印";
    BillCopies = "3";
    cap.clear();
    cap.failNext("卡纸");
    EXPECT_FALSE(PrintGuestBill(bill()));
    EXPECT_TRUE(cap.jobs().empty());
    EXPECT_TRUE(dialogs.saw("打印失败：卡纸"));
}

TEST_F(GuestBill, TemplatesGetTheirVariablesAndTheLinesAsDataBand) {
    DineInPrintMode = "自定义";
    BillPaperWidth = "80";  // the template ignores the width
    DetailRowHeight = "30";
    ASSERT_TRUE(PrintGuestBill(bill()));
    ASSERT_EQ(cap.jobs().size(), 1u);
    const Report::Prepared p = cap.last().report;
    EXPECT_EQ(p.text("标题"), "海景帐单");
    for (const char* text :
         {"餐台：A1", "流水号：202405010003", "总流水号：17", "合计：62", "优惠：2", "抹零：0.5", "应收：59.5",
          "收款：100", "找零：40.5", "卡支付：0", "消费日期：2024-05-01 12:30:00", "宫保鸡丁", "56", "米饭", "6"})
        EXPECT_TRUE(p.contains(text)) << text;
    EXPECT_EQ(p.text("脚注2"), "海滨路 1 号");
    EXPECT_EQ(p.rowCount, 2);
    // 80 mm design length, lengthened by Trunc(30 × 2.8 × 1) tenths of a millimetre.
    EXPECT_NEAR(p.lengthMm, 80 + 8.4, 1e-6);

    // The technician style prints the technician column; an unknown style prints nothing.
    BillTemplateStyle = "技师样式";
    PrintGuestBill(bill());
    EXPECT_TRUE(cap.last().report.contains("张三"));
    EXPECT_FALSE(p.contains("张三"));
    BillTemplateStyle = "别的";
    cap.clear();
    EXPECT_TRUE(PrintGuestBill(bill()));
    EXPECT_TRUE(cap.jobs().empty());

    // A missing template is reported and nothing prints: never the one loaded before.
    BillTemplateStyle = "技师样式";
    QFile::remove(dir.file("技师结帐报表.frf"));
    EXPECT_FALSE(PrintGuestBill(bill()));
    EXPECT_TRUE(cap.jobs().empty());
    EXPECT_TRUE(dialogs.lastText().contains("技师结帐报表.frf")) << dialogs.lastText().toStdString();
}

TEST_F(GuestBill, NothingCarriesOverToTheNextBill) {
    for (const char* mode : {"默认", "自定义"}) {
        SCOPED_TRACE(mode);
        DineInPrintMode = mode;
        cap.clear();
        PrintGuestBill(bill());
        // A bill that leaves footer 3 and the card number unfilled prints them blank, and its
        // page grows from the base again.
        GuestBillRequest second = bill();
        second.texts.footer3.clear();
        second.texts.cardNumber.clear();
        second.variables = GuestBillVariables(second.texts);
        PrintGuestBill(second);
        PrintGuestBill(second);
        ASSERT_EQ(cap.jobs().size(), 3u);
        EXPECT_EQ(cap.jobs()[1].report.text("脚注3"), "");
        EXPECT_FALSE(cap.jobs()[1].report.contains("欢迎再来"));
        EXPECT_DOUBLE_EQ(cap.jobs()[1].report.lengthMm, cap.jobs()[2].report.lengthMm);
        EXPECT_DOUBLE_EQ(cap.jobs()[0].report.lengthMm, cap.jobs()[2].report.lengthMm);
    }
}

TEST_F(GuestBill, DrawsToAPdfFileOnAMachineWithoutPrinters) {
    QTemporaryDir out;
    SpoolerCapture none(QStringList{}, QString(), out.path());
    BillPaperWidth = "58";
    ASSERT_TRUE(PrintGuestBill(bill()));
    const QStringList files = QDir(out.path()).entryList({"*.pdf"});
    ASSERT_EQ(files.size(), 1);
    QFile pdf(out.filePath(files.first()));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_GT(pdf.size(), 1000);
}

}  // namespace
