#pragma once
// The suspended bills on the main window: creates the list window and connects "挂单管理".
void WireSuspended();
