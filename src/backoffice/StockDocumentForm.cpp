/*
 * Builds and runs one two-page window for three kinds of stock document: receipt, return and
 * breakage. On the first page lines are collected in a scratch table of the local database through
 * ADOQuery1, totalled after each change and handed to SaveStockDocument() as one StockDocument;
 * the second page lists saved documents or their lines from the main database. kind_ decides the
 * wording, the tables and which widgets exist, and methods shared by the kinds test the pointers
 * of optional widgets before using them. build() has to run before FormShow(), which resets the
 * fields and empties the scratch table for a new document.
 */
#include "StockDocumentForm.h"

#include "BillNumbers.h"
#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "Openers.h"
#include "PurchasingParts.h"
#include "Udm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// This category is treated apart: it is put first in ComboBox2, and its items are offered whatever
// their 参与库存计算 says.
const QString kIngredient = QStringLiteral("配料");

QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* d = named(new QDateEdit(parent), name);
    d->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
    d->setCalendarPopup(true);
    return d;
}

TColumnEh sumColumn(const QString& field, const QString& title = QString()) {
    TColumnEh c = GridColumn(field, title);
    c.FooterSum = true;
    return c;
}

QVector<TColumnEh> lineColumns() {
    return {GridColumn(QStringLiteral("货单编号")), GridColumn(QStringLiteral("项目名称")),
            GridColumn(QStringLiteral("单位成本")), GridColumn(QStringLiteral("数量")),
            sumColumn(QStringLiteral("金额")),      GridColumn(QStringLiteral("填表日期"))};
}

// The words of each kind of document.
struct KindTexts {
    // textsOf() fills these members by position, so a member added or moved here has to be added
    // or moved in all three of its tables.
    const char16_t* caption;  // the window
    const char16_t* page1;
    const char16_t* page2;
    const char16_t* header;
    const char16_t* total;  // the read-only total
    const char16_t* paid;   // the amount paid now (none on breakage)
    const char16_t* remark;
    const char16_t* scratch;  // the scratch line table of bendi.mdb
    const char16_t* done;
    const char16_t* bad;
};

// The tables are function statics, so the returned reference stays valid for the life of the
// program. Any kind other than Receipt and Return gets the breakage words.
const KindTexts& textsOf(DocKind kind) {
    static const KindTexts receipt{u"采购进货",     u"填写采购单",        u"采购单查询", u"商品采购",
                                   u"应付货款",     u"实付货款",          u"货单备注",   u"采购进货临时表",
                                   u"入库完毕！！", u"入库数据不正确！！"};
    static const KindTexts ret{u"采购退货", u"填写退货单", u"退货单查询",     u"采购退货",     u"应收帐款",
                               u"实收帐款", u"货单备注",   u"采购退货临时表", u"退货完毕！！", u"退货数据不正确！！"};
    static const KindTexts breakage{u"库存报损", u"报损报溢", u"报损报溢查询", u"商品报损",     u"报损金额",
                                    u"",         u"报损备注", u"报损临时表",   u"报损完毕！！", u"报损数据不正确！！"};
    return kind == DocKind::Receipt ? receipt : kind == DocKind::Return ? ret : breakage;
}

QString text(const char16_t* t) { return QString::fromUtf16(t); }

}  // namespace

// DM may still be null here, in which case the queries start without a connection. FormShow()
// assigns the connections again and uses DM without a test, so DM must exist by then. ADOQuery1
// works on the local database with the scratch lines, the other three on the main one.
TStockDocumentForm::TStockDocumentForm(DocKind kind, QWidget* parent)
    : TForm(parent),
      ADOQuery1(DM ? &DM->ADObendi : nullptr),
      ADOQuery2(DM ? &DM->ADOConnection1 : nullptr),
      ADOQuery3(DM ? &DM->ADOConnection1 : nullptr),
      ADOQuery4(DM ? &DM->ADOConnection1 : nullptr),
      kind_(kind) {}

