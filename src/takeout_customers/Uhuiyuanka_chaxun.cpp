/*
 * Shows member-card data on three tabs: one card with its bills and their lines, the log of issued
 * cards, and the log of deleted cards. Each of the four grids has its own query, and all of them
 * are run through showQuery, which binds the parameters and reports errors. On the first tab the
 * grids form a chain: the card number selects the bills, and the current bill selects the lines.
 * The other two tabs choose between the whole log and a period by their radio buttons.
 */
#include "Uhuiyuanka_chaxun.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FormHelpers.h"
#include "MemberCards.h"
#include "Udm.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

FormRef<Thuiyuanka_chaxun> huiyuanka_chaxun;

namespace {
QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* d = named(new QDateEdit(parent), name);
    d->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
    d->setCalendarPopup(true);
    return d;
}

// No edit trigger and whole-row selection: the grids only display, and a click anywhere in a row
// picks the record.
TDBGridEh* readOnlyGrid(QWidget* parent, const char* name) {
    auto* g = named(new TDBGridEh(parent), name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

// Runs a query on the main database and shows it in its grid. A failure is shown.
void showQuery(TADOQuery& q, TDBGridEh* grid, const QString& sql, const QVariantHash& params = {}) {
    // The connection is set at each run, so the queries need none when the form is constructed.
    q.Connection = &DM->ADOConnection1;
    try {
        q.setSQL(sql);
        // The keys are the parameter names without the colon: the key 卡号 fills :卡号 in the
        // statement.
        for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()) = it.value();
        q.Open();
    } catch (const DbError& e) {
        // Closed on failure, so that the refresh below does not leave the rows of an earlier query
        // looking like the answer to this one.
        q.Close();
        Dialogs::error(e.message());
    }
    grid->setDataSet(&q);
    grid->refresh();
}

// Both log statements end after the table name. Callers append the where and order by parts, which
// therefore must begin with a space; they may use columns that are not selected, such as id, 年份
// and 月份.
const QString kIssueLog = QStringLiteral(
    "select 姓名, 性别, 联系电话, 卡号, 会员卡类型, 折扣率, 储值金额, 办卡人, 出生日期, 办卡时间 "
    "from 会员卡明细表");
const QString kDeleteLog = QStringLiteral("select 卡号, 姓名, 储值金额, 删除时间 from 会员卡删除记录");
}  // namespace

