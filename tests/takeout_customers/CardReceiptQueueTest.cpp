// The member-card receipt through a real CUPS queue (the test script's private cupsd): one job,
// the receipt's own 80 × 95 mm page, upright.
#include "CardReceipt.h"
#include "CupsQueue.h"
#include "Harness.h"
#include "PrintSpooler.h"
#include "Report.h"

#include <gtest/gtest.h>

namespace {

using testing_support::CupsQueue;

TEST(CardReceiptQueue, PrintsUprightOnItsOwnPage) {
    CupsQueue queue;
    // attach fills queue; without one there is nothing to print to, so the test ends here.
    if (!CupsQueue::attach(queue)) return;
    testing_support::DialogRecorder dialogs;
    CardReceiptValues values{
        "金卡", "K001", "500", "600", "张三", "13800000000", "海滨路 1 号", "海景", "2024-05-01 12:30:00"};
    Report::Data data;
    data.values = values.variables();
    const PrintSpooler::Outcome out =
        PrintSpooler::submit(PrintSpooler::Job(CardReceiptLayout(), data, PrintSpooler::Output::Direct, queue.name()));
    ASSERT_EQ(out.status, PrintSpooler::Status::Printed) << out.error.toStdString();
    const QStringList jobs = queue.finishedJobs();
    // Must stop on any other count, because jobs[0] is read next; the joined names show what
    // arrived instead.
    ASSERT_EQ(jobs.size(), 1) << jobs.join(u'|').toStdString();
    const CupsQueue::PdfPage page = CupsQueue::inspect(jobs[0], 100);
    EXPECT_EQ(page.pages, 1);
    // Millimetres turned into points, 72 to the inch of 25.4 mm: 80 mm is about 226.8 pt and 95 mm
    // about 269.3 pt. The slack of 1.5 pt is roughly half a millimetre.
    EXPECT_NEAR(page.sizePt.width(), 80 * 72 / 25.4, 1.5);
    EXPECT_NEAR(page.sizePt.height(), 95 * 72 / 25.4, 1.5);
    QString why;
    EXPECT_TRUE(CupsQueue::firstLineRunsAcross(page.image, 100, 10, &why)) << why.toStdString();
}

}  // namespace
