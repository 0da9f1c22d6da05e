/*
 * Puts itself in as the spooler's backend on construction and restores the former backend and PDF
 * folder on destruction, so nested captures must end in reverse order. Printing and previewing
 * both end in record(), which either fails once with the armed reason or stores the job.
 */
#include "SpoolerCapture.h"

namespace testing_support {

SpoolerCapture::SpoolerCapture(QStringList installed, QString defaultName, QString pdfFolder)
    : installed_(std::move(installed)),
      default_(defaultName.isEmpty() && !installed_.isEmpty() ? installed_.first() : defaultName),
      previousFolder_(PrintSpooler::pdfFolder()) {
    previous_ = PrintSpooler::setBackend(this);
    PrintSpooler::setPdfFolder(pdfFolder);
}

SpoolerCapture::~SpoolerCapture() {
    PrintSpooler::setBackend(previous_);
    PrintSpooler::setPdfFolder(previousFolder_);
}

bool SpoolerCapture::record(const PrintSpooler::Job& job, const QString& printer, QString* error) {
    if (!failure_.isEmpty()) {
        if (error) *error = failure_;
        failure_.clear();
        return false;
    }
    // Stored before onPrint runs, so the callback already finds this job in last(). A failed job
    // is not stored.
    jobs_.push_back({job.printer, printer, job.copyCount(), job.output, job.jobTitle(), job.report});
    if (onPrint) onPrint();
    return true;
}

bool SpoolerCapture::print(const PrintSpooler::Job& job, const QString& printer, QString* error) {
    return record(job, printer, error);
}

bool SpoolerCapture::preview(const PrintSpooler::Job& job, const QString& printer, QString* error) {
    return record(job, printer, error);
}

}  // namespace testing_support
