#pragma once
// The one way a failure that ended a person's action is told: our own sentence in a box (a
// database failure by its kind, anything else in a general sentence) and the details in the
// error log. The application's event dispatch, the windows' showing and the floor's refreshes
// report through it, so no failure ends the program or is told twice.
#include <QString>

#include <exception>
#include <functional>

namespace ErrorReport {

// Where the details go (the program's error log); unset: nowhere.
inline std::function<void(const QString& text)> Log;

// The operator's text for a failure.
QString text(const std::exception& e);
// The details for the error log (the database's own words, the failure's own text).
QString logText(const std::exception& e);
// Shows the failure's text in an error box and logs its details.
void report(const std::exception& e);
// Shows the general sentence for a failure that is not an exception of ours.
void reportUnknown();

}  // namespace ErrorReport