// Creates the widgets, layouts and connections and opens no query. Edit5, GroupBox1, DBGridEh4 and
// ComboBox4 are made for receipts only, ComboBox2, ComboBox3 and Button5 for the other two kinds,
// and Edit3 for all but breakage.
void TStockDocumentForm::build() {
    const DocKind kind = kind_;
    const bool receipt = kind == DocKind::Receipt;
    const bool breakage = kind == DocKind::Breakage;
    const KindTexts& words = textsOf(kind);
    setWindowTitle(text(words.caption));

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    TabSheet1 = named(new QWidget, "TabSheet1");
    TabSheet2 = named(new QWidget, "TabSheet2");
    PageControl1->addTab(TabSheet1, text(words.page1));
    PageControl1->addTab(TabSheet2, text(words.page2));

    // ---- Page 1
    Label1 = named(new QLabel(text(words.header), TabSheet1), "Label1");
    Label2 = named(new QLabel(TabSheet1), "Label2");
    if (receipt) {
        Label2->setText(QStringLiteral("【只有参与库存计算和配料类商品材可以入库，输入编码或者拼音材可以被查到】"));
        Label2->setStyleSheet(QStringLiteral("color: red"));
    } else {
        Label2->hide();
    }
    Edit1 = named(new QLineEdit(TabSheet1), "Edit1");
    Edit1->setReadOnly(true);
    DateTimePicker1 = datePicker(TabSheet1, "DateTimePicker1");
    DBLookupComboBox1 = named(new SupplierPicker(TabSheet1), "DBLookupComboBox1");
    auto* head = new QFormLayout;
    head->addRow(QStringLiteral("货单编号："), Edit1);
    head->addRow(QStringLiteral("填表日期"), DateTimePicker1);
    // The supplier picker is created for every kind but kept out of the breakage layout;
    // FormShow() and Button1Click() skip it there as well.
    if (breakage) {
        DBLookupComboBox1->hide();
    } else {
        head->addRow(QStringLiteral("供货商信息"), DBLookupComboBox1);
    }

    Button3 = NewButton(TabSheet1, QStringLiteral("删除产品"), "Button3");
    auto* picking = new QHBoxLayout;
    // Receipts find an item by typing part of its code or 项目拼音 and picking from a grid of matches;
    // returns and breakage choose a category and then an item. Both ways end in appendLine().
    if (receipt) {
        Edit5 = named(new QLineEdit(TabSheet1), "Edit5");
        // The filter on Edit5 and the one on DBGridEh4 below let eventFilter() carry the whole
        // pick by keyboard: Down enters the matches and Enter takes one.
        Edit5->installEventFilter(this);
        picking->addWidget(new QLabel(QStringLiteral("商品编码及拼音"), TabSheet1));
        picking->addWidget(Edit5);
        GroupBox1 = named(new QGroupBox(QStringLiteral("代选商品"), TabSheet1), "GroupBox1");
        DBGridEh4 = named(new TDBGridEh(GroupBox1), "DBGridEh4");
        DBGridEh4->setEditTriggers(QAbstractItemView::NoEditTriggers);
        DBGridEh4->setColumns({GridColumn(QStringLiteral("项目编号")), GridColumn(QStringLiteral("项目名称")),
                               GridColumn(QStringLiteral("计量单位"))});
        DBGridEh4->installEventFilter(this);
        (new QVBoxLayout(GroupBox1))->addWidget(DBGridEh4);
        GroupBox1->hide();
        connect(Edit5, &QLineEdit::textChanged, this, &TStockDocumentForm::Edit5Change);
        connect(DBGridEh4, &QAbstractItemView::doubleClicked, this, &TStockDocumentForm::DBGridEh4DblClick);
    } else {
        ComboBox2 = named(new QComboBox(TabSheet1), "ComboBox2");
        ComboBox3 = named(new QComboBox(TabSheet1), "ComboBox3");
        ComboBox3->setMinimumContentsLength(12);
        Button5 = NewButton(TabSheet1, QStringLiteral("添加产品"), "Button5");
        picking->addWidget(new QLabel(QStringLiteral("选择产品分类"), TabSheet1));
        picking->addWidget(ComboBox2);
        picking->addWidget(new QLabel(QStringLiteral("选择产品"), TabSheet1));
        picking->addWidget(ComboBox3);
        picking->addWidget(Button5);
        // textActivated is emitted for a user's choice only, so filling or resetting the box in
        // FormShow() does not run ComboBox2Change().
        connect(ComboBox2, &QComboBox::textActivated, this, &TStockDocumentForm::ComboBox2Change);
        connect(Button5, &QPushButton::clicked, this, &TStockDocumentForm::Button5Click);
    }
    picking->addWidget(Button3);
    picking->addStretch();

    DBGridEh1 = named(new TDBGridEh(TabSheet1), "DBGridEh1");
    // A view does not own its delegates; the grid is passed as parent so that they are deleted
    // with it.
    DBGridEh1->setItemDelegate(new NumberCellDelegate(DBGridEh1));
    DBGridEh1->setColumns({GridColumn(QStringLiteral("项目名称"), QString(), breakage),
                           GridColumn(QStringLiteral("单位成本"), QString(), breakage),
                           GridColumn(QStringLiteral("数量"), QString(), false),
                           GridColumn(QStringLiteral("金额"), QString(), breakage)});
    // A delegate set for a column takes precedence over the view's own, so the item name is edited
    // as plain text while the remaining columns keep NumberCellDelegate.
    if (!breakage) DBGridEh1->setItemDelegateForColumn(0, new QStyledItemDelegate(DBGridEh1));
    // Only the first index of the changed block is passed on, so one signal recomputes at most one
    // row.
    connect(DBGridEh1->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& index) { lineEdited(index); });

    Edit2 = named(new QLineEdit(TabSheet1), "Edit2");
    Edit2->setReadOnly(true);
    ComboBox1 = named(new QComboBox(TabSheet1), "ComboBox1");
    Edit4 = named(new QLineEdit(TabSheet1), "Edit4");
    auto* foot = new QFormLayout;
    foot->addRow(text(words.total), Edit2);
    // Breakage has nothing to pay, so Edit3 does not exist there, and Button1Click() then leaves
    // doc.paid at its default.
    if (!breakage) {
        Edit3 = named(new QLineEdit(TabSheet1), "Edit3");
        foot->addRow(text(words.paid), Edit3);
    }
    foot->addRow(QStringLiteral("经手员工"), ComboBox1);
    foot->addRow(text(words.remark), Edit4);
    Button1 = NewButton(TabSheet1, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(TabSheet1, QStringLiteral("关闭"), "Button2");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* page1 = new QVBoxLayout(TabSheet1);
    page1->addWidget(Label1);
    page1->addWidget(Label2);
    page1->addLayout(head);
    page1->addLayout(picking);
    if (GroupBox1) page1->addWidget(GroupBox1);
    page1->addWidget(DBGridEh1, 1);
    page1->addLayout(foot);
    page1->addLayout(buttons);

    // ---- Page 2
    DateTimePicker2 = datePicker(TabSheet2, "DateTimePicker2");
    DateTimePicker3 = datePicker(TabSheet2, "DateTimePicker3");
    RadioButton1 = named(new QRadioButton(QStringLiteral("单据表"), TabSheet2), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("明细表"), TabSheet2), "RadioButton2");
    Button4 = NewButton(TabSheet2, QStringLiteral("查询"), "Button4");
    auto* filter = new QHBoxLayout;
    filter->addWidget(DateTimePicker2);
    filter->addWidget(new QLabel(QStringLiteral("到"), TabSheet2));
    filter->addWidget(DateTimePicker3);
    filter->addWidget(RadioButton1);
    filter->addWidget(RadioButton2);
    if (receipt) {
        ComboBox4 = named(new QComboBox(TabSheet2), "ComboBox4");
        ComboBox4->setMinimumContentsLength(12);
        filter->addWidget(new QLabel(QStringLiteral("菜品名称"), TabSheet2));
        filter->addWidget(ComboBox4);
    }
    filter->addWidget(Button4);
    filter->addStretch();
    DBGridEh2 = named(new TDBGridEh(TabSheet2), "DBGridEh2");
    DBGridEh3 = named(new TDBGridEh(TabSheet2), "DBGridEh3");
    for (TDBGridEh* g : {DBGridEh2, DBGridEh3}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->FooterRow = true;
    }
    if (breakage) {
        DBGridEh2->setColumns({GridColumn(QStringLiteral("货单编号")), GridColumn(QStringLiteral("填表日期")),
                               sumColumn(QStringLiteral("报损金额")), GridColumn(QStringLiteral("经手员工")),
                               GridColumn(QStringLiteral("报损备注"))});
    } else {
        // words.total and words.paid serve twice, as labels on page 1 and here as field names, so
        // rewording a label would also change the field the column reads. A receipt shows 应付货款 and
        // 实付货款, a return 应收帐款 and 实收帐款; Button4Click() selects all four.
        DBGridEh2->setColumns({GridColumn(QStringLiteral("货单编号")), GridColumn(QStringLiteral("填表日期")),
                               sumColumn(text(words.total)), sumColumn(text(words.paid)),
                               GridColumn(QStringLiteral("经手员工")),
                               GridColumn(QStringLiteral("采购备注"), receipt ? QString() : QStringLiteral("备注"))});
    }
    DBGridEh3->setColumns(lineColumns());
    DBGridEh1->setDataSet(&ADOQuery1);
    DBGridEh2->setDataSet(&ADOQuery2);
    DBGridEh3->setDataSet(&ADOQuery3);
    if (DBGridEh4) DBGridEh4->setDataSet(&ADOQuery4);
    auto* page2 = new QVBoxLayout(TabSheet2);
    page2->addLayout(filter);
    page2->addWidget(DBGridEh2, 1);
    page2->addWidget(DBGridEh3, 1);

    (new QVBoxLayout(this))->addWidget(PageControl1);
    resize(860, 600);

    connect(Button1, &QPushButton::clicked, this, &TStockDocumentForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TStockDocumentForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TStockDocumentForm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TStockDocumentForm::Button4Click);
    // The two radio buttons share a parent and exclude each other, so RadioButton1 toggles
    // whichever of them is clicked and one connection is enough.
    connect(RadioButton1, &QRadioButton::toggled, this, &TStockDocumentForm::RadioButton1Click);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TStockDocumentForm::PageControl1Change);
}

