#pragma once
// The serial caller-ID box of the main window: started once per run, polled by the main
// window's timer (every 2000 ms); each number received opens its phone-order window.
#include "PhoneBox.h"

#include <QString>

namespace CallerIdBox {

// The line count of the login's choice: "一路" 1, "二路" 2, "四路" 4.
int LinesOf(const QString& lines);
// SW_Init, SW_SetType(deviceType) and SW_GetCount, once per run: a later call answers as the
// first did, unless the first failed, when it tries again. False when the box is not ready.
bool start(int port, const QString& lines, int deviceType);
// One polling pass: every line's number, the one leading "0" removed, opens the window. A pass
// never runs inside another, and a device error ends it.
void pollOnce();
// The box in use, or nullptr before start.
PhoneBox* box();
// Forgets the box (tests).
void reset();

}  // namespace CallerIdBox
