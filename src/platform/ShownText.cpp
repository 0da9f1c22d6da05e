/*
 * Picks the text of a value by its type. Money and floating numbers go through Currency, while
 * date and time values become text through Clock and re-enter ShownText as strings, so the
 * midnight rule sits in one branch.
 */
#include "ShownText.h"

#include "Clock.h"
#include "Currency.h"

#include <QDateTime>

namespace {

// "yyyy-MM-dd 00:00:00": the day of a date-time text at midnight.
bool isMidnightText(const QString& s) {
    static const QString midnight = QStringLiteral(" 00:00:00");
    if (s.size() != 19 || !s.endsWith(midnight)) return false;
    // Positions 4 and 7 must be dashes and the rest digits: "2024-05-01 00:00:00" passes and is
    // shown as "2024-05-01".
    for (int i = 0; i < 10; ++i)
        if (i == 4 || i == 7 ? s[i] != u'-' : !s[i].isDigit()) return false;
    return true;
}

}  // namespace

QString ShownText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>().toString();
    switch (value.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return Currency::fromDouble(value.toDouble()).toString();
        case QMetaType::QDateTime:
        case QMetaType::QDate:
        case QMetaType::QTime:
            return ShownText(Clock::asText(value));
        case QMetaType::QString: {
            const QString& s = *static_cast<const QString*>(value.constData());
            return isMidnightText(s) ? s.left(10) : s;
        }
        default:
            return value.toString();
    }
}
