/*
 * Runs statements on the rows of one sales document and supplies the base window that puts them
 * behind a button. A derived window supplies Button1Click and can pass a statement to act(), which
 * checks the document, runs the statement and reports the outcome. DocNo must be set before
 * FormShow, because openLines binds it to the grid's query. After that, a change of grid row leads
 * to showCurrent, which copies the data set's current record into the boxes. The write statements
 * filter on 单据编号 alone, so they touch every line of the document.
 */
#include "SalesDocuments.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"
#include "Ukuaican_waimai.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QVariantHash docKey(const QString& docNo) { return {{QStringLiteral("单据"), docNo}}; }

}  // namespace

// Each row takes its own 数量, so a document with lines of 2 and 5 ends with 已发数量 2 and 5. Lines
// dispatched earlier are written again too, and get the new person and time.
int DispatchSalesDocument(TADOConnection& db, const QString& docNo, const QString& person) {
    return db.Execute(QStringLiteral("update 产品销售开票 set 已发数量 = 数量, 发货完毕 = :是, 配送工 = :配送工, "
                                     "发货时间 = :时间 where 单据编号 = :单据"),
                      {{QStringLiteral("单据"), docNo},
                       {QStringLiteral("是"), true},
                       {QStringLiteral("配送工"), person},
                       {QStringLiteral("时间"), Clock::nowText()}});
}

// 配送工 and 发货时间 stay on the rows, but with 发货完毕 false EarlierDeliveryStaff no longer picks them up.
int ReturnSalesDocument(TADOConnection& db, const QString& docNo) {
    return db.Execute(QStringLiteral("update 产品销售开票 set 已发数量 = 0, 发货完毕 = :否 where 单据编号 = :单据"),
                      {{QStringLiteral("单据"), docNo}, {QStringLiteral("否"), false}});
}

// Only the payment columns change; the delivery columns keep their state. SalesDocumentPaid gives
// 0 for the document afterwards.
int RefundSalesDocument(TADOConnection& db, const QString& docNo) {
    return db.Execute(QStringLiteral("update 产品销售开票 set 实付货款 = 0, 交款完毕 = :否, 实付票数 = 0 "
                                     "where 单据编号 = :单据"),
                      {{QStringLiteral("单据"), docNo}, {QStringLiteral("否"), false}});
}

int DeleteSalesDocument(TADOConnection& db, const QString& docNo) {
    return db.Execute(QStringLiteral("delete from 产品销售开票 where 单据编号 = :单据"), docKey(docNo));
}

bool SalesDocumentExists(TADOConnection& db, const QString& docNo) {
    return db.Scalar(QStringLiteral("select count(*) from 产品销售开票 where 单据编号 = :单据"), docKey(docNo))
               .toInt() > 0;
}

// In SQL a sum over no rows is null, so coalesce turns a document without rows into 0.
Currency SalesDocumentPaid(TADOConnection& db, const QString& docNo) {
    return Currency::fromVariant(db.Scalar(
        QStringLiteral("select coalesce(sum(实付货款), 0) from 产品销售开票 where 单据编号 = :单据"), docKey(docNo)));
}

QString EarlierDeliveryStaff(TADOConnection& db, const QString& customerId) {
    TADOQuery q(&db);
    q.setSQL(
        QStringLiteral("select distinct 配送工 from 产品销售开票 where 客户编号 = :客户 and 发货完毕 = :是 "
                       "order by 配送工"));
    q.ParamByName(QStringLiteral("客户")) = customerId;
    q.ParamByName(QStringLiteral("是")) = true;
    q.Open();
    QString staff;
    for (q.First(); !q.Eof(); q.Next())
        staff += q.FieldByName(QStringLiteral("配送工")).AsString() + QStringLiteral("  ");
    return staff;
}

// Only stores the texts and columns; the widgets do not exist until build() runs, so their
// pointers must not be used before then.
TSalesDocumentForm::TSalesDocumentForm(const QString& caption, const QString& action, const QVector<TColumnEh>& columns,
                                       QWidget* parent)
    : TForm(parent), caption_(caption), action_(action), columns_(columns) {}

