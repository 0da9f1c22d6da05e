#pragma once
// The base-data windows in the program: created once, opened from the main window's menu, and
// the openers through which they reach the main window.

// Creates the base-data window and its editors, connects 基础资料 / 基础资料设置, and fills the
// openers the window calls (the reservation-slot box, 返回当前时间段预定信息).
void WireBaseData();
