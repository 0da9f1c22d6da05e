#pragma once
// The private CUPS server of the test script (scripts/cups-test-server.sh): each test process
// adds a cups-pdf queue of its own there, made its default (LPDEST), so test executables that
// run at the same time never see each other's jobs. Jobs printed to it come back as PDF files,
// which the checks here read with poppler's pdfinfo and pdftoppm. Without the server (not
// root, not started) the tests skip; with TAVORA_CUPS_REQUIRED set they fail instead.
//   TAVORA_CUPS_SERVER  the server's socket     TAVORA_CUPS_DEVICE  the cups-pdf device
//   TAVORA_CUPS_PDF     where that device writes its PDF files (<title>-job_<id>.pdf)
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace testing_support {

class CupsQueue {
public:
    ~CupsQueue();
    // Points this process's CUPS client at the private server and adds the queue. False (and
    // the calling test skipped or failed) when there is none; the caller returns then.
    static bool attach(CupsQueue& out);

    QString name() const { return queue_; }

    // The PDF files of the jobs finished on the queue since the last call, oldest first;
    // waits until the queue has no job left pending (at most `timeoutMs`). A job that did not
    // complete shows as its state in place of a file.
    QStringList finishedJobs(int timeoutMs = 60000);

    // The queue's switches, as an administrator sets them (cupsdisable/cupsenable,
    // cupsreject/cupsaccept). True when the command ran.
    bool setEnabled(bool enabled) const;
    bool setAccepting(bool accepting) const;

    // Page count, size in points and (pdftoppm at `dpi`) the first page as an image.
    struct PdfPage {
        int pages = 0;
        QSizeF sizePt;
        QImage image;
    };
    static PdfPage inspect(const QString& pdf, int dpi = 100);
    // Whether the first line of ink from the top of the page runs across the page: its band of
    // rows is lower than `maxLineMm` and wider than high. A page printed turned has its first
    // text running down the page instead.
    static bool firstLineRunsAcross(const QImage& page, int dpi, double maxLineMm = 10, QString* why = nullptr);

private:
    bool run(const QString& program, const QStringList& args) const;
    QString queue_, folder_;
    int lastJob_ = 0;
};

}  // namespace testing_support
