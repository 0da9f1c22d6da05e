/*
 * Shows the log of deleted takeout orders on two tabs: orders with the lines of the current one,
 * and deleted lines on their own. 查询 opens ADOQuery1 and ADOQuery3 for the same range of days.
 * ADOQuery2 follows the current row of the first grid and finds its lines by 删除编号. The grids are
 * tied to their queries once in build(); later searches just open the queries again.
 */
#include "Uwaimai_dingdan_shanchu_rizhi.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

FormRef<TFwaimai_dingdan_shanchu_rizhi> Fwaimai_dingdan_shanchu_rizhi;

namespace {

QVector<TColumnEh> columns(std::initializer_list<const char*> fields) {
    QVector<TColumnEh> out;
    for (const char* f : fields) out << GridColumn(QString::fromUtf8(f));
    return out;
}

// Shared by the two line grids, which both read 订单删除明细表. As a namespace-scope object it keeps its
// underlying array alive for the whole run, so build() can read it at any time.
const std::initializer_list<const char*> kLineColumns{"删除时间", "消费项目", "单价",     "消费数量",
                                                      "金额",     "提成",     "消费日期", "口味"};

// The rows of a log table deleted in [from, to).
void openRange(TADOQuery& q, TADOConnection& db, const QString& table, const QString& order, const QDate& from,
               const QDate& to) {
    // table and order become part of the SQL text, so they must be names fixed in the code; the
    // days go in as parameters. The day in to is itself left out.
    q.Connection = &db;
    q.setSQL(QStringLiteral("select * from ") + table +
             QStringLiteral(" where 删除时间 >= :从 and 删除时间 < :到 order by ") + order);
    q.ParamByName(QStringLiteral("从")) = from;
    q.ParamByName(QStringLiteral("到")) = to;
    q.Open();
}

}  // namespace

TFwaimai_dingdan_shanchu_rizhi::TFwaimai_dingdan_shanchu_rizhi(QWidget* parent) : TForm(parent) {
    buildUnlessDeferred();
}

void TFwaimai_dingdan_shanchu_rizhi::build() {
    setObjectName(QStringLiteral("Fwaimai_dingdan_shanchu_rizhi"));
    setWindowTitle(QStringLiteral("外卖订单删除日志"));
    dp1 = named(new QDateEdit(this), "dp1");
    dp2 = named(new QDateEdit(this), "dp2");
    for (QDateEdit* d : {dp1, dp2}) {
        d->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
        d->setCalendarPopup(true);
    }
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    auto* byOrder = named(new QWidget, "TabSheet1");
    auto* byDish = named(new QWidget, "TabSheet2");
    PageControl1->addTab(byOrder, QStringLiteral("按订单查询"));
    PageControl1->addTab(byDish, QStringLiteral("按菜品查询"));
    DBGridEh1 = named(new TDBGridEh(byOrder), "DBGridEh1");
    DBGridEh1->setColumns(
        columns({"删除时间",   "流水号",     "会员卡号", "会员姓名", "会员级别", "非会员姓名", "消费金额",
                 "打折比率",   "优惠",       "抹零",     "应收",     "实收",     "现金收取",   "代金卷收取",
                 "信用卡收取", "会员卡收取", "信用卡号", "支票支付", "客户单位", "总流水号",   "发票金额",
                 "地址",       "电话",       "送餐日期", "送餐时间"}));
    DBGridEh2 = named(new TDBGridEh(byOrder), "DBGridEh2");
    DBGridEh2->setColumns(columns(kLineColumns));
    DBGridEh3 = named(new TDBGridEh(byDish), "DBGridEh3");
    DBGridEh3->setColumns(columns(kLineColumns));
    for (TDBGridEh* g : {DBGridEh1, DBGridEh2, DBGridEh3}) g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setDataSet(&ADOQuery1);
    DBGridEh2->setDataSet(&ADOQuery2);
    DBGridEh3->setDataSet(&ADOQuery3);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("开始"), this));
    top->addWidget(dp1);
    top->addWidget(new QLabel(QStringLiteral("开始"), this));
    top->addWidget(dp2);
    top->addWidget(Button1);
    top->addStretch();
    auto* orderPage = new QVBoxLayout(byOrder);
    orderPage->addWidget(DBGridEh1, 2);
    orderPage->addWidget(DBGridEh2, 1);
    (new QVBoxLayout(byDish))->addWidget(DBGridEh3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);
    resize(1000, 640);

    connect(Button1, &QPushButton::clicked, this, &TFwaimai_dingdan_shanchu_rizhi::Button1Click);
    // Qt's setModel() gives a view a new selection model, and a connection made to the old one
    // would be lost. The connection is therefore made after the grids have their data sets.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFwaimai_dingdan_shanchu_rizhi::ADOQuery1AfterScroll);
}

void TFwaimai_dingdan_shanchu_rizhi::FormShow() {
    dp1->setDate(Clock::today());
    dp2->setDate(Clock::today());
    // The window opens with today's deletions already listed.
    Button1Click();
}

void TFwaimai_dingdan_shanchu_rizhi::Button1Click() {
    try {
        TADOConnection& db = DM->ADOConnection1;
        const QDate from = dp1->date();
        // The last day is included by asking for times before the next one: with dp2 on the 5th,
        // to is the 6th, and a deletion late on the 5th is still found.
        const QDate to = dp2->date().addDays(1);
        openRange(ADOQuery1, db, QStringLiteral("订单删除主表"), QStringLiteral("删除时间, 删除编号"), from, to);
        // Sorting by time, then 删除编号, then id keeps the lines of one deletion together even when
        // two deletions share a time.
        openRange(ADOQuery3, db, QStringLiteral("订单删除明细表"), QStringLiteral("删除时间, 删除编号, id"), from, to);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    // Called directly so that the lower grid is renewed even if the search caused no row change,
    // for instance when it found nothing or failed.
    ADOQuery1AfterScroll();
}

void TFwaimai_dingdan_shanchu_rizhi::ADOQuery1AfterScroll() {
    try {
        // 删除编号 is read from ADOQuery1's current record below, so the query is first brought to the
        // row selected in the grid.
        DBGridEh1->syncCursor();
        ADOQuery2.Connection = &DM->ADOConnection1;
        ADOQuery2.setSQL(QStringLiteral("select * from 订单删除明细表 where 删除编号 = :编号 order by id"));
        // Without a current order the lookup uses -1 instead of reading a field of an empty or
        // closed query. The qint64 cast gives both branches the same type.
        ADOQuery2.ParamByName(QStringLiteral("编号")) =
            ADOQuery1.Active() && !ADOQuery1.IsEmpty() ? ADOQuery1.FieldByName(QStringLiteral("删除编号")).AsLargeInt()
                                                       : qint64(-1);
        ADOQuery2.Open();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}
