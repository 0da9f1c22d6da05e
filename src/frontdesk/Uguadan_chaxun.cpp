/*
 * Lists suspended bills from 消费主表 on two pages and starts the settlement of a chosen one. The
 * first page can be narrowed by member name and feeds the settlement; the second covers a range of
 * days and totals the 应收 column. Both searches go through openInto, each with its own query and
 * grid, so running one leaves the other's rows alone. Settling reads the bill number from the
 * first page's query, so that page must have been searched beforehand.
 */
#include "Uguadan_chaxun.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"
#include "Uguadan_jiezhang.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

FormRef<Tguadan_chaxun> guadan_chaxun;
// Settlement is reached through this replaceable static function, so another handler can be put in
// its place without changing the window. Button2Click skips the call when it is empty.
std::function<bool(const QString&)> Tguadan_chaxun::SettleBill = OpenSuspendedBillSettlement;

namespace {
// A LIKE pattern with a wildcard on both sides: a bill matches when its 类型 contains 挂单 anywhere,
// not only when it equals it.
const QString kSuspended = QStringLiteral("%挂单%");
constexpr int kBillNoWidth = 130;

QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* d = named(new QDateEdit(parent), name);
    d->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
    d->setCalendarPopup(true);
    return d;
}

// Runs one search and shows it in the grid. The SQL is set before the parameters because they are
// looked up by name, so each key in params must match a placeholder in the text. A database error
// is shown here and not passed on, so callers go on as usual. The grid is given the query's
// address, so the query has to outlive that use; the callers pass members of the window.
void openInto(TADOQuery& q, TDBGridEh* grid, const QString& sql, const QVariantHash& params) {
    q.Connection = &DM->ADOConnection1;
    q.setSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()) = it.value();
    try {
        q.Open();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    grid->setDataSet(&q);
    grid->refresh();
}
}  // namespace

