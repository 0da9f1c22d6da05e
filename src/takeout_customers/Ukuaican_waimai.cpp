/*
 * Shows takeout orders in one grid and the lines of the current order in a second, and starts
 * entry, payment, deletion and editing of orders. openOrders runs the order query for a date
 * range; each move to another row then goes through loadLines, which fetches the lines for that
 * order number. linesOf_ remembers whose lines are on display, so repeated signals for the same
 * row do not query again. The actions take their order from CurrentOrder and CurrentPaid, which
 * first bring the dataset cursor to the grid's row. The toolbar buttons and the context menu share
 * the same handlers.
 */
#include "Ukuaican_waimai.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "Openers.h"
#include "Rights.h"
#include "TakeoutPayments.h"
#include "Udm.h"
#include "Uguadan_mima.h"
#include "Ushoukuan.h"
#include "Ushoukuan_chengpi.h"
#include "Uwaimai_dingdan_shanchu_rizhi.h"
#include "Uxiaoshou.h"

#include <QColor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

FormRef<TFkuaican_waimai> Fkuaican_waimai;

namespace {

// Used both for the row backgrounds and for the legend below the grids, so a change here keeps the
// two in step.
const QColor kPaid(255, 255, 170);    // light yellow
const QColor kUnpaid(166, 202, 240);  // sky blue
// Rights group 2 (日常业务), position 5: 帐单删除.
constexpr int kDeleteRight = 5;

QLabel* swatch(QWidget* parent, const QColor& c) {
    auto* l = new QLabel(parent);
    l->setFixedSize(36, 14);
    // QColor::name gives the "#rrggbb" form that a style sheet accepts; kPaid, for instance,
    // becomes "#ffffaa".
    l->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(c.name()));
    return l;
}

}  // namespace

TFkuaican_waimai::TFkuaican_waimai(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFkuaican_waimai::build() {
    setObjectName(QStringLiteral("Fkuaican_waimai"));
    setWindowTitle(QStringLiteral("快餐外卖"));
    Button1 = NewButton(this, QStringLiteral("手工开单"), "Button1");
    Button2 = NewButton(this, QStringLiteral("删除订单"), "Button2");
    Button3 = NewButton(this, QStringLiteral("单一收款"), "Button3");
    Button4 = NewButton(this, QStringLiteral("成批收款"), "Button4");
    Button5 = NewButton(this, QStringLiteral("删除日志查看"), "Button5");
    RadioButton1 = named(new QRadioButton(QStringLiteral("今日订单"), this), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("所有订单"), this), "RadioButton2");
    dp1 = named(new QDateEdit(this), "dp1");
    dp2 = named(new QDateEdit(this), "dp2");
    for (QDateEdit* d : {dp1, dp2}) {
        d->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
        d->setCalendarPopup(true);
    }
    Button6 = NewButton(this, QStringLiteral("查询"), "Button6");

    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    QVector<TColumnEh> orders;
    for (const char* f : {"流水号", "结帐日期", "会员姓名", "客户单位", "电话", "地址", "送餐时间", "消费金额", "优惠",
                          "抹零", "应收", "现金收取", "代金卷收取", "信用卡收取", "会员卡收取"})
        orders << GridColumn(QString::fromUtf8(f));
    DBGridEh1->setColumns(orders);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setDataSet(&ADOQuery1);
    // Colours a row by 交款完毕, which the query must deliver although it is not a grid column. The
    // value is read by row index, so painting does not move the dataset cursor. Without that field
    // the row keeps its default background, and a null counts as unpaid.
    DBGridEh1->setRowBackground([this](int row) -> QVariant {
        const int f = ADOQuery1.FieldIndex(QStringLiteral("交款完毕"));
        if (f < 0) return {};
        const QVariant& v = ADOQuery1.valueAt(row, f);
        const bool paid = v.toBool() || v.toString() == QStringLiteral("true");
        return paid ? kPaid : kUnpaid;
    });
    QPalette selected = DBGridEh1->palette();
    selected.setColor(QPalette::HighlightedText, Qt::black);
    DBGridEh1->setPalette(selected);
    DBGridEh2 = named(new TDBGridEh(this), "DBGridEh2");
    DBGridEh2->setColumns({GridColumn(QStringLiteral("消费项目")), GridColumn(QStringLiteral("单价")),
                           GridColumn(QStringLiteral("消费数量"), QStringLiteral("数量")),
                           GridColumn(QStringLiteral("金额"))});
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh2->setDataSet(&ADOQuery2);
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    N1 = named(PopupMenu1->addAction(QStringLiteral("收款")), "N1");
    N2 = named(PopupMenu1->addAction(QStringLiteral("删除")), "N2");
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(p)); });
    Label1 = named(new QLabel(QStringLiteral("未交款："), this), "Label1");
    Label2 = named(new QLabel(QStringLiteral("已交款："), this), "Label2");

    auto* tools = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{Button1, Button2, Button3, Button4, Button5, RadioButton1, RadioButton2, dp1})
        tools->addWidget(w);
    tools->addWidget(new QLabel(QStringLiteral("到"), this));
    tools->addWidget(dp2);
    tools->addWidget(Button6);
    tools->addStretch();
    auto* split = new QSplitter(this);
    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(new QLabel(QStringLiteral("全部订单"), left));
    leftLayout->addWidget(DBGridEh1);
    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(new QLabel(QStringLiteral("订单详细内容"), right));
    rightLayout->addWidget(DBGridEh2);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* legend = new QHBoxLayout;
    legend->addWidget(Label1);
    legend->addWidget(swatch(this, kUnpaid));
    legend->addWidget(Label2);
    legend->addWidget(swatch(this, kPaid));
    legend->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(split, 1);
    layout->addLayout(legend);
    setWindowState(Qt::WindowMaximized);
    resize(1100, 700);

    connect(Button1, &QPushButton::clicked, this, &TFkuaican_waimai::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFkuaican_waimai::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFkuaican_waimai::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFkuaican_waimai::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TFkuaican_waimai::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TFkuaican_waimai::Button6Click);
    connect(N1, &QAction::triggered, this, &TFkuaican_waimai::Button3Click);
    connect(N2, &QAction::triggered, this, &TFkuaican_waimai::Button2Click);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TFkuaican_waimai::DBGridEh1DblClick);
    connect(DBGridEh1, &QAbstractItemView::clicked, this, &TFkuaican_waimai::DBGridEh1CellClick);
    // Catches row changes made by keyboard or by a reload, which send no click. A selection model
    // belongs to the model set on the view and is replaced by setModel, so this connection has to
    // come after the grid has its dataset.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { loadLines(false); });
}

