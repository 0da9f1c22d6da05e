#pragma once
// The sales queries and the shift hand-over on the main window: creates their windows, connects
// the 业务查询 menu items and "交班管理", and fills the log-off opener.
void WireQueries();
