/*
 * Splits a failure into two texts, a short one for the operator's box and a detailed one for the
 * log, chosen by whether the exception is a DbError.
 */
#include "ErrorReport.h"

#include "Dataset.h"
#include "Dialogs.h"

namespace {
const QString kGeneral = QStringLiteral("程序运行出错，本次操作没有完成。");
}

namespace ErrorReport {

QString text(const std::exception& e) {
    // The cast is made on a pointer, so another exception type gives null and falls through to the
    // general sentence.
    if (const auto* db = dynamic_cast<const DbError*>(&e)) return db->message();
    return kGeneral;
}

QString logText(const std::exception& e) {
    if (const auto* db = dynamic_cast<const DbError*>(&e)) return db->logText();
    return kGeneral + QStringLiteral("（") + QString::fromLocal8Bit(e.what()) + QStringLiteral("）");
}

void report(const std::exception& e) {
    // Logged first: the box waits for the operator, the log should not.
    if (Log) Log(logText(e));
    Dialogs::error(text(e));
}

void reportUnknown() {
    if (Log) Log(kGeneral);
    Dialogs::error(kGeneral);
}

}  // namespace ErrorReport
