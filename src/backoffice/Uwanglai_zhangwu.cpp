/*
 * Lists purchase documents from 采购进货主表, optionally by date and supplier, with footer totals for
 * the four money columns. Button1Click runs the list and is also the refresh step that payment and
 * deletion call when they are done. Those two take the document number from the dataset's current
 * row after syncing it with the grid, then leave the work to the payment form or to
 * DeletePurchaseDocument. Showing the form prepares the connection, dates and supplier choices but
 * does not run the list.
 */
#include "Uwanglai_zhangwu.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "PurchasingParts.h"
#include "StockDocuments.h"
#include "Udanjv_fukuan.h"
#include "Udm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

FormRef<TFwanglai_zhangwu> Fwanglai_zhangwu;

// A null DM is tolerated here; FormShow sets the connection before a query can be started from the
// buttons.
TFwanglai_zhangwu::TFwanglai_zhangwu(QWidget* parent) : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr) {
    buildUnlessDeferred();
}

void TFwanglai_zhangwu::build() {
    setObjectName(QStringLiteral("Fwanglai_zhangwu"));
    setWindowTitle(QStringLiteral("往来帐务"));
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    TabSheet1 = named(new QWidget, "TabSheet1");
    TabSheet2 = named(new QWidget, "TabSheet2");
    PageControl1->addTab(TabSheet1, QStringLiteral("供货商所有单据"));
    PageControl1->addTab(TabSheet2, QStringLiteral("供货商帐务"));
    // The tab is hidden by position, so the addTab order matters: index 0 is the document list and
    // must stay visible.
    PageControl1->setTabVisible(1, false);

    // The lambda reads TabSheet1 through this when it is called, so the tab has to be created
    // first.
    auto date = [this](const char* name) {
        auto* d = named(new QDateEdit(TabSheet1), name);
        d->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
        d->setCalendarPopup(true);
        return d;
    };
    DateTimePicker1 = date("DateTimePicker1");
    DateTimePicker2 = date("DateTimePicker2");
    CheckBox1 = named(new QCheckBox(QStringLiteral("时间条件"), TabSheet1), "CheckBox1");
    CheckBox2 = named(new QCheckBox(QStringLiteral("供货商"), TabSheet1), "CheckBox2");
    DBLookupComboBox1 = named(new SupplierPicker(TabSheet1), "DBLookupComboBox1");
    Button1 = NewButton(TabSheet1, QStringLiteral("查询"), "Button1");
    Button2 = NewButton(TabSheet1, QStringLiteral("单据付款"), "Button2");
    Button3 = NewButton(TabSheet1, QStringLiteral("删除单据"), "Button3");
    auto* filter = new QHBoxLayout;
    filter->addWidget(CheckBox1);
    filter->addWidget(new QLabel(QStringLiteral("起始日期"), TabSheet1));
    filter->addWidget(DateTimePicker1);
    filter->addWidget(new QLabel(QStringLiteral("结束日期"), TabSheet1));
    filter->addWidget(DateTimePicker2);
    filter->addWidget(CheckBox2);
    filter->addWidget(DBLookupComboBox1);
    for (QPushButton* b : {Button1, Button2, Button3}) filter->addWidget(b);
    filter->addStretch();

    DBGridEh1 = named(new TDBGridEh(TabSheet1), "DBGridEh1");
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->FooterRow = true;
    // Gives a column a footer total; used for the payable, paid, receivable and received amounts.
    auto sum = [](const QString& f) {
        TColumnEh c = GridColumn(f);
        c.FooterSum = true;
        return c;
    };
    DBGridEh1->setColumns(
        {GridColumn(QStringLiteral("货单编号")), GridColumn(QStringLiteral("单据类型")),
         GridColumn(QStringLiteral("供货商")), GridColumn(QStringLiteral("填表日期")), sum(QStringLiteral("应付货款")),
         sum(QStringLiteral("实付货款")), sum(QStringLiteral("应收帐款")), sum(QStringLiteral("实收帐款")),
         GridColumn(QStringLiteral("经手员工")), GridColumn(QStringLiteral("采购备注"), QStringLiteral("备注"))});
    DBGridEh1->setDataSet(&ADOQuery1);
    auto* page = new QVBoxLayout(TabSheet1);
    page->addLayout(filter);
    page->addWidget(DBGridEh1, 1);
    (new QVBoxLayout(this))->addWidget(PageControl1);
    resize(980, 560);

    connect(Button1, &QPushButton::clicked, this, &TFwanglai_zhangwu::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFwanglai_zhangwu::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFwanglai_zhangwu::Button3Click);
}

