/*
 * Lists the ledger rows that match the chosen conditions, exports them, and opens the dialogs that
 * enter or change a row. The controls are gathered into Ledger::Conditions, Ledger turns these
 * into SQL with parameters, and the result opens in ADOQuery1, which the grid, the export, the
 * edit and the deletion share. Edit and delete work on the grid's current row and accept only rows
 * whose 录入类型 is Ledger::Manual. The entry dialogs learn through EntryId which row to change, and
 * an empty EntryId stands for a new one.
 */
#include "Ufeiyong_chaxun.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "LedgerEntry.h"
#include "Udm.h"
#include "Ufeiyong_dengji.h"
#include "Uzhichu_dengji.h"
#include "XlsxWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FormRef<Tfeiyong_chaxun> feiyong_chaxun;

// DM may still be null here, in which case the query starts without a connection; FormShow and
// Button1Click set it again before use.
Tfeiyong_chaxun::Tfeiyong_chaxun(QWidget* parent) : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr) {
    buildUnlessDeferred();
}

void Tfeiyong_chaxun::build() {
    setObjectName(QStringLiteral("feiyong_chaxun"));
    setWindowTitle(QStringLiteral("收支明细查询"));

    GroupBox1 = named(new QGroupBox(QStringLiteral("查询条件"), this), "GroupBox1");
    RadioButton1 = named(new QRadioButton(QStringLiteral("收支类型"), GroupBox1), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("支出"), GroupBox1), "RadioButton2");
    RadioButton3 = named(new QRadioButton(QStringLiteral("收入"), GroupBox1), "RadioButton3");
    RadioButton1->setChecked(true);
    CheckBox1 = named(new QCheckBox(QStringLiteral("类型"), GroupBox1), "CheckBox1");
    ComboBox1 = named(new QComboBox(GroupBox1), "ComboBox1");
    Label1 = named(new QLabel(QStringLiteral("小类"), GroupBox1), "Label1");
    ComboBox2 = named(new QComboBox(GroupBox1), "ComboBox2");
    CheckBox2 = named(new QCheckBox(QStringLiteral("经手人"), GroupBox1), "CheckBox2");
    ComboBox3 = named(new QComboBox(GroupBox1), "ComboBox3");
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox3}) {
        box->setEditable(true);
        // Free text may be typed, but Return does not add it to the list, which so holds only what
        // the tables gave.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumContentsLength(10);
    }
    CheckBox3 = named(new QCheckBox(QStringLiteral("发生时间从"), GroupBox1), "CheckBox3");
    DateTimePicker1 = named(new QDateEdit(GroupBox1), "DateTimePicker1");
    Label2 = named(new QLabel(QStringLiteral("到"), GroupBox1), "Label2");
    DateTimePicker2 = named(new QDateEdit(GroupBox1), "DateTimePicker2");
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
        d->setCalendarPopup(true);
    }
    CheckBox4 = named(new QCheckBox(QStringLiteral("备注"), GroupBox1), "CheckBox4");
    Edit1 = named(new QLineEdit(GroupBox1), "Edit1");
    Button1 = NewButton(GroupBox1, QStringLiteral("查询"), "Button1");
    Button2 = NewButton(GroupBox1, QStringLiteral("导出到EXCEL"), "Button2");

    auto* conditions = new QGridLayout(GroupBox1);
    conditions->addWidget(RadioButton1, 0, 0);
    conditions->addWidget(RadioButton2, 0, 1);
    conditions->addWidget(RadioButton3, 0, 2);
    conditions->addWidget(CheckBox1, 1, 0);
    conditions->addWidget(ComboBox1, 1, 1);
    conditions->addWidget(Label1, 1, 2);
    conditions->addWidget(ComboBox2, 1, 3);
    conditions->addWidget(CheckBox2, 2, 0);
    conditions->addWidget(ComboBox3, 2, 1);
    conditions->addWidget(CheckBox3, 3, 0);
    conditions->addWidget(DateTimePicker1, 3, 1);
    conditions->addWidget(Label2, 3, 2);
    conditions->addWidget(DateTimePicker2, 3, 3);
    conditions->addWidget(CheckBox4, 4, 0);
    conditions->addWidget(Edit1, 4, 1, 1, 3);
    conditions->addWidget(Button1, 5, 1);
    conditions->addWidget(Button2, 5, 2);

    GroupBox2 = named(new QGroupBox(QStringLiteral("操作"), this), "GroupBox2");
    Button3 = NewButton(GroupBox2, QStringLiteral("新建收入"), "Button3");
    Button4 = NewButton(GroupBox2, QStringLiteral("新建支出"), "Button4");
    Button5 = NewButton(GroupBox2, QStringLiteral("修改"), "Button5");
    Button6 = NewButton(GroupBox2, QStringLiteral("删除"), "Button6");
    Button7 = NewButton(GroupBox2, QStringLiteral("退出"), "Button7");
    auto* operations = new QVBoxLayout(GroupBox2);
    for (QPushButton* b : {Button3, Button4, Button5, Button6, Button7}) operations->addWidget(b);
    operations->addStretch();

    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    // Cells are not edited in place; changes go through the entry dialogs.
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->FooterRow = true;
    QVector<TColumnEh> cols{
        GridColumn(QStringLiteral("类型")),     GridColumn(QStringLiteral("类型2"), QStringLiteral("小类")),
        GridColumn(QStringLiteral("现金收取")), GridColumn(QStringLiteral("信用卡收取")),
        GridColumn(QStringLiteral("结帐日期")), GridColumn(QStringLiteral("备注"))};
    // Indexes into the list above: 2 is 现金收取 and 3 is 信用卡收取. Moving or inserting columns means
    // changing these too, or the footer totals the wrong ones.
    cols[2].FooterSum = true;
    cols[3].FooterSum = true;
    DBGridEh1->setColumns(cols);
    // The grid stays bound to this one query object, so later code reopens it and refreshes the
    // grid without attaching it again.
    DBGridEh1->setDataSet(&ADOQuery1);

    auto* top = new QHBoxLayout;
    top->addWidget(GroupBox1, 1);
    top->addWidget(GroupBox2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1, 1);
    resize(820, 600);  // the six columns and a page of rows

    // clicked comes from the user and not from setChecked, so choosing the default button above
    // reads nothing from the database.
    connect(RadioButton1, &QRadioButton::clicked, this, &Tfeiyong_chaxun::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &Tfeiyong_chaxun::RadioButton2Click);
    connect(RadioButton3, &QRadioButton::clicked, this, &Tfeiyong_chaxun::RadioButton3Click);
    // activated is likewise sent only for a user's choice, so refilling the list in fillCategories
    // does not set off the subcategory queries.
    connect(ComboBox1, &QComboBox::activated, this, &Tfeiyong_chaxun::ComboBox1Change);
    connect(Button1, &QPushButton::clicked, this, &Tfeiyong_chaxun::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfeiyong_chaxun::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tfeiyong_chaxun::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Tfeiyong_chaxun::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &Tfeiyong_chaxun::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &Tfeiyong_chaxun::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &Tfeiyong_chaxun::Button7Click);
}

