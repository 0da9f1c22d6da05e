/*
 * Turns a prepared report into a CUPS job, a PDF in a folder or a preview window, and puts the
 * result in an Outcome. A job enters at submit(), which settles the printer name first, then
 * branches on preview, no installed printer, and direct printing. The last two printing routes
 * differ in who multiplies the copies: CUPS does it for a queue, while the folder PDF is written
 * with the count. The installed backend and the PDF folder are state shared by the whole program,
 * and the code takes no lock around them. The preview's print button re-enters submit() with a
 * direct job.
 */
#include "PrintSpooler.h"

#include "Clock.h"
#include "Dialogs.h"
#include "LateLibrary.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <QToolBar>
#include <QVBoxLayout>

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace PrintSpooler {

namespace {

// The print service's library, loaded at the first job (a start of the program that prints
// nothing does not wait for it and all it depends on). Types come from its header.
struct CupsLibrary {
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsGetOption) getOption = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsAddOption) addOption = nullptr;
    decltype(&::cupsPrintFile2) printFile2 = nullptr;
    decltype(&::cupsFreeOptions) freeOptions = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
    // The pointers above start null, so queueProblem() and submitToQueue() test this flag and
    // return kNoPrintService before they call through any of them.
    bool loaded = false;

    CupsLibrary() {
        LateLibrary lib("cups", 2);
        lib.resolve(getNamedDest, "cupsGetNamedDest");
        lib.resolve(getOption, "cupsGetOption");
        lib.resolve(freeDests, "cupsFreeDests");
        lib.resolve(addOption, "cupsAddOption");
        lib.resolve(printFile2, "cupsPrintFile2");
        lib.resolve(freeOptions, "cupsFreeOptions");
        lib.resolve(lastErrorString, "cupsLastErrorString");
        loaded = lib.loaded();
    }
};

const CupsLibrary& cups() {
    // Built on the first call and kept until exit, so a load that failed is not tried again while
    // the program runs.
    static const CupsLibrary library;
    return library;
}

const QString kNoPrintService = QStringLiteral("找不到打印服务（libcups），无法打印");

// A queue's name without the instance Qt lists after a slash ("kitchen/wide").
QByteArray queueName(const QString& name) { return name.section(u'/', 0, 0).toUtf8(); }

// Why the queue cannot take a job now; empty when it can.
QString queueProblem(const QString& name) {
    const CupsLibrary& c = cups();
    if (!c.loaded) return kNoPrintService;
    // Only the queue part of the name goes to CUPS, whereas the messages below show the full name
    // as it was chosen.
    cups_dest_t* dest = c.getNamedDest(CUPS_HTTP_DEFAULT, queueName(name).constData(), nullptr);
    if (!dest) return QStringLiteral("打印机“%1”不可用").arg(name);
    const char* state = c.getOption("printer-state", dest->num_options, dest->options);
    const char* accepting = c.getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    // CUPS gives option values as text, so the state is converted before the comparison. An
    // attribute the queue doesn't report comes back null and counts as no obstacle. Both answers
    // are reduced to bools here because the strings belong to `dest` and are gone after
    // freeDests().
    const bool stopped = state && std::atoi(state) == IPP_PSTATE_STOPPED;
    const bool refusing = accepting && std::strcmp(accepting, "false") == 0;
    c.freeDests(1, dest);
    if (stopped) return QStringLiteral("打印机“%1”已停止").arg(name);
    if (refusing) return QStringLiteral("打印机“%1”不接受打印任务").arg(name);
    return QString();
}

// Returns an empty string on success and the reason otherwise, the same convention as
// queueProblem(), so print() can chain the two.
QString submitToQueue(const Job& job, const QString& name) {
    const CupsLibrary& c = cups();
    if (!c.loaded) return kNoPrintService;
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("tavora-job-XXXXXX.pdf")));
    if (!file.open()) return QStringLiteral("无法创建临时文件：%1").arg(file.errorString());
    // Closing keeps the file on disk under its unique name, and writePdf() then fills it by that
    // name. The QTemporaryFile object deletes it on every return below, which is late enough
    // because cupsPrintFile2 sends the contents before it returns.
    file.close();
    QString error;
    // Written with a count of 1 because the "copies" option below does the multiplying; passing
    // the job's count here too would print 3 copies as 9.
    if (!Report::writePdf(job.report, file.fileName(), 1, &error)) return error;

    // The media is the page as designed, its width first: never turned, so a page wider than
    // long reaches a roll printer as it was laid out.
    const QByteArray media = QStringLiteral("Custom.%1x%2mm")
                                 .arg(job.report.widthMm, 0, 'f', 2)
                                 .arg(job.report.paperLengthMm(), 0, 'f', 2)
                                 .toLatin1();
    // copyCount() falls back to the report's own number, which may be 0 or less; the queue is then
    // still asked for one copy.
    const QByteArray copies = QByteArray::number(std::max(1, job.copyCount()));
    cups_option_t* options = nullptr;
    // addOption() may move the array and returns its new length, so each call takes the previous
    // count and the address of `options`. The final pair is what printFile2 and freeOptions need.
    int count = c.addOption("media", media.constData(), 0, &options);
    count = c.addOption("copies", copies.constData(), count, &options);
    // The result is the job's id, which is above 0 for an accepted job; 0 means refusal, with the
    // reason in cupsLastErrorString.
    const int id =
        c.printFile2(CUPS_HTTP_DEFAULT, queueName(name).constData(), QFile::encodeName(file.fileName()).constData(),
                     job.jobTitle().toUtf8().constData(), count, options);
    c.freeOptions(count, options);
    if (id > 0) return QString();
    return QStringLiteral("打印机“%1”拒绝了打印任务：%2").arg(name, QString::fromUtf8(c.lastErrorString()));
}

