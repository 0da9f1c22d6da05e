#pragma once
// The one way a subsystem reaches another subsystem's window or the main window: a typed slot
// here, filled by the program at start-up (src/app). A subsystem never includes another
// subsystem's header; an unset slot does nothing.
#include <QString>

#include <functional>

struct Openers {
    // The main window's error log ("date time：text", saved as bug.txt).
    std::function<void(const QString& text)> logError;
    // The takeout order editor on order `orderNo` (its 流水号), modal; a paid order opens
    // read-only. Called by a double-click in the takeout list.
    std::function<void(const QString& orderNo, bool paid)> editTakeoutOrder;
};

// The program's openers.
extern Openers Open;

// Logs through Open.logError when it is set.
void LogErrorText(const QString& text);