// With both flags set the expense categories come first, then the income ones, each in id order in
// the same list. An error in the first query skips the second, leaving what was added so far.
void Tfeiyong_chaxun::fillCategories(bool expense, bool income) {
    TADOConnection& db = DM->ADOConnection1;
    ComboBox1->clear();
    try {
        if (expense) AddQueryItems(ComboBox1, db, QStringLiteral("select 支出类别 from 支出类别 order by id"));
        if (income) AddQueryItems(ComboBox1, db, QStringLiteral("select 收入类别 from 收入类别 order by id"));
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    // Qt makes the first item added to an empty combo box current; blanking the text keeps that
    // category from looking chosen.
    ComboBox1->setCurrentText(QString());
}

// Refills the lists and puts both dates back to today at each showing. The ledger itself is not
// queried until Button1Click.
void Tfeiyong_chaxun::FormShow() {
    ADOQuery1.Connection = &DM->ADOConnection1;
    fillCategories(true, true);
    DateTimePicker1->setDate(Clock::today());
    DateTimePicker2->setDate(Clock::today());
    ComboBox3->clear();
    AddQueryItems(ComboBox3, DM->ADOConnection1, QStringLiteral("select 姓名 from 服务员列表 order by id"));
    ComboBox3->setCurrentText(QString());
}

void Tfeiyong_chaxun::RadioButton1Click() { fillCategories(true, true); }
void Tfeiyong_chaxun::RadioButton2Click() { fillCategories(true, false); }
void Tfeiyong_chaxun::RadioButton3Click() { fillCategories(false, true); }

// The category's text does not say whether it is income or expense, so both subcategory tables are
// asked. Normally one returns nothing; a name used in both gives the income subcategories first,
// then the expense ones.
void Tfeiyong_chaxun::ComboBox1Change() {
    const QVariantHash category{{QStringLiteral("类别"), ComboBox1->currentText()}};
    TADOConnection& db = DM->ADOConnection1;
    ComboBox2->clear();
    try {
        AddQueryItems(ComboBox2, db, QStringLiteral("select 收入小类 from 收入小类 where 收入类别 = :类别 order by id"),
                      category);
        AddQueryItems(ComboBox2, db, QStringLiteral("select 支出小类 from 支出小类 where 支出类别 = :类别 order by id"),
                      category);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    ComboBox2->setCurrentText(QString());
}

// With neither 支出 nor 收入 chosen, sign keeps its default. Values are copied whether or not their
// box is ticked; the by flags carry the ticks, and byCategory is the one flag for category and
// subcategory together.
Ledger::Conditions Tfeiyong_chaxun::conditions() const {
    Ledger::Conditions c;
    if (RadioButton2->isChecked()) c.sign = Ledger::Conditions::Sign::Expense;
    if (RadioButton3->isChecked()) c.sign = Ledger::Conditions::Sign::Income;
    c.byCategory = CheckBox1->isChecked();
    c.category = ComboBox1->currentText();
    c.subcategory = ComboBox2->currentText();
    c.byDate = CheckBox3->isChecked();
    c.from = DateTimePicker1->date();
    c.to = DateTimePicker2->date();
    c.byRemark = CheckBox4->isChecked();
    c.remark = Edit1->text();
    return c;
}

// Also called by Button5Click to list again after a change, so it takes everything from the
// controls and not from the earlier run.
void Tfeiyong_chaxun::Button1Click() {
    ADOQuery1.Connection = &DM->ADOConnection1;
    QVariantHash params;
    // listSql returns the text and fills params along with it. The values can be bound only once
    // setSQL has the text, and the loop takes whatever names came back, so a condition added in
    // Ledger needs no change here.
    ADOQuery1.setSQL(Ledger::listSql(DM->ADOConnection1.dialect(), conditions(), params));
    for (auto it = params.begin(); it != params.end(); ++it) ADOQuery1.ParamByName(it.key()) = it.value();
    try {
        ADOQuery1.Open();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    DBGridEh1->refresh();
}

void Tfeiyong_chaxun::Button2Click() {
    // Active() comes first, so IsEmpty() is asked only of an open query; the edit and delete
    // handlers use the same guard.
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) {
        Dialogs::information(QStringLiteral("没有查询结果"));
        return;
    }
    // Exports the rows of the last query run; conditions altered since then have no effect until
    // 查询 is pressed.
    Xlsx::exportDataset(ADOQuery1, QStringLiteral("收支明细"), Ledger::listedColumns());
}

void Tfeiyong_chaxun::Button3Click() {
    if (!feiyong_dengji) return;
    // Button5Click may have left the id of an edited row here; without clearing it the dialog
    // would not start as a new entry.
    feiyong_dengji->EntryId.clear();
    feiyong_dengji->ShowModal();
}

void Tfeiyong_chaxun::Button4Click() {
    if (!zhichu_dengji) return;
    zhichu_dengji->EntryId.clear();
    zhichu_dengji->ShowModal();
}

// Changes the selected manual row in the dialog that fits it, then lists again and returns to that
// row.
void Tfeiyong_chaxun::Button5Click() {
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
    // FieldByName reads the dataset's current record, so the grid's selection has to be carried
    // over before any field is looked at.
    DBGridEh1->syncCursor();
    if (ADOQuery1.FieldByName(QStringLiteral("录入类型")).AsString() != Ledger::Manual) {
        Dialogs::information(QStringLiteral("该记录是业务自动产生的不能修改！！"));
        return;
    }
    // Taken before the dialog opens, because listing again moves the cursor away from this row.
    const qint64 id = ADOQuery1.FieldByName(QStringLiteral("id")).AsLargeInt();
    // The sign of the cash amount tells the kind: 50.00 opens the income dialog, -50.00 the
    // expense one, and zero also goes to expense. The casts give both branches the common base
    // type the conditional needs.
    TLedgerEntry* dialog = ADOQuery1.FieldByName(QStringLiteral("现金收取")).AsCurrency() > Currency()
                               ? static_cast<TLedgerEntry*>(feiyong_dengji)
                               : static_cast<TLedgerEntry*>(zhichu_dengji);
    if (!dialog) return;
    dialog->EntryId = QString::number(id);
    dialog->ShowModal();
    Button1Click();
    // The edited row may no longer meet the conditions, for instance after its date was changed;
    // Locate then fails and the cursor stays where the new list put it.
    if (ADOQuery1.Locate(QStringLiteral("id"), id)) DBGridEh1->refresh();
}

void Tfeiyong_chaxun::Button6Click() {
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
    DBGridEh1->syncCursor();
    if (!Dialogs::confirm(QStringLiteral("确实要删除数据吗？"))) return;
    if (ADOQuery1.FieldByName(QStringLiteral("录入类型")).AsString() != Ledger::Manual) {
        Dialogs::information(QStringLiteral("此数据不是业务产生的，不能删除！！"));
        return;
    }
    // Remembered because Requery loses the position. Deleting row 2 of 5 leaves the cursor on 2,
    // the row that followed; deleting row 5 of 5 gives min(5, 4), the new last row.
    const int at = ADOQuery1.RecNo();
    try {
        // If this throws, Requery is skipped, and the old list stays with its cursor on the same
        // row.
        Ledger::deleteManual(DM->ADOConnection1, ADOQuery1.FieldByName(QStringLiteral("id")).AsLargeInt());
        ADOQuery1.Requery();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    // Deleting the only row leaves no record to stand on, so the position is set only when rows
    // remain.
    if (!ADOQuery1.IsEmpty()) ADOQuery1.setRecNo(std::min(at, ADOQuery1.RecordCount()));
    DBGridEh1->refresh();
}

void Tfeiyong_chaxun::Button7Click() { Close(); }
