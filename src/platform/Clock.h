#pragma once
// The one source of "now". Tests set it.
#include <QDateTime>
#include <QVariant>

namespace Clock {
QDateTime now();
QDate today();
void setFixed(const QDateTime& at);  // freeze the clock at `at`
void advance(qint64 seconds);        // move a frozen clock on
void reset();                        // back to the machine's clock

// The program's fixed text forms of dates and times (text order is time order).
inline constexpr const char* DateTimeFormat = "yyyy-MM-dd hh:mm:ss";
inline constexpr const char* DateFormat = "yyyy-MM-dd";
inline constexpr const char* TimeFormat = "hh:mm:ss";
QString nowText();  // now() in DateTimeFormat
QString todayText();
// A date, a time, a date and time in those forms (empty when not valid).
QString dateText(QDate d);
QString timeText(QTime t);
QString dateTimeText(const QDateTime& at);
// A date, time or date-time value as the program's text; any other value unchanged.
QVariant asText(const QVariant& v);
// Milliseconds since the machine started, kept to 31 bits so it fits an integer column.
qint64 tickCount();
}  // namespace Clock
