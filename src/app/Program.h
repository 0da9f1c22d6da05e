#pragma once
// The program's main block: single instance, data module, windows, login, message loop.

// The fixed name under which a running copy of the program is known.
inline constexpr const char16_t* InstanceName = u"能代表程序特点的字符串";

// Runs the program in an existing QApplication. `runLoop` false returns once the windows are
// shown (for tests). Returns the exit code.
int MainBlock(bool runLoop = true);
