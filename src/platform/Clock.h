#pragma once
// The one source of "now". Tests set it.
#include <QDateTime>

namespace Clock {
QDateTime now();
QDate today();
void setFixed(const QDateTime& at);  // freeze the clock at `at`
void advance(qint64 seconds);         // move a frozen clock on
void reset();                         // back to the machine's clock

// The program's fixed text forms of dates and times (text order is time order).
inline constexpr const char* DateTimeFormat = "yyyy-MM-dd hh:mm:ss";
inline constexpr const char* DateFormat = "yyyy-MM-dd";
inline constexpr const char* TimeFormat = "hh:mm:ss";
QString nowText();  // now() in DateTimeFormat
QString todayText();
}  // namespace Clock
