/*
 * Shows commissions on two independent tabs, one listing lines and one with totals per technician,
 * each with its own dates, button, grid and query. page() builds both tabs and hands the widgets
 * back through reference parameters. A click turns the tab's controls into an optional range with
 * chosen(), passes it to the matching SalesQueries function and opens the result in that tab's
 * grid. FormShow closes both queries, so nothing is listed until a button is clicked.
 */
#include "Uticheng_chaxun.h"

#include "Clock.h"
#include "FormParts.h"
#include "QueryParts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

FormRef<Tticheng_chaxun> ticheng_chaxun;

namespace {

// One tab: "日期从", two dates, "查询" over a grid.
QWidget* page(QWidget* parent, const char* name, QCheckBox*& check, const char* checkName, QDateEdit*& from,
              const char* fromName, QDateEdit*& to, const char* toName, QPushButton*& button, const char* buttonName,
              TDBGridEh*& grid, const char* gridName, const QVector<TColumnEh>& columns) {
    // The controls are all children of w, so they are destroyed with the tab. The pointers are
    // taken by reference because the caller's members are still unset at this point.
    auto* w = named(new QWidget(parent), name);
    check = named(new QCheckBox(QStringLiteral("日期从"), w), checkName);
    from = QueryParts::datePicker(w, fromName);
    to = QueryParts::datePicker(w, toName);
    button = NewButton(w, QStringLiteral("查询"), buttonName);
    grid = named(new TDBGridEh(w), gridName);
    grid->FooterRow = true;
    grid->setColumns(columns);
    auto* top = new QHBoxLayout;
    top->addWidget(check);
    top->addWidget(from);
    top->addWidget(to);
    top->addWidget(button);
    top->addStretch();
    auto* layout = new QVBoxLayout(w);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    return w;
}

// Makes a column with a footer total, for fields that can be added up, such as 消费数量 and 提成. The
// total needs the FooterRow that page() turns on.
TColumnEh summed(const char* field) {
    TColumnEh c = GridColumn(QString::fromUtf8(field));
    c.FooterSum = true;
    return c;
}

// An unticked box gives nullopt, meaning no range at all, and the dates are ignored: with both
// pickers on today, unticked asks for all days and ticked only for today.
std::optional<SalesQueries::Range> chosen(QCheckBox* check, QDateEdit* from, QDateEdit* to) {
    if (!check->isChecked()) return std::nullopt;
    return SalesQueries::Range::days(from->date(), to->date());
}

}  // namespace

Tticheng_chaxun::Tticheng_chaxun(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tticheng_chaxun::build() {
    setObjectName(QStringLiteral("ticheng_chaxun"));
    setWindowTitle(QStringLiteral("提成查询"));
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    // This call sets the members passed to it, so the tab and button must not be used before it,
    // and the addTab and connect calls follow.
    TabSheet1 = page(PageControl1, "TabSheet1", CheckBox1, "CheckBox1", DateTimePicker1, "DateTimePicker1",
                     DateTimePicker2, "DateTimePicker2", Button1, "Button1", DBGridEh1, "DBGridEh1",
                     {GridColumn(QStringLiteral("技师")), GridColumn(QStringLiteral("消费日期")),
                      GridColumn(QStringLiteral("流水号")), GridColumn(QStringLiteral("消费项目")), summed("消费数量"),
                      summed("提成")});
    TabSheet2 = page(PageControl1, "TabSheet2", CheckBox2, "CheckBox2", DateTimePicker3, "DateTimePicker3",
                     DateTimePicker4, "DateTimePicker4", Button2, "Button2", DBGridEh2, "DBGridEh2",
                     {GridColumn(QStringLiteral("技师")), summed("总数量"), summed("总提成")});
    PageControl1->addTab(TabSheet1, QStringLiteral("提成明细查询"));
    PageControl1->addTab(TabSheet2, QStringLiteral("提成汇总查询"));
    (new QVBoxLayout(this))->addWidget(PageControl1);
    resize(800, 520);
    connect(Button1, &QPushButton::clicked, this, &Tticheng_chaxun::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tticheng_chaxun::Button2Click);
}

void Tticheng_chaxun::FormShow() {
    // The queries are closed before the grids are refreshed, so rows from an earlier showing
    // disappear.
    ADOQuery1.Close();
    ADOQuery2.Close();
    DBGridEh1->refresh();
    DBGridEh2->refresh();
    // Only the dates and the visible tab are reset; the check boxes keep their state from one
    // showing to the next.
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2, DateTimePicker3, DateTimePicker4})
        d->setDate(Clock::today());
    PageControl1->setCurrentIndex(0);
}

void Tticheng_chaxun::Button1Click() {
    // build() attaches no dataset to the grid, so openGrid is given the query and the grid
    // together.
    QueryParts::openGrid(ADOQuery1, DBGridEh1,
                         SalesQueries::commissionLines(chosen(CheckBox1, DateTimePicker1, DateTimePicker2)));
}

// Reads only the second tab's controls, so the dates set on the first tab have no effect on the
// totals.
void Tticheng_chaxun::Button2Click() {
    QueryParts::openGrid(ADOQuery2, DBGridEh2,
                         SalesQueries::commissionSummary(chosen(CheckBox2, DateTimePicker3, DateTimePicker4)));
}