QString TStockDocumentForm::scratchTable() const { return text(textsOf(kind_).scratch); }

QString TStockDocumentForm::badDataMessage() const { return text(textsOf(kind_).bad); }

// Puts the window back to an empty document, so the same form can be shown again: today's dates,
// zero amounts, a newly proposed number, refilled lists and no scratch lines.
void TStockDocumentForm::FormShow() {
    ADOQuery1.Connection = &DM->ADObendi;
    for (TADOQuery* q : {&ADOQuery2, &ADOQuery3, &ADOQuery4}) q->Connection = &DM->ADOConnection1;
    TADOConnection& db = DM->ADOConnection1;
    PageControl1->setCurrentIndex(0);
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2, DateTimePicker3}) d->setDate(Clock::today());
    RadioButton1->setChecked(true);
    // Called directly because setChecked(true) emits no toggled signal when the button is checked
    // already, and the grids must match it in either case.
    RadioButton1Click();
    Edit2->setText(QStringLiteral("0"));
    if (Edit3) Edit3->setText(QStringLiteral("0"));
    Edit4->clear();
    if (Edit5) {
        // With its signals blocked, clear() does not run Edit5Change(), so the group of matches is
        // hidden by hand below.
        Edit5->blockSignals(true);
        Edit5->clear();
        Edit5->blockSignals(false);
        GroupBox1->hide();
    }
    if (kind_ != DocKind::Breakage) DBLookupComboBox1->reload(db);
    Edit1->setText(NextDocumentNumber(db, SeriesOf(kind_)).number);  // a proposal: the save allocates
    FillHandlers(ComboBox1, db);
    if (ComboBox2) {
        ComboBox2->clear();
        ComboBox3->clear();
        // The ingredient category is offered even when the query does not return it; the loop
        // below skips it, and empty names too, so it is not listed twice.
        ComboBox2->addItem(kIngredient);
        TADOQuery q(&db);
        q.setSQL(
            QStringLiteral("select 项目类别 from 服务项目 where 参与库存计算 = '是' group by 项目类别 "
                           "order by 项目类别"));
        q.Open();
        for (int r = 0; r < q.RecordCount(); ++r) {
            const QString c = q.valueAt(r, 0).toString();
            if (!c.isEmpty() && c != kIngredient) ComboBox2->addItem(c);
        }
        // Leaves no category chosen. ComboBox3 stays empty until the user picks one, and
        // Button5Click() does nothing meanwhile.
        ComboBox2->setCurrentIndex(-1);
    }
    // Lines left by an earlier showing are removed before the table is opened; saving or closing
    // the window does not clear them.
    DM->ADObendi.Execute(QStringLiteral("delete from ") + scratchTable());
    openScratch();
}

