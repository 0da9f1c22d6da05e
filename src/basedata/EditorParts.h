#pragma once
// What the editors of the base-data window share: drop-downs filled from a column, and the save
// of a row together with the statements that go with it.
#include "Dataset.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

class QComboBox;
class QGridLayout;
class QWidget;

namespace BaseData {

// A grid of captioned fields, one (label, field) pair a row.
QGridLayout* CaptionedRows(std::initializer_list<std::pair<QWidget*, QWidget*>> rows);

// Fills `box` with the values of the first column of `sql` (in the main database); a database
// error is shown and leaves the box empty.
void FillNames(QComboBox* box, const QString& sql);

// In one transaction: runs `write`, which checks and runs the statements that go with the row
// and returns a refusal (empty to go on), then posts `row`. A refusal or a database error rolls
// everything back and is shown; the row then stays in its edit. True when the row was posted.
bool PostInTransaction(TADOConnection& db, TADOQuery& row, const std::function<QString()>& write);

// Runs `check`, which returns a refusal (empty when there is none); a refusal or a database
// error is shown. True when there was neither.
bool Passes(const std::function<QString()>& check);

}  // namespace BaseData
