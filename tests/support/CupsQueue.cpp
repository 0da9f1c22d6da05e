/*
 * Gives a test its own print queue on a private CUPS server and judges the PDFs that come out of
 * it. attach() comes first: it picks the server, adds the queue and makes it the process's
 * default; the destructor removes it again. After printing, finishedJobs() waits for the queue to
 * empty and returns the new files, inspect() reads page count, size and an image from one of them,
 * and firstLineRunsAcross() checks that image for sideways text. The queue is managed through
 * command line tools, the jobs are listed through libcups.
 */
#include "CupsQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace testing_support {

CupsQueue::~CupsQueue() {
    // The name is empty until attach() has added the queue, so an object that never got that far
    // removes nothing.
    if (!queue_.isEmpty()) run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue_});
}

bool CupsQueue::attach(CupsQueue& out) {
    const QString server = qEnvironmentVariable("TAVORA_CUPS_SERVER");
    const QString device = qEnvironmentVariable("TAVORA_CUPS_DEVICE");
    if (server.isEmpty() || device.isEmpty() || !QFileInfo::exists(server)) {
        // FAIL and GTEST_SKIP contain a plain return and so need a function returning void, hence
        // the lambdas called on the spot. They leave only the lambda; the caller has to end the
        // test when it gets false.
        if (!qgetenv("TAVORA_CUPS_REQUIRED").isEmpty())
            [] { FAIL() << "the test CUPS server is not running"; }();
        else
            [] {
                GTEST_SKIP() << "no private CUPS server (scripts/test.sh starts one when run as root: "
                                "scripts/cups-test-server.sh)";
            }();
        return false;
    }
    // libcups keeps the server it first used; set it before anything asks for printers.
    qputenv("CUPS_SERVER", server.toLocal8Bit());
    // The variable above reaches the tools that run() starts, while this call is for the libcups
    // calls made in this process.
    cupsSetServer(server.toLocal8Bit().constData());
    // The process id keeps test programs that run side by side from sharing a queue.
    const QString queue = QStringLiteral("tavora-test-%1").arg(QCoreApplication::applicationPid());
    if (!out.run(QStringLiteral("lpadmin"),
                 {QStringLiteral("-p"), queue, QStringLiteral("-v"), device, QStringLiteral("-P"),
                  QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"), QStringLiteral("-E")})) {
        [] { FAIL() << "lpadmin could not add the test queue"; }();
        return false;
    }
    out.queue_ = queue;
    out.folder_ = qEnvironmentVariable("TAVORA_CUPS_PDF");
    qputenv("LPDEST", queue.toUtf8());  // this process's default queue
    // Jobs already finished under this name are passed over by raising lastJob_, and the result is
    // dropped. This needs queue_ and folder_ to be set.
    out.finishedJobs();
    return true;
}

QStringList CupsQueue::finishedJobs(int timeoutMs) {
    const QByteArray name = queue_.toUtf8();
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        cups_job_t* jobs = nullptr;
        const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(std::max(0, active), jobs);
        // A negative count is an error and ends the wait as well. After a timeout the jobs
        // finished so far are still reported.
        if (active <= 0 || timer.elapsed() > timeoutMs) break;
        QThread::msleep(100);
    }
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 0, CUPS_WHICHJOBS_COMPLETED);
    // Ids and states are copied out because the job array is freed before they are used. Sorting
    // the pairs puts the jobs in order of id.
    std::vector<std::pair<int, ipp_jstate_t>> done;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id > lastJob_) done.emplace_back(jobs[i].id, jobs[i].state);
    cupsFreeJobs(std::max(0, count), jobs);
    std::sort(done.begin(), done.end());
    QStringList out;
    const QDir dir(folder_);
    for (const auto& [id, state] : done) {
        // Moving the mark makes each job appear in one call only.
        lastJob_ = std::max(lastJob_, id);
        // The "job_" right before the number keeps job 12 from matching job_112.pdf.
        const QStringList files = dir.entryList({QStringLiteral("*job_%1.pdf").arg(id)}, QDir::Files);
        // CUPS counts cancelled and aborted jobs as completed too, so the state is checked. A job
        // without exactly one file yields a description in place of a path, which then shows up in
        // the test's message.
        if (state == IPP_JSTATE_COMPLETED && files.size() == 1)
            out << dir.filePath(files[0]);
        else
            out << QStringLiteral("job %1: state %2, %3 files").arg(id).arg(int(state)).arg(files.size());
    }
    return out;
}

