#pragma once
// Pieces the query windows share: date pickers, the "当日"/"任意时间段" choice, opening a
// statement into a grid, and the red bar charts.
#include "DBGridEh.h"
#include "SalesQueries.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QWidget;

namespace QueryParts {

// A date picker in the program's date form, with a calendar.
QDateEdit* datePicker(QWidget* parent, const char* name);

// "当日" (checked at show) and "任意时间段" with two date pickers and "到", shown only for the
// second choice.
struct DayChoice {
    QRadioButton* RadioButton1 = nullptr;  // 当日
    QRadioButton* RadioButton2 = nullptr;  // 任意时间段
    QDateEdit* DateTimePicker1 = nullptr;
    QLabel* Label1 = nullptr;  // 到
    QDateEdit* DateTimePicker2 = nullptr;
    // Builds the controls on `parent` into `row`.
    void create(QWidget* parent, QHBoxLayout* row);
    // At show: "当日", both dates today.
    void reset();
    // The whole days chosen: [today, tomorrow) or [first, day after last).
    SalesQueries::Range range() const;
    void showPickers();
};

// Opens the statement into the grid's query on the main database; a database error is shown
// and leaves the grid empty. False on error.
bool openGrid(TADOQuery& q, TDBGridEh* grid, const SalesQueries::Statement& s);

// Every 美容类别.类别 into the combo (its text emptied).
void fillCategories(QComboBox* combo);
// "全部" and then the 项目名称 of the category's items, "全部" chosen.
void fillItems(QComboBox* combo, const QString& category);

// A chart view with the title and no series yet.
QWidget* newChart(QWidget* parent, const char* name, const QString& title);
// Replaces the chart's series by one red bar series with the values marked on the bars, one
// bar per label in order.
void fillBars(QWidget* chart, const QStringList& labels, const QList<double>& values);

}  // namespace QueryParts
