// Paper and print queues: roll paper is always drawn upright on paper at least as long as it is
// wide, the PDF file shows the page the printer gets, and the spooler's direct path against a
// real CUPS server (the test script's private cupsd with a cups-pdf queue): one job per print,
// the page size asked for, the content upright, the fall-back to the default queue, and a
// stopped or refusing queue reported as a failure.
#include "CupsQueue.h"
#include "Harness.h"
#include "PrintSpooler.h"
#include "Report.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Report;
using testing_support::CupsQueue;
using testing_support::DialogRecorder;

namespace {

constexpr double PtPerMm = 72.0 / 25.4;
constexpr int Dpi = 100;

// A ticket on roll paper `widthMm` wide: a title line of 9 mm and a row of 6 mm per dish.
Document rollTicket(double widthMm) {
    Document doc;
    doc.title = QStringLiteral("厨房单");
    doc.page.widthMm = widthMm;
    doc.page.unitMm = Millimetre;
    doc.page.leftMm = 2;
    doc.font.sizePt = 12;
    doc.addText(BandKind::Title, 0, 0, widthMm - 4, 8, QStringLiteral("餐台：A01 热菜"));
    doc.band(BandKind::Title).height = 9;
    doc.addText(BandKind::Detail, 0, 0, widthMm - 4, 6, QStringLiteral("[菜名]"));
    doc.band(BandKind::Detail).height = 6;
    return doc;
}

Data rowsOf(int rows) {
    Data data;
    for (int i = 0; i < rows; ++i)
        data.rows.append(Row{{QStringLiteral("菜名"), QStringLiteral("宫保鸡丁 %1").arg(i + 1)}});
    return data;
}

// A4 landscape sheet of fixed size.
Document wideSheet() {
    Document doc;
    doc.title = QStringLiteral("报表");
    doc.page.widthMm = 297;
    doc.page.lengthMm = 210;
    doc.page.unitMm = Millimetre;
    doc.font.sizePt = 12;
    doc.addText(BandKind::Title, 10, 10, 200, 8, QStringLiteral("营业日报 2024-05-01"));
    return doc;
}

void expectPage(const CupsQueue::PdfPage& page, double widthMm, double lengthMm) {
    EXPECT_NEAR(page.sizePt.width(), widthMm * PtPerMm, 1.5);
    EXPECT_NEAR(page.sizePt.height(), lengthMm * PtPerMm, 1.5);
    QString why;
    EXPECT_TRUE(CupsQueue::firstLineRunsAcross(page.image, Dpi, 10, &why)) << why.toStdString();
}

TEST(Paper, RollPaperIsUprightAndAtLeastAsLongAsWideSheetsKeepTheirSize) {
    // A short ticket: content 15 mm on 58 mm paper is lengthened to 58 mm; a long one keeps its
    // length; a fixed sheet keeps its size, wide or not.
    const Prepared shortTicket = prepare(rollTicket(58), rowsOf(1));
    const Prepared longTicket = prepare(rollTicket(58), rowsOf(20));
    const Prepared sheet = prepare(wideSheet(), Data{});
    EXPECT_TRUE(shortTicket.rollPaper);
    EXPECT_NEAR(shortTicket.lengthMm, 15, 1e-9);  // the layout itself is unchanged
    EXPECT_NEAR(shortTicket.paperLengthMm(), 58, 1e-9);
    EXPECT_NEAR(longTicket.paperLengthMm(), 9 + 20 * 6, 1e-9);
    EXPECT_FALSE(sheet.rollPaper);
    EXPECT_NEAR(sheet.paperLengthMm(), 210, 1e-9);

    // The PDF file is the page the printer gets.
    QTemporaryDir dir;
    for (const auto& [prepared, width, length] :
         {std::tuple{&shortTicket, 58.0, 58.0}, std::tuple{&longTicket, 58.0, 129.0},
          std::tuple{&sheet, 297.0, 210.0}}) {
        SCOPED_TRACE(length);
        const QString file = dir.filePath(QString::number(length) + QStringLiteral(".pdf"));
        ASSERT_TRUE(writePdf(*prepared, file));
        const CupsQueue::PdfPage page = CupsQueue::inspect(file, Dpi);
        ASSERT_EQ(page.pages, 1);
        expectPage(page, width, length);
    }
}

class Queue : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CupsQueue::attach(queue)) return;
        queue.finishedJobs();  // whatever an earlier test left
    }
    void TearDown() override {
        if (queue.name().isEmpty()) return;
        queue.setEnabled(true);
        queue.setAccepting(true);
    }
    PrintSpooler::Outcome print(const Document& doc, const Data& data, const QString& printer, int copies = 0) {
        PrintSpooler::Job job(doc, data, PrintSpooler::Output::Direct, printer, copies);
        job.notFoundMessage = QStringLiteral("没有找到打印机");
        return PrintSpooler::submit(job);
    }

    CupsQueue queue;
    DialogRecorder dialogs;
};

