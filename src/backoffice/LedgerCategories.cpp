/*
 * Runs a two-tab window that edits a category table and its subcategory table in place. Each tab
 * is a chain of query, data source, grid and bound edits, and its add, save and delete buttons go
 * through the shared helpers append(), save() and remove(), which are handed the parts of that
 * chain. build() makes and wires the controls from the names the constructor stored, FormShow()
 * opens both queries, and FormClose() drops pending edits. The tabs meet in PageControl1Change(),
 * which offers the first query's rows as choices on the second tab.
 */
#include "LedgerCategories.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// One tab: the grid beside its edits and buttons.
void layOutTab(QWidget* tab, TDBGridEh* grid, const std::vector<std::pair<QString, QWidget*>>& edits,
               std::initializer_list<QPushButton*> buttons) {
    auto* fields = new QGridLayout;
    int r = 0;
    for (const auto& [caption, edit] : edits) {
        fields->addWidget(new QLabel(caption, tab), r, 0);
        // r advances only here, after the caption has used it, so a caption and its edit share a
        // row: two edits fill rows 0 and 1.
        fields->addWidget(edit, r++, 1);
    }
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons) row->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addLayout(row);
    right->addStretch();
    auto* layout = new QHBoxLayout(tab);
    // Stretch factor 1 gives the grid all the spare width; the column of fields keeps its natural
    // size.
    layout->addWidget(grid, 1);
    layout->addLayout(right);
}
}  // namespace

// DM may still be null here; the queries then start without a connection and FormShow() supplies
// it. The queries are declared before the data sources that point at them, so they are constructed
// first and destroyed last.
TLedgerCategories::TLedgerCategories(const QString& table, const QString& subtable, const QString& caption,
                                     const QString& tab1, const QString& tab2, QWidget* parent)
    : TForm(parent),
      ADOQuery1(DM ? &DM->ADOConnection1 : nullptr),
      ADOQuery2(DM ? &DM->ADOConnection1 : nullptr),
      DataSource1(&ADOQuery1),
      DataSource2(&ADOQuery2),
      table_(table),
      subtable_(subtable),
      caption_(caption),
      tab1_(tab1),
      tab2_(tab2) {}

void TLedgerCategories::build() {
    const QString &table = table_, &subtable = subtable_, &caption = caption_, &tab1 = tab1_, &tab2 = tab2_;
    setWindowTitle(caption);
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    TabSheet1 = named(new QWidget, "TabSheet1");
    TabSheet2 = named(new QWidget, "TabSheet2");
    PageControl1->addTab(TabSheet1, tab1);
    PageControl1->addTab(TabSheet2, tab2);

    DBGridEh1 = named(new TDBGridEh(TabSheet1), "DBGridEh1");
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table name doubles as a column name: the category text sits in a column called like its
    // table.
    DBGridEh1->setColumns({GridColumn(table)});
    DBGridEh1->setDataSet(&ADOQuery1);
    DBEdit1 = named(new TDBEdit(TabSheet1), "DBEdit1");
    DBEdit1->setDataSource(&DataSource1, table);
    Button1 = NewButton(TabSheet1, QStringLiteral("新增"), "Button1");
    Button2 = NewButton(TabSheet1, QStringLiteral("保存"), "Button2");
    Button3 = NewButton(TabSheet1, QStringLiteral("删除"), "Button3");
    layOutTab(TabSheet1, DBGridEh1, {{table, DBEdit1}}, {Button1, Button2, Button3});

    DBGridEh2 = named(new TDBGridEh(TabSheet2), "DBGridEh2");
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A subcategory row carries its category as text in a column named after the category table,
    // beside its own name in a column named after the subcategory table.
    DBGridEh2->setColumns({GridColumn(table), GridColumn(subtable)});
    DBGridEh2->setDataSet(&ADOQuery2);
    DBComboBox1 = named(new TDBComboBox(TabSheet2), "DBComboBox1");
    DBComboBox1->setDataSource(&DataSource2, table);
    DBEdit2 = named(new TDBEdit(TabSheet2), "DBEdit2");
    DBEdit2->setDataSource(&DataSource2, subtable);
    Button4 = NewButton(TabSheet2, QStringLiteral("新增"), "Button4");
    Button5 = NewButton(TabSheet2, QStringLiteral("保存"), "Button5");
    Button6 = NewButton(TabSheet2, QStringLiteral("删除"), "Button6");
    layOutTab(TabSheet2, DBGridEh2, {{table, DBComboBox1}, {subtable, DBEdit2}}, {Button4, Button5, Button6});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    DataSource1.followGrid(DBGridEh1);
    DataSource2.followGrid(DBGridEh2);
    // Connected after the pages are added, because adding the first page already makes QTabWidget
    // emit currentChanged, and the handler uses controls created further down in build().
    connect(PageControl1, &QTabWidget::currentChanged, this, &TLedgerCategories::PageControl1Change);
    connect(Button1, &QPushButton::clicked, this, &TLedgerCategories::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TLedgerCategories::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TLedgerCategories::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TLedgerCategories::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TLedgerCategories::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TLedgerCategories::Button6Click);
}

