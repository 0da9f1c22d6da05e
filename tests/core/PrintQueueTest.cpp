// Kitchen tickets and guest bills through a real CUPS queue (the test script's private cupsd,
// a cups-pdf queue of this process): each print is one job whose PDF page is the page the
// report asked for, upright with its first line running across (roll paper portrait, a fixed
// page as laid out); a stopped or refusing queue makes the bill's print fail (the caller then
// says so) instead of losing it.
#include "CupsQueue.h"
#include "GuestBill.h"
#include "Harness.h"
#include "KitchenTickets.h"
#include "SpoolerCapture.h"
#include "Udm.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

using testing_support::ClockGuard;
using testing_support::CupsQueue;
using testing_support::DialogRecorder;
using testing_support::SpoolerCapture;
using testing_support::TempProgramFolder;

constexpr double PtPerMm = 72.0 / 25.4;
constexpr int Dpi = 100;

QList<BillLine> dishes(int count, const QString& printer) {
    QList<BillLine> out;
    for (int i = 0; i < count; ++i)
        out << BillLine{{"id", i + 1},
                        {"手牌号", "A1"},
                        {"消费项目", i % 2 ? "鱼香肉丝" : "宫保鸡丁"},
                        {"消费数量", 1},
                        {"金额", 28},
                        {"口味", i ? "" : "微辣"},
                        {"退菜", "否"},
                        {"新老", "新单"},
                        {"打印机", printer},
                        {"消费时间", "2024-05-01 12:00:00"}};
    return out;
}

GuestBillRequest bill(int lines) {
    GuestBillRequest r;
    for (int i = 0; i < lines; ++i)
        r.lines << QVariantMap{{"消费项目", "宫保鸡丁"}, {"消费数量", "2"}, {"单价", "28"}, {"金额", "56"}};
    GuestBillSlots& s = r.texts = StandardGuestBillSlots();
    s.tag = "A1";
    s.total = s.due = s.cash = QString::number(56 * lines);
    s.change = "0";
    r.variables = GuestBillVariables(s, "202405010003");
    return r;
}

class PrintQueue : public ::testing::Test {
protected:
    void SetUp() override {
        VenueName = "海景";
        DineInPrintMode = "默认";
        BillTemplateStyle = "普通样式";
        BillCopies = "1";
        PrintOutputMode = "直接打印";
        KitchenTicketMode = "多菜一单";
        KitchenCopies = "1";
        OneDishTicketLayout = "默认";
        if (!CupsQueue::attach(queue)) return;
    }
    void TearDown() override {
        if (queue.name().isEmpty()) return;
        queue.setEnabled(true);
        queue.setAccepting(true);
    }
    // Prints once into a capture, for the page the report asks for, then through the queue;
    // expects one job whose PDF has that page, upright.
    void expectOneUprightJob(const std::function<void()>& print, bool rollPaper = true) {
        std::optional<Report::Prepared> asked;
        {
            SpoolerCapture cap{{queue.name()}, queue.name()};
            print();
            ASSERT_EQ(cap.jobs().size(), 1u);
            asked = cap.last().report;
        }
        print();
        const QStringList jobs = queue.finishedJobs();
        ASSERT_EQ(jobs.size(), 1) << jobs.join(u'|').toStdString();
        const CupsQueue::PdfPage page = CupsQueue::inspect(jobs[0], Dpi);
        EXPECT_EQ(page.pages, 1);
        EXPECT_EQ(asked->rollPaper, rollPaper);
        EXPECT_NEAR(page.sizePt.width(), asked->widthMm * PtPerMm, 1.5);
        EXPECT_NEAR(page.sizePt.height(), asked->paperLengthMm() * PtPerMm, 1.5);
        QString why;
        EXPECT_TRUE(CupsQueue::firstLineRunsAcross(page.image, Dpi, 10, &why)) << why.toStdString();
    }

    TempProgramFolder dir;
    DialogRecorder dialogs;
    ClockGuard clock{QDateTime(QDate(2024, 5, 1), QTime(12, 30, 0))};
    CupsQueue queue;
};

TEST_F(PrintQueue, KitchenTicketsOfOneAndTwentyLinesOnBothLayouts) {
    for (const char* width : {"58", "76"})
        for (const int lines : {1, 20}) {
            SCOPED_TRACE(QStringLiteral("%1 layout, %2 lines").arg(width).arg(lines).toStdString());
            KitchenPaperWidth = width;
            expectOneUprightJob([&] {
                EXPECT_EQ(PrintKitchenTickets("A1", dishes(lines, queue.name()), KitchenTemplates::FormOnly), 1);
            });
        }
    // The one-dish template is a fixed 80 × 60 mm page, wider than long: it arrives as laid out.
    KitchenTicketMode = "一菜一单";
    OneDishTicketLayout = "自定义";
    const QString templates = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath("../../data/templates");
    ASSERT_TRUE(QFile::copy(templates + "/后厨一菜一单.frf", dir.file("后厨一菜一单.frf")));
    expectOneUprightJob(
        [&] { EXPECT_EQ(PrintKitchenTickets("A1", dishes(1, queue.name()), KitchenTemplates::BySetting), 1); }, false);
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(PrintQueue, GuestBillOnTheFourWidths) {
    for (const char* width : {"120", "76", "58", "100"}) {
        SCOPED_TRACE(width);
        BillPaperWidth = width;
        expectOneUprightJob([] { EXPECT_TRUE(PrintGuestBill(bill(2))); });
    }
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(PrintQueue, AStoppedOrRefusingQueueFailsTheBillsPrint) {
    BillPaperWidth = "76";
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "cupsdisable" : "cupsreject");
        dialogs.clear();
        ASSERT_TRUE(stop ? queue.setEnabled(false) : queue.setAccepting(false));
        EXPECT_FALSE(PrintGuestBill(bill(1)));
        ASSERT_EQ(dialogs.entries().size(), 1u);
        EXPECT_TRUE(dialogs.lastText().startsWith("打印失败：")) << dialogs.lastText().toStdString();
        ASSERT_TRUE(queue.setEnabled(true) && queue.setAccepting(true));
        EXPECT_TRUE(queue.finishedJobs(3000).isEmpty());
    }
}

}  // namespace
