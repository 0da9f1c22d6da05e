#pragma once
// Creates the item, sold-out, staff, commission, taste and delivery-staff windows and connects
// the main window's menu items and tool button that open them.
void WireItems();