void TFwanglai_zhangwu::FormShow() {
    ADOQuery1.Connection = &DM->ADOConnection1;
    // Both dates start at today, so ticking 时间条件 without touching them asks for today's documents.
    DateTimePicker1->setDate(Clock::today());
    DateTimePicker2->setDate(Clock::today());
    // Reloaded on each showing, so suppliers added since the last one can be chosen.
    DBLookupComboBox1->reload(DM->ADOConnection1);
}

// Each flag adds one condition. With both set they are joined by and; with neither there is no
// where and the whole table is listed. The caller must bind 从 and 到 exactly when byDate is set,
// and 供货商 exactly when bySupplier is.
QString TFwanglai_zhangwu::ListSql(bool byDate, bool bySupplier) {
    QStringList where;
    // The upper bound is exclusive, which keeps documents with a time of day: if 到 is midnight at
    // the start of the 4th, 23:59 on the 3rd is included and 00:00 on the 4th is not.
    if (byDate) where << QStringLiteral("填表日期 >= :从 and 填表日期 < :到");
    if (bySupplier) where << QStringLiteral("供货商 = :供货商");
    return QStringLiteral(
               "select 货单编号, 单据类型, 供货商, 填表日期, 应付货款, 实付货款, 应收帐款, 实收帐款, 经手员工, "
               "采购备注 from 采购进货主表") +
           (where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and "))) +
           QStringLiteral(" order by 填表日期, id");
}

void TFwanglai_zhangwu::Button1Click() {
    // Each box is read once, so the statement and the parameters bound below cannot disagree.
    const bool byDate = CheckBox1->isChecked();
    const bool bySupplier = CheckBox2->isChecked();
    try {
        ADOQuery1.setSQL(ListSql(byDate, bySupplier));
        if (byDate) {
            const QVariantHash range = DayRange(DateTimePicker1->date(), DateTimePicker2->date());
            // The keys returned by DayRange have to be the placeholder names in ListSql, 从 and 到,
            // since they are passed on unchanged.
            for (auto it = range.begin(); it != range.end(); ++it) ADOQuery1.ParamByName(it.key()) = it.value();
        }
        // The supplier is matched by the picker's text, which must equal the stored 供货商 exactly.
        if (bySupplier) ADOQuery1.ParamByName(QStringLiteral("供货商")) = DBLookupComboBox1->text();
        ADOQuery1.Open();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TFwanglai_zhangwu::Button2Click() {
    if (ADOQuery1.IsEmpty()) return;
    // The fields below are read from the dataset's current row, so it must first follow the grid's
    // selection.
    DBGridEh1->syncCursor();
    // Type and number are handed over before ShowModal, because they tell the payment form which
    // document it is for.
    Fdanjv_fukuan->DocType = ADOQuery1.FieldByName(QStringLiteral("单据类型")).AsString();
    Fdanjv_fukuan->DocNo = ADOQuery1.FieldByName(QStringLiteral("货单编号")).AsString();
    Fdanjv_fukuan->ShowModal();
    // The list is queried again even if the form was left without paying, as the result of
    // ShowModal is not used. The filter controls are read afresh, so changes made to them since
    // the last query take effect now.
    Button1Click();
}

void TFwanglai_zhangwu::Button3Click() {
    if (ADOQuery1.IsEmpty()) return;
    if (!Dialogs::confirm(QStringLiteral("确实要删除该单据吗？"))) return;
    DBGridEh1->syncCursor();
    // The number is taken before the deletion and the new query, while the row is still there to
    // read.
    const QString number = ADOQuery1.FieldByName(QStringLiteral("货单编号")).AsString();
    try {
        // The grid shows the state of the last query, so the document may have changed or gone
        // since. A false result is reported that way, apart from database errors, which show their
        // own message.
        if (!DeletePurchaseDocument(DM->ADOConnection1, number))
            Dialogs::information(QStringLiteral("该单据已被修改或删除，请重新查询！！"));
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    // Runs after success, refusal and error alike, so the list is brought up to date in each case.
    Button1Click();
}
