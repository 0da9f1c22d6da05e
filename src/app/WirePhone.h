#pragma once
// Phone orders: the caller-ID box, the recorder, the call history and 外卖快开.

// Creates the call history, connects 来电记录查询, 全部, 外卖快开 and Enter in its box, the
// main window's caller-ID timer and its start-up seams, and fills the phone openers.
void WirePhone();
