/*
 * Supplies the shared parts of the customer windows: grids, date pickers, condition rows and the
 * SQL behind them. A query window starts a TickedConditions with its base statement, adds a
 * fragment for each condition and finally opens the result into a query. Text and values grow
 * together, so each parameter name in the statement has its value when it runs.
 */
#include "CareParts.h"

#include "Clock.h"
#include "FormParts.h"
#include "TForm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QVBoxLayout>

void ShowReadOnlyColumns(TDBGridEh* grid, TADOQuery* dataset, const QStringList& fields) {
    QVector<TColumnEh> columns;
    for (const QString& f : fields) columns << GridColumn(f);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setColumns(columns);
    grid->setDataSet(dataset);
}

TDBGridEh* NewWindowGrid(QWidget* owner, TADOQuery* dataset, const QStringList& fields, int width, int height) {
    auto* grid = named(new TDBGridEh(owner), "DBGridEh1");
    ShowReadOnlyColumns(grid, dataset, fields);
    auto* layout = new QVBoxLayout(owner);
    layout->addWidget(grid);
    owner->resize(width, height);
    return grid;
}

QString PinyinContains(const SqlDialect& dialect) {
    // coalesce makes a missing code an empty text, so the comparison never yields null. Both sides
    // are lowered, and the escape clause belongs to the likeContains pattern.
    return QStringLiteral("lower(coalesce(项目拼音, '')) ") + dialect.likeOperator() + QStringLiteral(" lower(:拼音)") +
           SqlDialect::likeEscape();
}

void TickedConditions::add(bool ticked, const QString& fragment, const QVariantHash& values) {
    if (!ticked) return;
    sql_ += fragment;
    // A name already present has its value replaced, so fragments need parameter names of their
    // own.
    for (auto it = values.begin(); it != values.end(); ++it) params_.insert(it.key(), it.value());
}

// For 1 to 3 March the condition is >= 1 March and < 4 March, so any time on the 3rd counts. The
// parameter names come from the column, which can therefore be used only once per statement.
void TickedConditions::addDays(bool ticked, const QString& column, const QDate& first, const QDate& last) {
    const QString from = QStringLiteral("从") + column;
    const QString to = QStringLiteral("到") + column;
    add(ticked,
        QStringLiteral(" and ") + column + QStringLiteral(" >= :") + from + QStringLiteral(" and ") + column +
            QStringLiteral(" < :") + to,
        {{from, first}, {to, last.addDays(1)}});
}

void TickedConditions::openInto(TADOQuery& q, const QString& tail) const {
    q.setSQL(sql_ + tail);
    for (auto it = params_.begin(); it != params_.end(); ++it) q.ParamByName(it.key()) = it.value();
    q.Open();
}

QDateEdit* NewDatePicker(QWidget* parent, const char* name) {
    auto* picker = named(new QDateEdit(parent), name);
    picker->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
    picker->setCalendarPopup(true);
    picker->setDate(Clock::today());
    return picker;
}

void AddConditionRow(QGridLayout* grid, QCheckBox* box, std::initializer_list<QWidget*> controls) {
    // An empty QGridLayout already reports one row, so the count alone would leave row 0 unused.
    const int row = grid->rowCount() == 1 && !grid->itemAtPosition(0, 0) ? 0 : grid->rowCount();
    grid->addWidget(box, row, 0);
    int column = 1;
    for (QWidget* w : controls) grid->addWidget(w, row, column++);
}
