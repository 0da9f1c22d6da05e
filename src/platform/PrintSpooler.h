#pragma once
// The one way out to paper: every preview and print job passes submit(). It picks the printer
// by name (a name that is not installed falls back to the default printer), applies the copy
// count, and hands the job to the backend: the system's printers or, in tests, a capture.
// The system's printers are CUPS queues: a direct job goes to the queue as one PDF job whose
// media is the report's page (CUPS makes the copies), after checking that the queue is neither
// stopped nor rejecting jobs; a preview is the preview window below, whose print button sends
// the job the same way. A machine without printers can write PDF files into a folder instead:
// set the environment variable TAVORA_PDF_FOLDER (or setPdfFolder).
//
// Callers commit their transaction before they submit: a preview is modal and a printer may
// block, so no transaction is ever held open across printing.
#include "Report.h"

#include <QString>
#include <QStringList>

namespace PrintSpooler {

enum class Output { Preview, Direct };

struct Job {
    Report::Prepared report;  // laid out and filled: what is printed
    QString printer;          // asked for by name; empty: the default printer
    int copies = 0;           // 0: the report's own copy count
    Output output = Output::Direct;
    QString title;  // job name; empty: the report's title
    // Shown when `printer` names no installed printer (the job then goes to the default
    // printer); empty: the fall-back is silent.
    QString notFoundMessage;
    // Shown when no printer is installed and no PDF folder is set; empty: a standard text.
    QString noPrinterMessage;
    // Shown when the printer refuses the job; empty: a standard text with the reason.
    QString failureMessage;

    Job() = default;
    Job(const Report::Document& document, const Report::Data& data, Output output = Output::Direct,
        const QString& printer = QString(), int copies = 0);
    int copyCount() const { return copies > 0 ? copies : report.copies; }
    QString jobTitle() const { return title.isEmpty() ? report.title : title; }
};

enum class Status { Printed, Previewed, WrittenToPdf, NoPrinter, Failed };

struct Outcome {
    Status status = Status::Failed;
    QString printer;  // the printer used (after fall-back); empty for the default or none
    QString file;     // WrittenToPdf: the file
    QString error;
    bool ok() const {
        return status == Status::Printed || status == Status::Previewed || status == Status::WrittenToPdf;
    }
};

Outcome submit(const Job& job);

// The installed printers, the default among them ("" when there is none).
QStringList printers();
QString defaultPrinter();
// The printer a job asking for `asked` goes to: `asked` when installed, otherwise the default
// printer, otherwise the first installed one; "" when none is installed. *found tells whether
// `asked` itself was installed (an empty name counts as found).
QString choosePrinter(const QString& asked, bool* found = nullptr);

// The PDF folder for machines without printers; empty: none. The environment variable
// TAVORA_PDF_FOLDER gives the starting value.
QString pdfFolder();
void setPdfFolder(const QString& folder);

// Where jobs go. The default drives the system's printers; tests install a capture.
class Backend {
public:
    virtual ~Backend() = default;
    virtual QStringList printers() const = 0;
    virtual QString defaultPrinter() const = 0;
    // Prints the job on the named printer ("" when none is installed: preview only).
    // False and *error on failure.
    virtual bool print(const Job& job, const QString& printer, QString* error) = 0;
    // Shows the job in a preview window for that printer; returns when it closes.
    virtual bool preview(const Job& job, const QString& printer, QString* error) = 0;
};
// The preview window of the system's backend: the job's pages with the program's own controls
// (pages, zoom, 打印, 关闭). 打印 submits the job again as a direct job for the printer and copies
// it asked for, so it goes where a print without preview goes (the queue, or the PDF folder on a
// machine without printers) and a failure is reported the same way; the window closes once the
// job is out. Returns when the window closes; false and *error when the pages cannot be drawn.
// `printer` is the printer the preview lays the pages out for ("" for the default or none).
bool showPreview(const Job& job, const QString& printer, QString* error);

// Installs a backend (nullptr restores the system's printers). Returns the previous one.
Backend* setBackend(Backend* backend);

}  // namespace PrintSpooler