void TSalesDocumentForm::build() {
    const QString &caption = caption_, &action = action_;
    const QVector<TColumnEh>& columns = columns_;
    setWindowTitle(caption);
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->setColumns(columns);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setDataSet(&ADOQuery1);
    // Read-only in both cases; a disabled box also cannot take the focus, so its text cannot be
    // selected with the mouse.
    auto box = [this](const char* name, bool enabled) {
        auto* e = named(new QLineEdit(this), name);
        e->setReadOnly(true);
        e->setEnabled(enabled);
        return e;
    };
    Edit1 = box("Edit1", true);
    Edit2 = box("Edit2", false);
    Edit3 = box("Edit3", false);
    Edit4 = box("Edit4", true);
    Edit5 = box("Edit5", true);
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox1->setEditable(true);
    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    Memo1->setReadOnly(true);
    Button1 = NewButton(this, action, "Button1");
    Button2 = NewButton(this, QStringLiteral("返回"), "Button2");
    Boxes = new QFormLayout;
    Boxes->addRow(QStringLiteral("客户编号"), Edit1);
    Boxes->addRow(QStringLiteral("客户姓名"), Edit2);
    Boxes->addRow(QStringLiteral("所在地区"), Edit3);
    Boxes->addRow(QStringLiteral("应发数量"), Edit4);
    Boxes->addRow(QStringLiteral("已发数量"), Edit5);
    Boxes->addRow(QStringLiteral("配送工"), ComboBox1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* right = new QVBoxLayout;
    right->addLayout(Boxes);
    right->addWidget(new QLabel(QStringLiteral("以前去过的配送工"), this));
    right->addWidget(Memo1, 1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(DBGridEh1, 3);
    layout->addLayout(right, 2);
    resize(720, 420);

    // Qt gives a view a new selection model when its model is replaced, so a model set after this
    // connect would leave showCurrent uncalled.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrent(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &TSalesDocumentForm::Button2Click);
}

void TSalesDocumentForm::FormShow() { openLines(); }

void TSalesDocumentForm::openLines(bool undispatchedOnly) {
    ADOQuery1.Connection = &DM->ADOConnection1;
    // A null 发货完毕 counts as not dispatched; a plain comparison with false would drop such rows.
    ADOQuery1.setSQL(QStringLiteral("select * from 产品销售开票 where 单据编号 = :单据") +
                     (undispatchedOnly ? QStringLiteral(" and (发货完毕 is null or 发货完毕 = :否)") : QString()) +
                     QStringLiteral(" order by id"));
    ADOQuery1.ParamByName(QStringLiteral("单据")) = DocNo;
    if (undispatchedOnly) ADOQuery1.ParamByName(QStringLiteral("否")) = false;
    ADOQuery1.Open();
    showCurrent();
}

void TSalesDocumentForm::showCurrent() {
    // The grid's row is synced first because FieldByName reads the data set's current record.
    DBGridEh1->syncCursor();
    // With no line the boxes are emptied, so nothing from a document shown before remains in them.
    const bool none = !ADOQuery1.Active() || ADOQuery1.IsEmpty();
    auto value = [&](const char* field) {
        return none ? QString() : ADOQuery1.FieldByName(QString::fromUtf8(field)).AsString();
    };
    Edit1->setText(value("客户编号"));
    Edit4->setText(value("数量"));
    Edit5->setText(value("已发数量"));
    ComboBox1->setCurrentText(value("配送工"));
}

bool TSalesDocumentForm::act(const std::function<int(TADOConnection&, const QString&)>& statement) {
    try {
        TADOConnection& db = DM->ADOConnection1;
        // A missing document counts as 0 changed rows, so it gets the same message as a statement
        // that changed nothing. A DbError from the existence check is caught below too.
        const int changed = SalesDocumentExists(db, DocNo) ? statement(db, DocNo) : 0;
        if (changed > 0) return true;
        if (changed == 0) Dialogs::information(kNoSuchDocument);  // below 0: the user stopped it
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    return false;
}

void TSalesDocumentForm::refreshTakeoutList() {
    if (Fkuaican_waimai) Fkuaican_waimai->refreshAfterAction();
}

void TSalesDocumentForm::Button2Click() { Close(); }
