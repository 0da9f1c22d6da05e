#pragma once
// Takeout: creates the takeout windows and connects them to the main window.

// Creates the entry, list, payment, batch-payment and deletion-log windows and the receipt
// forms, empties the takeout carts left by an earlier run, and connects 外卖F2 (and F2),
// 外卖查询, 外卖订单查询 and 外卖订单删除日志. Run at start-up before the login.
void WireTakeout();
