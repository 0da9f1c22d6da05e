#pragma once
// Wires the handheld host into the program: creates the host window and the handheld settings
// dialog, lets the main window open and close the link through the host window, connects the
// menu item 点菜宝设置, and fills the ordering window's reload opener for handheld lines.
void WireHandheld();
