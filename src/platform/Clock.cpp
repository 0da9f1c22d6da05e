#include "Clock.h"

#include <ctime>

namespace {
QDateTime g_fixed;

// The digits of `v`, `width` of them with leading zeros, written at `p`.
void putDigits(QChar*& p, int v, int width) {
    for (int i = width - 1; i >= 0; --i) {
        p[i] = QChar(u'0' + v % 10);
        v /= 10;
    }
    p += width;
}

void putDate(QChar*& p, QDate d) {
    putDigits(p, d.year(), 4);
    *p++ = u'-';
    putDigits(p, d.month(), 2);
    *p++ = u'-';
    putDigits(p, d.day(), 2);
}

void putTime(QChar*& p, QTime t) {
    putDigits(p, t.hour(), 2);
    *p++ = u':';
    putDigits(p, t.minute(), 2);
    *p++ = u':';
    putDigits(p, t.second(), 2);
}

// Years of four digits are written by hand (a format string is read anew on every call);
// any other year as Qt writes it.
bool fourDigitYear(QDate d) { return d.isValid() && d.year() >= 1 && d.year() <= 9999; }
}  // namespace

namespace Clock {
QDateTime now() {
    if (g_fixed.isValid()) return g_fixed;
    // Whole seconds, converted to local time once (shifting a local time converts it twice),
    // and once a second: each conversion reads the zone's state from the system again.
    thread_local qint64 lastSecond = -1;
    thread_local QDateTime last;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = ms - ms % 1000;
    if (second != lastSecond) {
        last = QDateTime::fromMSecsSinceEpoch(second, Qt::LocalTime);
        lastSecond = second;
    }
    return last;
}
QDate today() { return now().date(); }
void setFixed(const QDateTime& at) { g_fixed = at; }
void advance(qint64 seconds) {
    if (g_fixed.isValid()) g_fixed = g_fixed.addSecs(seconds);
}
void reset() { g_fixed = QDateTime(); }
QString nowText() { return dateTimeText(now()); }
QString dateText(QDate d) {
    if (!fourDigitYear(d)) return d.toString(QLatin1String(DateFormat));
    QString out(10, Qt::Uninitialized);
    QChar* p = out.data();
    putDate(p, d);
    return out;
}
QString timeText(QTime t) {
    if (!t.isValid()) return QString();
    QString out(8, Qt::Uninitialized);
    QChar* p = out.data();
    putTime(p, t);
    return out;
}
QString dateTimeText(const QDateTime& at) {
    const QDate d = at.date();
    if (!at.isValid() || !fourDigitYear(d)) return at.toString(QLatin1String(DateTimeFormat));
    QString out(19, Qt::Uninitialized);
    QChar* p = out.data();
    putDate(p, d);
    *p++ = u' ';
    putTime(p, at.time());
    return out;
}
qint64 tickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<qint64>((static_cast<quint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000) & 0x7FFFFFFF);
}
QVariant asText(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::QDateTime:
            return dateTimeText(*static_cast<const QDateTime*>(v.constData()));
        case QMetaType::QDate:
            return dateText(*static_cast<const QDate*>(v.constData()));
        case QMetaType::QTime:
            return timeText(*static_cast<const QTime*>(v.constData()));
        default:
            return v;
    }
}
QString todayText() { return dateText(today()); }
}  // namespace Clock