class SystemBackend : public Backend {
public:
    QStringList printers() const override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinter() const override { return QPrinterInfo::defaultPrinterName(); }

    // One job straight to the CUPS queue: the report as a PDF of its own page size, the copies
    // made by CUPS. Qt's CUPS engine cannot tell a refused job from a printed one, so the
    // queue's state is checked first and the submission's answer read.
    bool print(const Job& job, const QString& name, QString* error) override {
        QString why = queueProblem(name);
        if (why.isEmpty()) why = submitToQueue(job, name);
        if (why.isEmpty()) return true;
        // Callers may pass a null `error` when they need only the result.
        if (error) *error = why;
        return false;
    }

    bool preview(const Job& job, const QString& name, QString* error) override { return showPreview(job, name, error); }
};

SystemBackend systemBackend;
// A plain pointer that owns nothing: an installed backend must outlive its use here, and whoever
// installed it deletes it.
Backend* current = &systemBackend;

// The environment is read once, at the first call. Getter and setter share this one string, so a
// folder set later replaces the starting value.
QString& folderSetting() {
    static QString folder = qEnvironmentVariable("TAVORA_PDF_FOLDER");
    return folder;
}

// With printers A and B and default B, asking for C sets *found to false and returns B; if the
// default is empty or not in the list, the result is A. An empty request counts as found, even
// with no printers at all. `found` may be null.
QString choose(const QStringList& installed, const QString& def, const QString& asked, bool* found) {
    const bool have = asked.isEmpty() || installed.contains(asked);
    if (found) *found = have;
    if (installed.isEmpty()) return QString();
    if (!asked.isEmpty() && have) return asked;
    if (!def.isEmpty() && installed.contains(def)) return def;
    return installed.first();
}

// Replaces control characters and those that file systems reserve with "_", so "a/b:c" becomes
// "a_b_c" and a title cannot add a folder level. Trimming comes after the cut to 60, which also
// removes a space left at the cut.
QString safeFilePart(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            out += u'_';
        else
            out += c;
    }
    return out.left(60).trimmed();
}

// An Outcome starts as Failed, so the early returns only fill in the error. Status and file are
// set once the PDF has been written.
Outcome writeToFolder(const Job& job) {
    Outcome out;
    QDir dir(pdfFolder());
    if (!dir.mkpath(QStringLiteral("."))) {
        out.error = QStringLiteral("无法创建文件夹“%1”").arg(dir.path());
        return out;
    }
    QString base = Clock::now().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    const QString title = safeFilePart(job.jobTitle());
    if (!title.isEmpty()) base += u'-' + title;
    QString path = dir.filePath(base + QStringLiteral(".pdf"));
    // Each try starts again from `base`, so suffixes don't pile up: if X.pdf exists the next names
    // are X-2.pdf and X-3.pdf.
    for (int n = 2; QFileInfo::exists(path); ++n) path = dir.filePath(QStringLiteral("%1-%2.pdf").arg(base).arg(n));
    if (!Report::writePdf(job.report, path, job.copyCount(), &out.error)) return out;
    out.status = Status::WrittenToPdf;
    out.file = path;
    return out;
}

// Tells the user and builds the result in one step. A failureMessage of the job replaces the whole
// text on screen, so the technical reason then survives only in Outcome::error.
Outcome failed(const Job& job, const QString& printer, const QString& error) {
    Outcome out;
    out.status = Status::Failed;
    out.printer = printer;
    out.error = error;
    Dialogs::error(job.failureMessage.isEmpty() ? QStringLiteral("打印失败：%1").arg(error) : job.failureMessage);
    return out;
}

}  // namespace

Job::Job(const Report::Document& document, const Report::Data& data, Output output_, const QString& printer_,
         int copies_)
    : report(Report::prepare(document, data)), printer(printer_), copies(copies_), output(output_) {}

QStringList printers() { return current->printers(); }
// When the backend's default is empty or not among its printers, this gives the first installed
// one.
QString defaultPrinter() { return choose(current->printers(), current->defaultPrinter(), QString(), nullptr); }
QString choosePrinter(const QString& asked, bool* found) {
    return choose(current->printers(), current->defaultPrinter(), asked, found);
}

