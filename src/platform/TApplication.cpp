/*
 * Wraps Qt's event dispatch so that an exception from a handler is counted, handed to ErrorReport
 * and answered with false, as for an event nobody handled.
 */
#include "TApplication.h"

#include "ErrorReport.h"

namespace {
int g_handled = 0;
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ++g_handled;
        ErrorReport::report(e);
    } catch (...) {
        ++g_handled;
        ErrorReport::reportUnknown();
    }
    return false;
}

int TApplication::HandledCount() { return g_handled; }