Thuiyuanka_chaxun::Thuiyuanka_chaxun(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Thuiyuanka_chaxun::build() {
    setObjectName(QStringLiteral("huiyuanka_chaxun"));
    setWindowTitle(QStringLiteral("会员卡查询"));
    PageControl1 = named(new QTabWidget(this), "PageControl1");

    TabSheet1 = named(new QWidget, "TabSheet1");
    Edit1 = named(new QLineEdit(TabSheet1), "Edit1");
    digitsOnly(Edit1);
    Button1 = named(new QPushButton(QStringLiteral("查询"), TabSheet1), "Button1");
    auto* card = new QFormLayout;
    const CardBoxes boxes = CardBoxes::create(TabSheet1, card);
    Edit2 = boxes.name;
    Edit3 = boxes.sex;
    Edit4 = boxes.phone;
    DateTimePicker1 = boxes.birth;
    Edit5 = boxes.balance;
    Edit6 = boxes.type;
    DBGridEh1 = readOnlyGrid(TabSheet1, "DBGridEh1");
    DBGridEh2 = readOnlyGrid(TabSheet1, "DBGridEh2");
    auto* search1 = new QHBoxLayout;
    search1->addWidget(new QLabel(QStringLiteral("会员卡号"), TabSheet1));
    search1->addWidget(Edit1);
    search1->addWidget(Button1);
    search1->addStretch();
    auto* grids = new QHBoxLayout;
    grids->addWidget(DBGridEh1);
    grids->addWidget(DBGridEh2);
    auto* p1 = new QVBoxLayout(TabSheet1);
    p1->addLayout(search1);
    p1->addLayout(card);
    p1->addLayout(grids, 1);
    PageControl1->addTab(TabSheet1, QStringLiteral("单一查询"));

    TabSheet2 = named(new QWidget, "TabSheet2");
    RadioButton1 = named(new QRadioButton(QStringLiteral("全部"), TabSheet2), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("时间"), TabSheet2), "RadioButton2");
    Label1 = named(new QLabel(QStringLiteral("办卡时间"), TabSheet2), "Label1");
    SpinEdit1 = named(new QSpinBox(TabSheet2), "SpinEdit1");
    // The ranges keep the period usable: a four-digit year and a month from 1 to 12, with no check
    // needed in Button2Click.
    SpinEdit1->setRange(1900, 9999);
    SpinEdit2 = named(new QSpinBox(TabSheet2), "SpinEdit2");
    SpinEdit2->setRange(1, 12);
    Button2 = named(new QPushButton(QStringLiteral("查询"), TabSheet2), "Button2");
    DBGridEh3 = readOnlyGrid(TabSheet2, "DBGridEh3");
    auto* bar2 = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{RadioButton1, RadioButton2, Label1, SpinEdit1, SpinEdit2, Button2})
        bar2->addWidget(w);
    bar2->addStretch();
    auto* p2 = new QVBoxLayout(TabSheet2);
    p2->addLayout(bar2);
    p2->addWidget(DBGridEh3, 1);
    PageControl1->addTab(TabSheet2, QStringLiteral("会员卡办理详细查询"));

    TabSheet3 = named(new QWidget, "TabSheet3");
    RadioButton3 = named(new QRadioButton(QStringLiteral("全部"), TabSheet3), "RadioButton3");
    RadioButton4 = named(new QRadioButton(QStringLiteral("时间"), TabSheet3), "RadioButton4");
    DateTimePicker2 = datePicker(TabSheet3, "DateTimePicker2");
    DateTimePicker3 = datePicker(TabSheet3, "DateTimePicker3");
    Button3 = named(new QPushButton(QStringLiteral("查询"), TabSheet3), "Button3");
    DBGridEh4 = readOnlyGrid(TabSheet3, "DBGridEh4");
    auto* bar3 = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{RadioButton3, RadioButton4, DateTimePicker2, DateTimePicker3, Button3})
        bar3->addWidget(w);
    bar3->addStretch();
    auto* p3 = new QVBoxLayout(TabSheet3);
    p3->addLayout(bar3);
    p3->addWidget(DBGridEh4, 1);
    PageControl1->addTab(TabSheet3, QStringLiteral("会员卡删除查询"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    connect(PageControl1, &QTabWidget::currentChanged, this, &Thuiyuanka_chaxun::PageControl1Change);
    connect(Edit1, &QLineEdit::returnPressed, this, &Thuiyuanka_chaxun::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &Thuiyuanka_chaxun::Button1Click);
    // A mouse click on another row raises both this signal and the row change below, so the lines
    // of that bill can be read twice.
    connect(DBGridEh1, &QAbstractItemView::clicked, this, &Thuiyuanka_chaxun::DBGridEh1CellClick);
    // Moving to another bill with the keys shows its lines too.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Thuiyuanka_chaxun::DBGridEh1CellClick);
    connect(RadioButton1, &QRadioButton::clicked, this, &Thuiyuanka_chaxun::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &Thuiyuanka_chaxun::RadioButton2Click);
    connect(Button2, &QPushButton::clicked, this, &Thuiyuanka_chaxun::Button2Click);
    connect(RadioButton3, &QRadioButton::clicked, this, &Thuiyuanka_chaxun::RadioButton3Click);
    connect(Button3, &QPushButton::clicked, this, &Thuiyuanka_chaxun::Button3Click);
}

// Each showing starts afresh: first tab, empty boxes, closed queries, today's dates and both
// choices on "all".
void Thuiyuanka_chaxun::FormShow() {
    PageControl1->setCurrentIndex(0);
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6}) e->clear();
    for (TADOQuery* q : {&ADOQuery1, &ADOQuery2, &ADOQuery3, &ADOQuery4}) q->Close();
    // The grids are refreshed after their queries are closed, so that rows from the last showing
    // disappear.
    for (TDBGridEh* g : {DBGridEh1, DBGridEh2, DBGridEh3, DBGridEh4}) g->refresh();
    const QDate today = Clock::today();
    SpinEdit1->setValue(today.year());
    SpinEdit2->setValue(today.month());
    DateTimePicker2->setDate(today);
    DateTimePicker3->setDate(today);
    RadioButton1->setChecked(true);
    RadioButton3->setChecked(true);
    // setChecked does not emit clicked, so the slot is called by hand to hide the period boxes and
    // load the issue log. The deletion log is not loaded here; it waits for its own buttons.
    RadioButton1Click();
}

