/*
 * Turns a day choice into a date range, opens statements into grids and fills the filter combos
 * for query windows. Rows come through SalesQueries::open() on the main database, and errors are
 * shown here, so callers need not catch DbError. DayChoice::create() must run before its other
 * methods, which use the controls it makes.
 */
#include "QueryParts.h"

#include "Charts.h"

#include "Clock.h"
#include "Dialogs.h"
#include "TForm.h"
#include "Udm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>

namespace QueryParts {

QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* d = named(new QDateEdit(parent), name);
    d->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
    d->setCalendarPopup(true);
    return d;
}

void DayChoice::create(QWidget* parent, QHBoxLayout* row) {
    RadioButton1 = named(new QRadioButton(QStringLiteral("当日"), parent), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("任意时间段"), parent), "RadioButton2");
    DateTimePicker1 = datePicker(parent, "DateTimePicker1");
    Label1 = named(new QLabel(QStringLiteral("到"), parent), "Label1");
    DateTimePicker2 = datePicker(parent, "DateTimePicker2");
    row->addWidget(RadioButton1);
    row->addWidget(RadioButton2);
    row->addWidget(DateTimePicker1);
    row->addWidget(Label1);
    row->addWidget(DateTimePicker2);
    // The lambda keeps this, so the DayChoice must stay at its address for as long as the button
    // can emit. One connection is enough, as toggled fires both when the button is checked and
    // when it is unchecked.
    QObject::connect(RadioButton2, &QRadioButton::toggled, parent, [this] { showPickers(); });
    RadioButton1->setChecked(true);
    // Checking RadioButton1 does not toggle RadioButton2, which was already off, so the pickers
    // have to be hidden explicitly.
    showPickers();
}

void DayChoice::reset() {
    RadioButton1->setChecked(true);
    DateTimePicker1->setDate(Clock::today());
    DateTimePicker2->setDate(Clock::today());
    showPickers();
}

void DayChoice::showPickers() {
    const bool any = RadioButton2->isChecked();
    DateTimePicker1->setVisible(any);
    Label1->setVisible(any);
    DateTimePicker2->setVisible(any);
}

SalesQueries::Range DayChoice::range() const {
    // Today is worked out at each call, so a window left open past midnight queries the new day.
    if (RadioButton1->isChecked()) return SalesQueries::Range::today();
    return SalesQueries::Range::days(DateTimePicker1->date(), DateTimePicker2->date());
}

bool openGrid(TADOQuery& q, TDBGridEh* grid, const SalesQueries::Statement& s) {
    bool ok = true;
    try {
        SalesQueries::open(q, DM->ADOConnection1, s);
    } catch (const DbError& e) {
        // Closed before the grid is attached, so rows of an earlier statement are not shown beside
        // the error.
        q.Close();
        Dialogs::error(e.message());
        ok = false;
    }
    grid->setDataSet(&q);
    grid->refresh();
    return ok;
}

QWidget* newChart(QWidget* parent, const char* name, const QString& title) {
    return named(Charts::NewBarChart(parent, title), name);
}

void fillBars(QWidget* chart, const QStringList& labels, const QList<double>& values) {
    Charts::FillBars(chart, labels, values);
}

namespace {
void fillFrom(QComboBox* combo, const QString& sql, const QVariantHash& params) {
    // Needs no connection here, because open() assigns it.
    TADOQuery q;
    try {
        SalesQueries::open(q, DM->ADOConnection1, {sql, params});
        for (q.First(); !q.Eof(); q.Next()) combo->addItem(q.Fields(0).AsString());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}
}  // namespace

void fillCategories(QComboBox* combo) {
    combo->clear();
    fillFrom(combo, QStringLiteral("select 类别 from 美容类别 order by id"), {});
    // Filling selected the first category; -1 leaves none chosen.
    combo->setCurrentIndex(-1);
}

void fillItems(QComboBox* combo, const QString& category) {
    combo->clear();
    // Added before the query, so index 0 exists even if the query fails.
    combo->addItem(QStringLiteral("全部"));
    fillFrom(combo, QStringLiteral("select 项目名称 from 服务项目 where 项目类别 = :类别 order by id"),
             {{QStringLiteral("类别"), category}});
    combo->setCurrentIndex(0);
}

}  // namespace QueryParts
