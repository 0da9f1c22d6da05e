#pragma once
// Wires the table commands' windows into the program: creates them, fills the customer
// chooser's opener, and connects the main window's 选台F1 and 结账F5.
void WireTables();
