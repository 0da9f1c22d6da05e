#pragma once
// How a value reads in the grids and in printed reports: one rule for both database engines.
#include <QString>
#include <QVariant>

// Nothing for null (money never set stays empty, whatever type the engine reads it as); money
// and numbers as their shortest exact text (four decimals at most); dates "yyyy-MM-dd"; times
// "hh:mm:ss"; date-times "yyyy-MM-dd hh:mm:ss", except that a date-time at midnight reads as its
// day: a day stored in a date-time column comes back from the server at midnight, and dates
// show no time. Text in the date-time form reads the same way; other text as it stands.
QString ShownText(const QVariant& value);