void TStockDocumentForm::FormClose() { PostGridEdit(DBGridEh1); }

// Opens the scratch lines in 编号 order and names the table and that key column for the edits made
// through ADOQuery1. The total is shown at once, so it matches the rows from the start.
void TStockDocumentForm::openScratch() {
    ADOQuery1.setSQL(QStringLiteral("select * from ") + scratchTable() + QStringLiteral(" order by 编号"));
    ADOQuery1.setEditTable(scratchTable(), QStringLiteral("编号"));
    ADOQuery1.Open();
    showTotal();
}

// Adds up 金额 over the rows by index, without moving the current record, so it can run in the
// middle of an edit. A value that cannot be parsed counts as zero: 12, an unreadable text and 8
// give 20. Button1Click() is stricter and refuses to save such a line.
void TStockDocumentForm::showTotal() {
    Currency sum;
    const int f = ADOQuery1.FieldIndex(QStringLiteral("金额"));
    for (int r = 0; r < ADOQuery1.RecordCount(); ++r)
        sum += ParseLineValue(ADOQuery1.valueAt(r, f)).value_or(Currency());
    Edit2->setText(sum.toString());
}

// Adds one line with quantity 1. The amount is passed separately and not calculated, so the caller
// has to give one that fits: Button5Click() passes the unit cost twice, as 1 × cost is the cost,
// and DBGridEh4DblClick() passes zeros for the user to overwrite. If posting fails, Cancel() drops
// the half-made row and the total is recounted either way.
void TStockDocumentForm::appendLine(const QString& item, Currency unitCost, Currency amount) {
    try {
        ADOQuery1.Append();
        ADOQuery1.FieldByName(QStringLiteral("项目名称")) = item;
        ADOQuery1.FieldByName(QStringLiteral("单位成本")) = QVariant::fromValue(unitCost);
        ADOQuery1.FieldByName(QStringLiteral("数量")) = QVariant::fromValue(Currency(1));
        ADOQuery1.FieldByName(QStringLiteral("金额")) = QVariant::fromValue(amount);
        ADOQuery1.Post();
    } catch (const DbError& e) {
        ADOQuery1.Cancel();
        Dialogs::error(e.message());
    }
    showTotal();
}

