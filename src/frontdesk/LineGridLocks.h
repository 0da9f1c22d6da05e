#pragma once
// In-place edits of open lines (店内消费记录) in a grid: each edit a person commits is written
// under the tag lock of the line's bill, as every writer of open lines is (WriteLocks.h). When
// the line's tag was settled, moved or regrouped on another workstation meanwhile, nothing is
// written, the operator reads WriteLocks::kTagClosedMessage, and `refresh` reloads what the
// window shows.
#include <functional>

class TDBGridEh;
class TADOQuery;

// Runs `write`, the write of an edit of row `row` of `lines` (a dataset of open lines with the
// columns 手牌号 and 主牌), under the tag lock of that line's bill. False when nothing was
// written (the operator was told).
bool WriteLineEdit(TADOQuery& lines, int row, const std::function<void()>& write, const std::function<void()>& refresh);

// For a grid whose delegate is not the window's own: wraps the grid's current delegate (set the grid's own delegate first). `lines` is the grid's
// dataset, with the columns 手牌号 and 主牌.
void LockLineEdits(TDBGridEh* grid, TADOQuery* lines, std::function<void()> refresh);