void TLedgerCategories::FormShow() {
    // DM is dereferenced without a test, so it must exist before the first show.
    ADOQuery1.Connection = &DM->ADOConnection1;
    ADOQuery2.Connection = &DM->ADOConnection1;
    ADOQuery1.setSQL(QStringLiteral("select * from ") + table_ + QStringLiteral(" order by id"));
    ADOQuery1.setEditTable(table_);
    ADOQuery1.Open();
    ADOQuery2.setSQL(QStringLiteral("select * from ") + subtable_ + QStringLiteral(" order by id"));
    ADOQuery2.setEditTable(subtable_);
    ADOQuery2.Open();
    DataSource1.DataChange();
    DataSource2.DataChange();
    // Going back to the first tab means the next switch to the second one emits currentChanged and
    // refills the category list from the query just opened.
    PageControl1->setCurrentIndex(0);
}

void TLedgerCategories::FormClose() {
    // An unsaved row is dropped, as leaving the window without 保存 always has.
    if (DataSource1.Editing()) DataSource1.Cancel();
    // Each tab has its own edit state, so both can hold an unsaved row at the same time.
    if (DataSource2.Editing()) DataSource2.Cancel();
}

// The list is rebuilt at each switch to the second tab, from the rows ADOQuery1 holds and without
// a new select. A category added on the first tab can thus be chosen without reopening the window.
void TLedgerCategories::PageControl1Change() {
    if (PageControl1->currentIndex() != 1) return;
    DBComboBox1->clear();
    // A negative index means the query has no such column; the list then stays empty.
    const int column = ADOQuery1.FieldIndex(table_);
    if (column >= 0)
        for (int r = 0; r < ADOQuery1.RecordCount(); ++r) DBComboBox1->addItem(ADOQuery1.valueAt(r, column).toString());
    DBComboBox1->refresh();
}

// The error is caught here because this runs inside a Qt slot, and an exception must not travel
// through signal delivery.
void TLedgerCategories::append(TDataSource& source) {
    try {
        source.Append();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TLedgerCategories::save(TDataSource& source) {
    if (!source.Editing()) return;
    try {
        source.Post();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TLedgerCategories::remove(TADOQuery& query, TDataSource& source, TDBGridEh* grid) {
    if (query.IsEmpty()) return;
    // Asked before anything is touched, so answering no also leaves an edit in progress as it was.
    if (!Dialogs::confirm(QStringLiteral("确实要删除吗？"))) return;
    try {
        // Delete() names no row and so works on the query's current one. The pending edit is
        // therefore cancelled and the grid synced before it, in that order.
        if (source.Editing()) source.Cancel();
        grid->syncCursor();
        query.Delete();
        source.DataChange();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TLedgerCategories::Button1Click() { append(DataSource1); }
void TLedgerCategories::Button2Click() { save(DataSource1); }
void TLedgerCategories::Button3Click() { remove(ADOQuery1, DataSource1, DBGridEh1); }
void TLedgerCategories::Button4Click() { append(DataSource2); }
void TLedgerCategories::Button5Click() { save(DataSource2); }
void TLedgerCategories::Button6Click() { remove(ADOQuery2, DataSource2, DBGridEh2); }
