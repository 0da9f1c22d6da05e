/*
 * Fills empty rate and write-off boxes with their neutral values, then shows the amount due if
 * both parse.
 */
#include "TakeoutAmountBoxes.h"

#include "TakeoutOrder.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <utility>

void RecountTakeoutDue(QLineEdit* rate, QLineEdit* writeOff, QLabel* due, Currency sum) {
    for (auto [edit, empty] : {std::pair{rate, QStringLiteral("10")}, std::pair{writeOff, QStringLiteral("0")}}) {
        if (!edit->text().trimmed().isEmpty()) continue;
        // setText would emit textChanged; blocking it keeps a connected recount from running in
        // the middle of this one.
        const QSignalBlocker quiet(edit);
        edit->setText(empty);
        edit->selectAll();
    }
    const std::optional<Currency> r = ParseTakeoutRate(rate->text());
    const std::optional<Currency> w = ParseTakeoutWriteOff(writeOff->text());
    if (!r || !w) return;
    due->setText(TakeoutDue(sum, *r, *w).toString());
}