void TFkuaican_waimai::FormShow() { shuaxinmain(); }

// Puts the filter back to today's orders, whatever range was chosen before; every caller of this
// method loses the earlier range.
void TFkuaican_waimai::shuaxinmain() {
    RadioButton1->setChecked(true);
    dp1->setDate(Clock::today());
    dp2->setDate(Clock::today());
    openOrders(Clock::today(), Clock::today());
}

void TFkuaican_waimai::Button6Click() {
    // With 今日订单 checked the two date fields are ignored.
    if (RadioButton1->isChecked())
        openOrders(Clock::today(), Clock::today());
    else
        openOrders(dp1->date(), dp2->date());
}

void TFkuaican_waimai::openOrders(const QDate& from, const QDate& to) {
    ADOQuery1.Connection = &DM->ADOConnection1;
    ADOQuery1.setSQL(TakeoutListSql());
    ADOQuery1.ParamByName(QStringLiteral("从")) = from;
    // The end is bound as the day after `to`, so that orders with a time of day on the last date
    // can be included. A range of 5 March to 5 March is passed as 5 March and 6 March.
    ADOQuery1.ParamByName(QStringLiteral("到")) = to.addDays(1);
    // Must come before Open: loading may already move the grid's row and call loadLines, which
    // would skip an order number it still remembers, even though its lines may have changed.
    linesOf_.reset();
    ADOQuery1.Open();
    // Does nothing if a row change during Open has loaded the lines already. For an empty list the
    // order number is empty, and the query run with it replaces the lines of the order shown
    // before.
    loadLines(false);
}

// A database error while reloading is only logged and does not reach the caller, so an action that
// has already succeeded is not reported as failed because of the refresh.
void TFkuaican_waimai::refreshAfterAction() {
    try {
        shuaxinmain();
    } catch (const DbError& e) {
        LogErrorText(QStringLiteral("外卖订单列表没有刷新：") + e.logText());
    }
}

