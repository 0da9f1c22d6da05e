#include "Clock.h"

#include <ctime>

namespace {
QDateTime g_fixed;
}

namespace Clock {
QDateTime now() {
    if (g_fixed.isValid()) return g_fixed;
    // Whole seconds, converted to local time once (shifting a local time converts it twice).
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(ms - ms % 1000, Qt::LocalTime);
}
QDate today() { return now().date(); }
void setFixed(const QDateTime& at) { g_fixed = at; }
void advance(qint64 seconds) {
    if (g_fixed.isValid()) g_fixed = g_fixed.addSecs(seconds);
}
void reset() { g_fixed = QDateTime(); }
QString nowText() { return now().toString(QLatin1String(DateTimeFormat)); }
qint64 tickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<qint64>((static_cast<quint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000) & 0x7FFFFFFF);
}
QVariant asText(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QLatin1String(DateTimeFormat));
        case QMetaType::QDate:
            return v.toDate().toString(QLatin1String(DateFormat));
        case QMetaType::QTime:
            return v.toTime().toString(QLatin1String(TimeFormat));
        default:
            return v;
    }
}
QString todayText() { return today().toString(QLatin1String(DateFormat)); }
}  // namespace Clock