TEST_F(Queue, ShortAndLongTicketsArriveUprightAtTheirSizeAsOneJobEach) {
    struct Case {
        double widthMm;
        int rows;
        double paperMm;
    };
    for (const Case& c : {Case{58, 1, 58}, Case{58, 20, 129}, Case{80, 1, 80}, Case{80, 20, 129}}) {
        SCOPED_TRACE(QStringLiteral("%1 mm, %2 rows").arg(c.widthMm).arg(c.rows).toStdString());
        const PrintSpooler::Outcome out = print(rollTicket(c.widthMm), rowsOf(c.rows), queue.name());
        ASSERT_EQ(out.status, PrintSpooler::Status::Printed) << out.error.toStdString();
        const QStringList jobs = queue.finishedJobs();
        ASSERT_EQ(jobs.size(), 1);
        const CupsQueue::PdfPage page = CupsQueue::inspect(jobs[0], Dpi);
        EXPECT_EQ(page.pages, 1);
        expectPage(page, c.widthMm, c.paperMm);
    }
    // Copies stay one job (CUPS makes them; the cups-pdf queue writes one of them).
    ASSERT_EQ(print(rollTicket(58), rowsOf(2), queue.name(), 2).status, PrintSpooler::Status::Printed);
    EXPECT_EQ(queue.finishedJobs().size(), 1);
    // A fixed sheet wider than long reaches the printer as laid out, never turned.
    ASSERT_EQ(print(wideSheet(), Data{}, queue.name()).status, PrintSpooler::Status::Printed);
    const QStringList sheets = queue.finishedJobs();
    ASSERT_EQ(sheets.size(), 1);
    expectPage(CupsQueue::inspect(sheets[0], Dpi), 297, 210);
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(Queue, AQueueNotInstalledFallsBackToTheDefault) {
    ASSERT_TRUE(PrintSpooler::printers().contains(queue.name()));
    EXPECT_EQ(PrintSpooler::defaultPrinter(), queue.name());
    const PrintSpooler::Outcome out = print(rollTicket(58), rowsOf(1), QStringLiteral("没有这台打印机"));
    ASSERT_EQ(out.status, PrintSpooler::Status::Printed) << out.error.toStdString();
    EXPECT_EQ(out.printer, queue.name());
    EXPECT_TRUE(dialogs.saw(QStringLiteral("没有找到打印机")));
    EXPECT_EQ(queue.finishedJobs().size(), 1);
}

TEST_F(Queue, AStoppedOrRefusingQueueIsAFailureAndNoJobTurnsUpLater) {
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "cupsdisable" : "cupsreject");
        dialogs.clear();
        ASSERT_TRUE(stop ? queue.setEnabled(false) : queue.setAccepting(false));
        const PrintSpooler::Outcome out = print(rollTicket(58), rowsOf(1), queue.name());
        EXPECT_EQ(out.status, PrintSpooler::Status::Failed);
        EXPECT_TRUE(out.error.contains(queue.name())) << out.error.toStdString();
        ASSERT_EQ(dialogs.entries().size(), 1u);
        EXPECT_TRUE(dialogs.lastText().startsWith(QStringLiteral("打印失败："))) << dialogs.lastText().toStdString();
        ASSERT_TRUE(queue.setEnabled(true) && queue.setAccepting(true));
        EXPECT_TRUE(queue.finishedJobs(3000).isEmpty());
    }
}

}  // namespace