// Recomputes 金额 when the unit cost or the quantity of a line changes: cost 2.5 and quantity 4 give
// 10. When either cannot be parsed the old amount stays. An edit of 金额 itself only refreshes the
// total, so a typed amount is kept until cost or quantity changes again. This also ends the chain,
// should writing 金额 below signal another change.
void TStockDocumentForm::lineEdited(const QModelIndex& index) {
    if (!index.isValid() || index.column() >= DBGridEh1->Columns.size()) return;
    const QString field = DBGridEh1->Columns[index.column()].FieldName;
    if (field == QStringLiteral("单位成本") || field == QStringLiteral("数量")) {
        // Record numbers start at 1 and model rows at 0, so the first grid row is record 1.
        ADOQuery1.setRecNo(index.row() + 1);
        const auto cost = ParseLineValue(ADOQuery1.FieldByName(QStringLiteral("单位成本")).Value());
        const auto quantity = ParseLineValue(ADOQuery1.FieldByName(QStringLiteral("数量")).Value());
        if (cost && quantity) {
            try {
                ADOQuery1.Edit();
                ADOQuery1.FieldByName(QStringLiteral("金额")) = QVariant::fromValue(LineAmount(*quantity, *cost));
                ADOQuery1.Post();
            } catch (const DbError& e) {
                ADOQuery1.Cancel();
                Dialogs::error(e.message());
            }
        }
    }
    showTotal();
}

