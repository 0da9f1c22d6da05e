#pragma once
// The table commands' windows: merge and split, change of table, change of state, leave
// without paying, extra deposit, the reservation windows and the two quick pickers.

// Creates the windows that live for the whole run (the merge window is made for each use).
void CreateTableWindows();
// Lets the floor view's commands open them.
void ConnectTableWindows();