QString pdfFolder() { return folderSetting(); }
void setPdfFolder(const QString& folder) { folderSetting() = folder; }

Backend* setBackend(Backend* backend) {
    // The built-in backend is reported as nullptr, the value that restores it, so a caller can
    // hand the result straight back to setBackend() to undo its change.
    Backend* previous = current == &systemBackend ? nullptr : current;
    current = backend ? backend : &systemBackend;
    return previous;
}

Outcome submit(const Job& job) {
    const QStringList installed = current->printers();
    bool found = true;
    const QString printer = choose(installed, current->defaultPrinter(), job.printer, &found);
    // Without any printer there is nothing to fall back to, so this message stays silent and the
    // no-printer branch below speaks instead.
    if (!found && !installed.isEmpty() && !job.notFoundMessage.isEmpty()) Dialogs::information(job.notFoundMessage);

    QString error;
    // Comes before the check for installed printers, so a preview also opens on a machine that has
    // none. The outcome is Previewed whether or not the user printed from the window.
    if (job.output == Output::Preview) {
        if (!current->preview(job, printer, &error)) return failed(job, printer, error);
        return Outcome{Status::Previewed, printer, QString(), QString()};
    }
    // The PDF folder is used only when no printer is installed; with one present, a configured
    // folder is ignored.
    if (installed.isEmpty()) {
        if (!pdfFolder().isEmpty()) {
            Outcome out = writeToFolder(job);
            if (!out.ok()) Dialogs::error(QStringLiteral("打印到文件失败：%1").arg(out.error));
            return out;
        }
        Dialogs::information(job.noPrinterMessage.isEmpty() ? QStringLiteral("该电脑没有安装打印机，不能打印。")
                                                            : job.noPrinterMessage);
        return Outcome{Status::NoPrinter, QString(), QString(), QString()};
    }
    if (!current->print(job, printer, &error)) return failed(job, printer, error);
    return Outcome{Status::Printed, printer, QString(), QString()};
}

bool showPreview(const Job& job, const QString& name, QString* error) {
    QPrinter printer(name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name),
                     QPrinter::HighResolution);
    printer.setDocName(job.jobTitle());
    // Declared after `printer` and so destroyed before it: the preview widget, a child of this
    // dialog, keeps a pointer to that printer.
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(job.jobTitle().isEmpty() ? QStringLiteral("打印预览") : job.jobTitle());
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* view = new QPrintPreviewWidget(&printer, &dialog);
    bool drawn = true;
    // The widget can ask for the pages more than once. render() stands left of && so that it runs
    // each time, and one failure keeps `drawn` false.
    QObject::connect(view, &QPrintPreviewWidget::paintRequested, &dialog,
                     [&](QPrinter* p) { drawn = Report::render(job.report, *p, 1, error) && drawn; });

    auto* bar = new QToolBar(&dialog);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [&](const QString& text, const char* objectName, auto slot) {
        QAction* action = bar->addAction(text);
        action->setObjectName(QString::fromLatin1(objectName));
        QObject::connect(action, &QAction::triggered, &dialog, slot);
        return action;
    };
    auto* pageLabel = new QLabel(&dialog);
    auto showPage = [view, pageLabel] {
        pageLabel->setText(QStringLiteral(" 第 %1 页，共 %2 页 ").arg(view->currentPage()).arg(view->pageCount()));
    };
    add(QStringLiteral("打印"), "printAction", [&] {
        Job direct = job;
        // Without this the copy would still ask for a preview, and the button would open a second
        // window.
        direct.output = Output::Direct;
        direct.notFoundMessage.clear();  // said once already, when the preview opened
        // submit() has already shown its own message on failure, so the window just stays open and
        // the user can try again.
        if (submit(direct).ok()) dialog.accept();
    });
    bar->addSeparator();
    add(QStringLiteral("上一页"), "previousPageAction", [view] { view->setCurrentPage(view->currentPage() - 1); });
    add(QStringLiteral("下一页"), "nextPageAction", [view] { view->setCurrentPage(view->currentPage() + 1); });
    bar->addWidget(pageLabel);
    bar->addSeparator();
    add(QStringLiteral("放大"), "zoomInAction", [view] { view->zoomIn(); });
    add(QStringLiteral("缩小"), "zoomOutAction", [view] { view->zoomOut(); });
    add(QStringLiteral("适合宽度"), "fitWidthAction", [view] { view->fitToWidth(); });
    add(QStringLiteral("整页"), "fitPageAction", [view] { view->fitInView(); });
    bar->addSeparator();
    add(QStringLiteral("关闭"), "closeAction", [&dialog] { dialog.reject(); });
    // Keeps the page label in step with moves made by the buttons or by scrolling.
    QObject::connect(view, &QPrintPreviewWidget::previewChanged, &dialog, showPage);

    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(view, 1);
    dialog.resize(800, 700);
    view->updatePreview();  // draws the pages now: a report that cannot be drawn is known at once
    showPage();
    dialog.exec();
    return drawn;
}

}  // namespace PrintSpooler