// An empty text means that no order is selected. The call also leaves the dataset on the grid's
// row, so a caller can read further fields right after it.
QString TFkuaican_waimai::CurrentOrder() {
    DBGridEh1->syncCursor();
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return {};
    return ADOQuery1.FieldByName(QStringLiteral("流水号")).AsString();
}

bool TFkuaican_waimai::CurrentPaid() {
    DBGridEh1->syncCursor();
    // False stands for "no row" as well as for "unpaid", so callers check CurrentOrder for an
    // empty result first.
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return false;
    return ADOQuery1.FieldByName(QStringLiteral("交款完毕")).AsBoolean();
}

// A click reloads even the order already shown, which picks up changes made to its lines
// elsewhere.
void TFkuaican_waimai::DBGridEh1CellClick() { loadLines(true); }

void TFkuaican_waimai::loadLines(bool always) {
    const QString order = CurrentOrder();
    if (!always && linesOf_ == order) return;  // the grid moved onto the order already shown
    try {
        ADOQuery2.Connection = &DM->ADOConnection1;
        ADOQuery2.setSQL(TakeoutLinesSql());
        ADOQuery2.ParamByName(QStringLiteral("流水号")) = order;
        ADOQuery2.Open();
        // Remembered only after a successful load. After an error it is reset instead, so the next
        // move onto the same order tries again. Unset differs from an empty text, which records
        // that the grid was loaded for no order.
        linesOf_ = order;
    } catch (const DbError& e) {
        linesOf_.reset();
        Dialogs::error(e.message());
    }
}

void TFkuaican_waimai::Button1Click() { OpenTakeoutEntry(); }

void TFkuaican_waimai::Button2Click() {
    const QString orderNo = CurrentOrder();
    if (orderNo.isEmpty()) {
        Dialogs::information(QStringLiteral("请先选择订餐单据！！"));
        return;
    }
    // Evaluated from left to right: an unpaid order passes at once, a paid one needs the delete
    // right, and the manager password is asked for only when that right is missing.
    if (CurrentPaid() && !HasRight(2, kDeleteRight) && !AskManagerPassword()) return;
    if (!Dialogs::confirm(QStringLiteral("确实要删除该外卖订单吗？"))) return;
    try {
        // A false result is reported as a changed order, not as an error. The list is read again
        // in both cases, so the grid shows what is stored now.
        if (!DeleteTakeoutOrder(DM->ADOConnection1, orderNo)) Dialogs::information(kOrderChanged);
        ADOQuery1.Requery();
        // Forced, because the row now selected may carry the same order number as before while its
        // lines have changed.
        loadLines(true);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void TFkuaican_waimai::Button3Click() {
    const QString orderNo = CurrentOrder();
    if (orderNo.isEmpty()) {
        Dialogs::information(QStringLiteral("请先选择订餐单据！！"));
        return;
    }
    if (CurrentPaid()) {
        Dialogs::information(QStringLiteral("已经收款完毕，不能再收款了"));
        return;
    }
    if (!shoukuan) return;
    // Reads the row on which the two checks above have left the cursor.
    shoukuan->Edit1->setText(ADOQuery1.FieldByName(QStringLiteral("会员姓名")).AsString());
    // Set before the payment window is shown or refreshed, so that FormShow already finds the new
    // order number.
    shoukuan->BillNo = orderNo;
    if (shoukuan->isVisible()) shoukuan->FormShow();  // already open: the newly chosen order
    shoukuan->Show();
}

void TFkuaican_waimai::Button4Click() {
    if (!Fshoukuan_chengpi) return;
    // Runs before each showing, so the batch payment window does not open with the state of its
    // last use.
    Fshoukuan_chengpi->Reset();
    Fshoukuan_chengpi->ShowModal();
}

void TFkuaican_waimai::Button5Click() {
    if (Fwaimai_dingdan_shanchu_rizhi) Fwaimai_dingdan_shanchu_rizhi->ShowModal();
}

void TFkuaican_waimai::DBGridEh1DblClick() {
    const QString orderNo = CurrentOrder();
    // editTakeoutOrder is a replaceable hook; while none is set, a double-click has no effect. The
    // paid state is passed along so that the receiver can treat settled orders differently.
    if (orderNo.isEmpty() || !Open.editTakeoutOrder) return;
    Open.editTakeoutOrder(orderNo, CurrentPaid());
}
