#pragma once
// Purchasing, stock and supplier windows: created once and reached from the main window.

// Creates the windows and connects the main window's menu items and tool button to them.
void WirePurchasing();
