#pragma once
// The program's main block: single instance, data module, windows, login, message loop.

// The fixed name under which a running copy of the program is known.
inline constexpr const char16_t* InstanceName = u"能代表程序特点的字符串";

// Runs the program in an existing QApplication. `runLoop` false returns once the login is
// done (for tests, which drive the login through the modal hook). Returns the exit code.
int MainBlock(bool runLoop = true);

// Ends the program at once: leaves the message loop, or, before it runs, makes MainBlock return.
// No closing steps of the main window run.
void EndProgram();
// How often EndProgram was called (tests).
int EndProgramCount();

// Builds the main window with its floor view, the task windows and what connects them, once (not
// while the main window exists). Called once the login window has shown (its settings loaded):
// after its first paint, and at the latest by a successful login.
void EnsureMainWindow();

// Fills the openers (Openers.h) through which the subsystems reach each other's windows and
// the main window.
void ConnectOpeners();