bool CupsQueue::run(const QString& program, const QStringList& args) const {
    QProcess p;
    p.start(program, args);
    // A program that cannot be started makes waitForFinished() return false. The exit status is
    // checked first because the code means nothing after a crash.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A disabled queue still takes jobs but holds them, so finishedJobs() would wait for its whole
// timeout.
bool CupsQueue::setEnabled(bool enabled) const {
    return run(enabled ? QStringLiteral("cupsenable") : QStringLiteral("cupsdisable"), {queue_});
}

bool CupsQueue::setAccepting(bool accepting) const {
    return run(accepting ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject"), {queue_});
}

CupsQueue::PdfPage CupsQueue::inspect(const QString& pdf, int dpi) {
    PdfPage out;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(30000)) return out;
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // pdfinfo prints one property per line, so ^ has to match at each line start. What isn't found
    // keeps its default in the result.
    const auto pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(text);
    if (pages.hasMatch()) out.pages = pages.captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption)
                          .match(text);
    if (size.hasMatch()) out.sizePt = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());

    QTemporaryDir dir;
    QProcess render;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
                                              QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, prefix});
    // -singlefile leaves the page number out of the name and -gray makes it a .pgm. The image is
    // loaded before the temporary folder goes away.
    if (render.waitForFinished(30000) && render.exitCode() == 0) out.image.load(prefix + QStringLiteral(".pgm"));
    return out;
}

bool CupsQueue::firstLineRunsAcross(const QImage& page, int dpi, double maxLineMm, QString* why) {
    auto fail = [&](const QString& text) {
        if (why) *why = text;
        return false;
    };
    if (page.isNull()) return fail(QStringLiteral("no page image"));
    // One byte per pixel, so inkAt() can index a scan line by x directly.
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    auto inkAt = [&](int x, int y) { return gray.constScanLine(y)[x] < 128; };
    auto rowInk = [&](int y, int* left, int* right) {
        bool any = false;
        for (int x = 0; x < gray.width(); ++x)
            if (inkAt(x, y)) {
                if (!any) *left = x;
                *right = x;
                any = true;
            }
        return any;
    };
    int y = 0, left = 0, right = 0;
    while (y < gray.height() && !rowInk(y, &left, &right)) ++y;
    if (y == gray.height()) return fail(QStringLiteral("the page is blank"));
    const int top = y;
    int minX = left, maxX = right;
    // Takes in rows until the first one without ink, widening the span to the outermost ink on
    // either side.
    while (y < gray.height() && rowInk(y, &left, &right)) {
        minX = std::min(minX, left);
        maxX = std::max(maxX, right);
        ++y;
    }
    // y is already one past the last row, while maxX is the last inked column and needs the + 1.
    // At 254 dpi, 40 rows are 4 mm and columns 100 to 899 are 80 mm, which passes with a limit of
    // 5 mm. The same line turned sideways is 80 mm high and fails. dpi must be the one the page
    // was rendered with.
    const double heightMm = (y - top) * 25.4 / dpi;
    const double widthMm = (maxX - minX + 1) * 25.4 / dpi;
    if (heightMm > maxLineMm || widthMm <= heightMm)
        return fail(QStringLiteral("first line of ink %1 mm wide, %2 mm high").arg(widthMm).arg(heightMm));
    return true;
}

}  // namespace testing_support