// Collects the page into a StockDocument, checks it and saves it. A value that cannot be parsed or
// a caught save error shows a message and returns with the window and its lines as they were, so
// the user can correct them and save again; only success closes it.
void TStockDocumentForm::Button1Click() {
    // Goes first because the loop below reads the lines from ADOQuery1 and not from the grid's
    // editors.
    PostGridEdit(DBGridEh1);
    StockDocument doc;
    doc.kind = kind_;
    doc.date = DateTimePicker1->date();
    doc.supplier = kind_ == DocKind::Breakage ? QString() : DBLookupComboBox1->text();
    doc.handler = ComboBox1->currentText();
    doc.remark = Edit4->text();
    bool valid = true;
    if (Edit3) {
        const auto paid = ParseDocumentAmount(Edit3->text());
        valid = paid.has_value();
        doc.paid = paid.value_or(Currency());
    }
    // The loop stops at the first bad value, since `valid` is part of its condition, and a bad
    // paid amount keeps it from starting. 金额 is taken as it stands in the row, so an amount typed
    // over the computed one is what gets saved.
    for (int r = 0; valid && r < ADOQuery1.RecordCount(); ++r) {
        auto at = [&](const char16_t* f) { return ADOQuery1.valueAt(r, ADOQuery1.FieldIndex(QString::fromUtf16(f))); };
        const auto cost = ParseLineValue(at(u"单位成本"));
        const auto quantity = ParseLineValue(at(u"数量"));
        const auto amount = ParseLineValue(at(u"金额"));
        valid = cost && quantity && amount;
        if (valid) doc.lines.push_back({at(u"项目名称").toString(), *cost, *quantity, *amount});
    }
    if (!valid) {
        Dialogs::error(badDataMessage());
        return;
    }
    QString number;
    // A missing item is named to the user, who can add it to the item data. For a database error
    // the detail goes to LogErrorText() and the user sees only the general message of this kind of
    // document.
    try {
        number = SaveStockDocument(DM->ADOConnection1, doc);
    } catch (const MissingItem& e) {
        Dialogs::information(e.item + QStringLiteral("没有在商品资料里设置，不能入库,请打开基础资料设置进行菜品设置"));
        return;
    } catch (const DbError& e) {
        LogErrorText(e.message());
        Dialogs::error(badDataMessage());
        return;
    } catch (const std::invalid_argument&) {
        Dialogs::error(badDataMessage());
        return;
    }
    // The save allocates the final number, which can differ from the one FormShow() proposed, so
    // the field is updated before the success message appears.
    Edit1->setText(number);
    Dialogs::information(text(textsOf(kind_).done));
    Close();
}

