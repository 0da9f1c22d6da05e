#pragma once
// Points redemption, stored goods, reminders and follow-up calls on the main window: creates
// their windows and connects the menu items.
void WireCustomers();