void Thuiyuanka_chaxun::PageControl1Change(int index) {
    // Index 1 is the issue log, which is read again in full on each change to that tab. The other
    // tabs need nothing here.
    if (index == 1) RadioButton1Click();
}

void Thuiyuanka_chaxun::Button1Click() {
    const QString cardNo = Edit1->text().trimmed();
    if (!CardBoxes{Edit2, Edit3, Edit4, DateTimePicker1, Edit5, Edit6}.lookUp(DM->ADOConnection1, cardNo,
                                                                              QStringLiteral("没有该会员卡信息！！")))
        return;
    // The bills are found by the trimmed number as typed, not by the id of the card that was
    // looked up.
    showQuery(ADOQuery1, DBGridEh1,
              QStringLiteral("select 流水号, 应收, 实收 from 消费主表 where 会员卡号 = :卡号 order by 流水号"),
              {{QStringLiteral("卡号"), cardNo}});
    // The bill the grid now selects (the first) shows its lines, as a click on it would.
    ADOQuery2.Close();
    DBGridEh2->refresh();
    DBGridEh1CellClick();
}

// Shows the lines of the current bill. It serves mouse clicks, row changes by key and the end of
// Button1Click, so it must cope with a bill query that is closed or empty.
void Thuiyuanka_chaxun::DBGridEh1CellClick() {
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
    // FieldByName reads the query's current record, so the cursor is first brought to the row
    // selected in the grid; otherwise the lines could belong to another bill.
    DBGridEh1->syncCursor();
    showQuery(
        ADOQuery2, DBGridEh2,
        QStringLiteral("select 消费项目, 单价, 消费数量, 金额, 技师 from 消费详细 where 流水号 = :流水号 order by id"),
        {{QStringLiteral("流水号"), ADOQuery1.FieldByName(QStringLiteral("流水号")).AsString()}});
}

// Also called by FormShow, by the tab change and by Button2Click, so it both hides the period
// boxes and runs the query. The newest id comes first.
void Thuiyuanka_chaxun::RadioButton1Click() {
    Label1->setVisible(false);
    SpinEdit1->setVisible(false);
    SpinEdit2->setVisible(false);
    showQuery(ADOQuery3, DBGridEh3, kIssueLog + QStringLiteral(" order by id desc"));
}

// Only reveals the year and month; the rows shown stay until Button2 is pressed.
void Thuiyuanka_chaxun::RadioButton2Click() {
    Label1->setVisible(true);
    SpinEdit1->setVisible(true);
    SpinEdit2->setVisible(true);
}

void Thuiyuanka_chaxun::Button2Click() {
    if (!RadioButton2->isChecked()) {
        RadioButton1Click();
        return;
    }
    // Year and month are compared as separate numbers with the stored 年份 and 月份: 2024 and 3 give
    // the cards recorded under March 2024 only.
    showQuery(ADOQuery3, DBGridEh3, kIssueLog + QStringLiteral(" where 年份 = :年 and 月份 = :月 order by id desc"),
              {{QStringLiteral("年"), SpinEdit1->value()}, {QStringLiteral("月"), SpinEdit2->value()}});
}

void Thuiyuanka_chaxun::RadioButton3Click() {
    showQuery(ADOQuery4, DBGridEh4, kDeleteLog + QStringLiteral(" order by id"));
}

void Thuiyuanka_chaxun::Button3Click() {
    // The dates count only while RadioButton4 is chosen. That button has no slot of its own, so
    // choosing it changes nothing until Button3 is pressed.
    if (!RadioButton4->isChecked()) {
        RadioButton3Click();
        return;
    }
    const QString format = QString::fromLatin1(Clock::DateFormat);
    // The upper bound is the day after the chosen end and is itself excluded, so the whole last
    // day is covered. With both pickers on 5 March the bounds are 5 and 6 March, and a deletion
    // late on the 5th is still found. A start later than the end gives no rows.
    showQuery(ADOQuery4, DBGridEh4,
              kDeleteLog + QStringLiteral(" where 删除时间 >= :从 and 删除时间 < :到 order by id"),
              {{QStringLiteral("从"), DateTimePicker2->date().toString(format)},
               {QStringLiteral("到"), DateTimePicker3->date().addDays(1).toString(format)}});
}