Tguadan_chaxun::Tguadan_chaxun(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tguadan_chaxun::build() {
    setObjectName(QStringLiteral("guadan_chaxun"));
    setWindowTitle(QStringLiteral("挂单查询"));
    PageControl1 = named(new QTabWidget(this), "PageControl1");

    TabSheet1 = named(new QWidget(PageControl1), "TabSheet1");
    CheckBox1 = named(new QCheckBox(QStringLiteral("姓名"), TabSheet1), "CheckBox1");
    Edit1 = named(new QLineEdit(TabSheet1), "Edit1");
    Button1 = NewButton(TabSheet1, QStringLiteral("查询"), "Button1");
    DBGridEh1 = named(new TDBGridEh(TabSheet1), "DBGridEh1");
    QVector<TColumnEh> suspended{GridColumn(QStringLiteral("流水号")), GridColumn(QStringLiteral("应收")),
                                 GridColumn(QStringLiteral("实收")), GridColumn(QStringLiteral("时间")),
                                 GridColumn(QStringLiteral("会员姓名"), QStringLiteral("姓名"))};
    // A bill number and a date-time do not fit the default width.
    suspended[0].Width = kBillNoWidth;
    // Indexes follow the order of the list above: 0 is 流水号 and 3 is 时间, so moving a column means
    // changing these too.
    suspended[3].Width = 150;
    DBGridEh1->setColumns(suspended);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Button2 = NewButton(TabSheet1, QStringLiteral("欠款回收新"), "Button2");
    Button3 = NewButton(TabSheet1, QStringLiteral("欠款回收老"), "Button3");
    Button3->setVisible(false);
    Button4 = NewButton(TabSheet1, QStringLiteral("退出"), "Button4");
    auto* top1 = new QHBoxLayout;
    top1->addWidget(CheckBox1);
    top1->addWidget(Edit1);
    top1->addWidget(Button1);
    top1->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    auto* page1 = new QVBoxLayout(TabSheet1);
    page1->addLayout(top1);
    page1->addWidget(DBGridEh1, 1);
    page1->addLayout(buttons);
    PageControl1->addTab(TabSheet1, QStringLiteral("归还欠款"));

    TabSheet2 = named(new QWidget(PageControl1), "TabSheet2");
    DateTimePicker1 = datePicker(TabSheet2, "DateTimePicker1");
    DateTimePicker2 = datePicker(TabSheet2, "DateTimePicker2");
    Button5 = NewButton(TabSheet2, QStringLiteral("查询"), "Button5");
    DBGridEh2 = named(new TDBGridEh(TabSheet2), "DBGridEh2");
    DBGridEh2->FooterRow = true;
    QVector<TColumnEh> all{GridColumn(QStringLiteral("流水号")), GridColumn(QStringLiteral("应收")),
                           GridColumn(QStringLiteral("实收")), GridColumn(QStringLiteral("会员卡号")),
                           GridColumn(QStringLiteral("会员姓名"))};
    all[0].Width = kBillNoWidth;
    // Index 1 is 应收; its sum appears in the footer row switched on above.
    all[1].FooterSum = true;
    DBGridEh2->setColumns(all);
    auto* top2 = new QHBoxLayout;
    top2->addWidget(new QLabel(QStringLiteral("请选择挂单时间"), TabSheet2));
    top2->addWidget(DateTimePicker1);
    top2->addWidget(new QLabel(QStringLiteral("到"), TabSheet2));
    top2->addWidget(DateTimePicker2);
    top2->addWidget(Button5);
    top2->addStretch();
    auto* page2 = new QVBoxLayout(TabSheet2);
    page2->addLayout(top2);
    page2->addWidget(DBGridEh2, 1);
    PageControl1->addTab(TabSheet2, QStringLiteral("查询全部"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    resize(640, 480);

    connect(Button1, &QPushButton::clicked, this, &Tguadan_chaxun::Button1Click);
    // Enter in the name box runs the same search as the button, so the name still counts only
    // while CheckBox1 is ticked.
    connect(Edit1, &QLineEdit::returnPressed, this, &Tguadan_chaxun::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tguadan_chaxun::Button2Click);
    connect(Button4, &QPushButton::clicked, this, [this] { Close(); });
    connect(Button5, &QPushButton::clicked, this, &Tguadan_chaxun::Button5Click);
}

// Returns to the first page and sets both dates to today, but runs no search; the name filter is
// left as it was.
void Tguadan_chaxun::FormShow() {
    PageControl1->setCurrentIndex(0);
    DateTimePicker1->setDate(Clock::today());
    DateTimePicker2->setDate(Clock::today());
}

void Tguadan_chaxun::Button1Click() {
    QString sql = QStringLiteral("select 流水号, 应收, 实收, 时间, 会员姓名 from 消费主表 where 类型 like :挂单");
    QVariantHash params{{QStringLiteral("挂单"), kSuspended}};
    // The name must match exactly, unlike the pattern used for 类型. With the box unticked, the text
    // in Edit1 is ignored and suspended bills of every member are listed.
    if (CheckBox1->isChecked()) {
        sql += QStringLiteral(" and 会员姓名 = :姓名");
        params.insert(QStringLiteral("姓名"), Edit1->text());
    }
    openInto(ADOQuery1, DBGridEh1, sql + QStringLiteral(" order by id"), params);
}

void Tguadan_chaxun::Button2Click() {
    const QModelIndex current = DBGridEh1->currentIndex();
    // Covers a page not yet searched, a search that found nothing and a grid with no current row;
    // in each case there is no bill number to read.
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty() || !current.isValid()) {
        Dialogs::information(QStringLiteral("请选择一个挂单号！！"));
        return;
    }
    // The bill number comes from the query's current record, not from the grid, so the two must be
    // on the same row before it is read.
    DBGridEh1->syncCursor();
    const QString billNo = ADOQuery1.FieldByName(QStringLiteral("流水号")).AsString();
    if (SettleBill) SettleBill(billNo);
    // The search is repeated whatever the settlement answered, so the list shows the bills as they
    // now stand. It uses the filter as it is set at this moment.
    Button1Click();
}

void Tguadan_chaxun::Button5Click() {
    const QString format = QString::fromLatin1(Clock::DateFormat);
    openInto(
        ADOQuery2, DBGridEh2,
        QStringLiteral("select 流水号, 应收, 实收, 会员卡号, 会员姓名 from 消费主表 where 类型 like :挂单 and 时间 "
                       ">= :从 and 时间 < :到 order by id"),
        {{QStringLiteral("挂单"), kSuspended},
         {QStringLiteral("从"), DateTimePicker1->date().toString(format)},
         {QStringLiteral("到"), DateTimePicker2->date().addDays(1).toString(format)}});
}
