#include "Clock.h"

namespace {
QDateTime g_fixed;
}

namespace Clock {
QDateTime now() {
    if (g_fixed.isValid()) return g_fixed;
    QDateTime t = QDateTime::currentDateTime();
    return t.addMSecs(-t.time().msec());
}
QDate today() { return now().date(); }
void setFixed(const QDateTime& at) { g_fixed = at; }
void advance(qint64 seconds) {
    if (g_fixed.isValid()) g_fixed = g_fixed.addSecs(seconds);
}
void reset() { g_fixed = QDateTime(); }
QString nowText() { return now().toString(QLatin1String(DateTimeFormat)); }
QString todayText() { return today().toString(QLatin1String(DateFormat)); }
}  // namespace Clock
