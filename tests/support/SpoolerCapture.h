#pragma once
// The captured print spooler: for its lifetime every job that passes PrintSpooler::submit is
// recorded here instead of printed or previewed, against a made-up list of installed printers.
#include "PrintSpooler.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace testing_support {

class SpoolerCapture : public PrintSpooler::Backend {
public:
    struct Entry {
        QString asked;  // the printer the caller named ("" = default)
        QString used;   // the printer the job went to after the fall-back
        int copies = 0;
        PrintSpooler::Output output = PrintSpooler::Output::Direct;
        QString title;
        Report::Prepared report;  // the filled document: read its texts
    };
    // Installed printers and the default among them; an empty list is a machine without
    // printers. The PDF folder is cleared for the capture's lifetime unless `pdfFolder` is given.
    explicit SpoolerCapture(QStringList installed = {QStringLiteral("默认打印机")}, QString defaultName = QString(),
                            QString pdfFolder = QString());
    ~SpoolerCapture() override;

    const std::vector<Entry>& jobs() const { return jobs_; }
    const Entry& last() const { return jobs_.back(); }
    void clear() { jobs_.clear(); }
    // The next job fails with this reason (once).
    void failNext(const QString& reason) { failure_ = reason; }
    // Called after each recorded job (a test that changes data while tickets print).
    std::function<void()> onPrint;

    QStringList printers() const override { return installed_; }
    QString defaultPrinter() const override { return default_; }
    bool print(const PrintSpooler::Job& job, const QString& printer, QString* error) override;
    bool preview(const PrintSpooler::Job& job, const QString& printer, QString* error) override;

private:
    bool record(const PrintSpooler::Job& job, const QString& printer, QString* error);
    QStringList installed_;
    QString default_;
    QString failure_;
    std::vector<Entry> jobs_;
    PrintSpooler::Backend* previous_ = nullptr;
    QString previousFolder_;
};

}  // namespace testing_support