void TStockDocumentForm::Button2Click() { Close(); }

void TStockDocumentForm::Button3Click() {
    if (ADOQuery1.IsEmpty()) return;
    // Delete() acts on the dataset's current record, so the cursor is brought to the grid's
    // selected row first.
    DBGridEh1->syncCursor();
    try {
        ADOQuery1.Delete();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    showTotal();
}

// Looks up the unit cost when the button is pressed, not when the list was filled. An item with
// cost 3.5 becomes a line of quantity 1 and amount 3.5; when the lookup gives no valid value, no
// line is added.
void TStockDocumentForm::Button5Click() {
    const QString item = ComboBox3->currentText();
    if (item.isEmpty()) return;
    try {
        const QVariant cost = DM->ADOConnection1.Scalar(
            QStringLiteral("select 单位成本 from 服务项目 where 项目名称 = :名称"), {{QStringLiteral("名称"), item}});
        if (!cost.isValid()) return;
        const Currency c = Currency::fromVariant(cost);
        appendLine(item, c, c);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

// Lists the items of the chosen category, limited to those with 参与库存计算 = '是' unless it is the
// ingredient category. The list is cleared first, so after a failed query no items of the former
// category can be picked. The first item added becomes the current one, and Button5 can add it at
// once.
void TStockDocumentForm::ComboBox2Change() {
    ComboBox3->clear();
    const QString category = ComboBox2->currentText();
    try {
        TADOQuery q(&DM->ADOConnection1);
        q.setSQL(QStringLiteral("select 项目名称 from 服务项目 where 项目类别 = :类别") +
                 (category == kIngredient ? QString() : QStringLiteral(" and 参与库存计算 = '是'")) +
                 QStringLiteral(" order by id"));
        q.ParamByName(QStringLiteral("类别")) = category;
        q.Open();
        for (int r = 0; r < q.RecordCount(); ++r) ComboBox3->addItem(q.valueAt(r, 0).toString());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TStockDocumentForm::Edit5Change() {
    const QString t = Edit5->text().trimmed();
    if (t.isEmpty()) {
        GroupBox1->hide();
        return;
    }
    const QString like = DM->ADOConnection1.dialect().likeOperator();
    try {
        // The parentheses around the two comparisons matter: `and` binds tighter than `or`, so
        // without them a match on 项目编号 would skip the category and stock condition. Both
        // comparisons use the one parameter :文本.
        ADOQuery4.setSQL(QStringLiteral("select 项目编号, 项目名称, 计量单位 from 服务项目 where (项目编号 ") + like +
                         QStringLiteral(" :文本") + SqlDialect::likeEscape() + QStringLiteral(" or 项目拼音 ") + like +
                         QStringLiteral(" :文本") + SqlDialect::likeEscape() +
                         QStringLiteral(") and (项目类别 = '配料' or 参与库存计算 = '是') order by id"));
        ADOQuery4.ParamByName(QStringLiteral("文本")) = likeContains(t);
        ADOQuery4.Open();
        if (!ADOQuery4.IsEmpty()) GroupBox1->show();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

// Takes the current match as a new line with zero cost and amount. The name is read before Edit5
// is cleared, as clearing it runs Edit5Change() again; with an empty text that call only hides the
// group. Focus returns to Edit5 for the next item.
void TStockDocumentForm::DBGridEh4DblClick() {
    if (ADOQuery4.IsEmpty()) return;
    DBGridEh4->syncCursor();
    const QString item = ADOQuery4.FieldByName(QStringLiteral("项目名称")).AsString();
    GroupBox1->hide();
    appendLine(item, Currency(), Currency());
    Edit5->clear();
    Edit5->setFocus();
}

bool TStockDocumentForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The watched object is compared first. For kinds without a search box Edit5 is null and
        // matches no object, so GroupBox1, which is absent there too, is not touched.
        if (watched == Edit5 && key == Qt::Key_Down && GroupBox1->isVisible()) {
            DBGridEh4->setFocus();
            // The first match is selected only when the grid has no current row; an earlier
            // selection is kept.
            if (!DBGridEh4->currentIndex().isValid()) DBGridEh4->setCurrentIndex(DBGridEh4->model()->index(0, 0));
            return true;
        }
        if (watched == DBGridEh4 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            DBGridEh4DblClick();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

// Swaps the two result grids, which share the space on page 2. It runs no query, so the grid that
// appears holds what its last query returned until Button4 is pressed.
void TStockDocumentForm::RadioButton1Click() {
    DBGridEh2->setVisible(RadioButton1->isChecked());
    DBGridEh3->setVisible(!RadioButton1->isChecked());
}

// Refills the item filter on every entry to page 2, which brings in new items and sets the choice
// back to 全部, the first entry. Only receipts have this box, so the other kinds return at once.
void TStockDocumentForm::PageControl1Change() {
    if (!ComboBox4 || PageControl1->currentIndex() != 1) return;
    ComboBox4->clear();
    ComboBox4->addItem(QStringLiteral("全部"));
    try {
        TADOQuery q(&DM->ADOConnection1);
        q.setSQL(QStringLiteral("select 项目名称 from 服务项目 order by id"));
        q.Open();
        for (int r = 0; r < q.RecordCount(); ++r) ComboBox4->addItem(q.valueAt(r, 0).toString());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

// Builds the query for whichever grid is showing, so RadioButton1 picks both the dataset and the
// table. DayRange() supplies the values for :从 and :到, and a row dated exactly 到 is left out.
void TStockDocumentForm::Button4Click() {
    const QVariantHash range = DayRange(DateTimePicker2->date(), DateTimePicker3->date());
    const bool heads = RadioButton1->isChecked();
    TADOQuery& q = heads ? ADOQuery2 : ADOQuery3;
    QString sql;
    QVariantHash params = range;
    const QString inRange = QStringLiteral(" where 填表日期 >= :从 and 填表日期 < :到");
    if (heads) {
        // Returns are kept in 采购进货主表 and are picked out by 单据类型; breakage has a table of its own
        // with other columns.
        sql = kind_ == DocKind::Breakage
                  ? QStringLiteral("select 货单编号, 填表日期, 报损金额, 经手员工, 报损备注 from 报损主表") + inRange
                  : QStringLiteral(
                        "select 货单编号, 填表日期, 应付货款, 实付货款, 应收帐款, 实收帐款, 经手员工, 采购备注 "
                        "from 采购进货主表") +
                        inRange + (kind_ == DocKind::Return ? QStringLiteral(" and 单据类型 = '退货'") : QString());
    } else {
        const QString table = LinesTable(kind_);
        sql = QStringLiteral("select 货单编号, 项目名称, 单位成本, 数量, 金额, 填表日期 from ") + table + inRange;
        // No box, an empty choice and 全部 all mean every item. Otherwise the name is bound as a
        // parameter, so quotes in it cannot break the statement.
        if (ComboBox4 && !ComboBox4->currentText().isEmpty() && ComboBox4->currentText() != QStringLiteral("全部")) {
            sql += QStringLiteral(" and 项目名称 = :名称");
            params.insert(QStringLiteral("名称"), ComboBox4->currentText());
        }
    }
    try {
        q.setSQL(sql + QStringLiteral(" order by 填表日期, id"));
        // Goes through the names that occur in the statement, so 名称 is bound only when the item
        // filter was added.
        for (const QString& p : q.ParameterNames()) q.ParamByName(p) = params.value(p);
        q.Open();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}
