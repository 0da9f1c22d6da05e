/*
 * Looks up settled bills, shows the lines of the selected one, and reprints, deletes or edits it.
 * Button1Click keeps its query in last_, and deleting or editing reruns that query, so the list
 * keeps its conditions even if the controls were changed meanwhile. The upper grid's ADOQuery1
 * drives the lower grid's ADOQuery2 through the 流水号 of the selected bill. Handlers that act on a
 * bill call selectedBill first, because they read its fields from ADOQuery1's current row.
 */
#include "Udangri_yewu.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "GuestBill.h"
#include "Openers.h"
#include "QueryParts.h"
#include "Rights.h"
#include "Stock.h"
#include "Udm.h"
#include "WriteLocks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

FormRef<Tdangri_yewu> dangri_yewu;

namespace {

// Makes a grid column whose values are added up in the footer; the grid must have FooterRow set,
// as both grids here do.
TColumnEh summed(const QString& field, const QString& title = QString()) {
    TColumnEh c = GridColumn(field, title);
    c.FooterSum = true;
    return c;
}

// Makes a time field that starts at 12:00:00 and shows times in the program's common format.
QTimeEdit* timePicker(QWidget* parent, const char* name) {
    auto* t = named(new QTimeEdit(QTime(12, 0, 0), parent), name);
    t->setDisplayFormat(QString::fromLatin1(Clock::TimeFormat));
    return t;
}

// The built-in layout's page base by paper width.
int reprintPageBase(const QString& width) {
    if (width == QStringLiteral("120")) return 331;
    if (width == QStringLiteral("76")) return 328;
    // Two widths share a base here; Button2Click still tells them apart by dropping footer3 for
    // 100.
    if (width == QStringLiteral("58") || width == QStringLiteral("100")) return 375;
    // An unlisted width gives 0.
    return 0;
}

}  // namespace

// Deletes a bill and its lines, puts the amount paid by member card back on the card and returns
// the goods to stock, all in one transaction. Returns false if the bill is no longer there. The
// bill is found by id, but its lines hang on 流水号, which is why that number is read from the row
// first.
bool DeleteSettledBill(TADOConnection& db, qint64 id, const QString& ingredientMode) {
    return WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
        // The bill row first, held while its card and stock are put back (a hand-over counting
        // it, or an edit of it, waits or went before).
        if (WriteLocks::LockBills(db, QStringLiteral("id = :id"), {{QStringLiteral("id"), id}}).isEmpty()) return false;
        TADOQuery bill(&db);
        // These three values are needed after the bill row is gone, so they are fetched before the
        // delete.
        bill.setSQL(QStringLiteral("select 流水号, 会员卡号, 会员卡收取 from 消费主表 where id = :id"));
        bill.ParamByName(QStringLiteral("id")) = id;
        bill.Open();
        // Exactly one row must go; any other count leaves before the card, the stock or the commit
        // is reached.
        if (db.Execute(QStringLiteral("delete from 消费主表 where id = :id"), {{QStringLiteral("id"), id}}) != 1)
            return false;
        const QString billNo = bill.FieldByName(QStringLiteral("流水号")).AsString();
        const Currency card = bill.FieldByName(QStringLiteral("会员卡收取")).AsCurrency();
        // Bills with nothing paid by card skip this. With 50 paid by card and 120 now on it, the
        // card ends at 170. The sum is done in the database, so it builds on the balance stored at
        // that moment.
        if (card > Currency(0))
            db.Execute(QStringLiteral("update 会员卡表 set 储值金额 = 储值金额 + :金额 where 卡号 = :卡号"),
                       {{QStringLiteral("金额"), QVariant::fromValue(card)},
                        {QStringLiteral("卡号"), bill.FieldByName(QStringLiteral("会员卡号")).AsString()}});
        TADOQuery lines(&db);
        // The lines have to be read before they are deleted below, as each one names an item and
        // the quantity to put back.
        SalesQueries::open(lines, db, SalesQueries::billLines(billNo));
        for (lines.First(); !lines.Eof(); lines.Next())
            RestoreStock(db, lines.FieldByName(QStringLiteral("消费项目")).AsString(),
                         lines.FieldByName(QStringLiteral("消费数量")).AsCurrency(), ingredientMode);
        db.Execute(QStringLiteral("delete from 消费详细 where 流水号 = :流水号"), {{QStringLiteral("流水号"), billNo}});
        // Reached when every step above went through without an exception, so bill, lines, card
        // and stock change together.
        tx.Commit();
        return true;
    });
}

Tdangri_yewu::Tdangri_yewu(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tdangri_yewu::build() {
    setObjectName(QStringLiteral("dangri_yewu"));
    setWindowTitle(QStringLiteral("业务查询"));
    GroupBox1 = named(new QGroupBox(QStringLiteral("查询条件"), this), "GroupBox1");
    RadioButton1 = named(new QRadioButton(QStringLiteral("当日"), GroupBox1), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("任意时间段"), GroupBox1), "RadioButton2");
    DateTimePicker1 = QueryParts::datePicker(GroupBox1, "DateTimePicker1");
    DateTimePicker3 = timePicker(GroupBox1, "DateTimePicker3");
    Label1 = named(new QLabel(QStringLiteral("到"), GroupBox1), "Label1");
    DateTimePicker2 = QueryParts::datePicker(GroupBox1, "DateTimePicker2");
    DateTimePicker4 = timePicker(GroupBox1, "DateTimePicker4");
    Button1 = NewButton(GroupBox1, QStringLiteral("查询"), "Button1");
    CheckBox1 = named(new QCheckBox(QStringLiteral("消费类型"), GroupBox1), "CheckBox1");
    ComboBox1 = named(new QComboBox(GroupBox1), "ComboBox1");
    // The chosen text itself is passed to SalesQueries::bills as the filter, so rewording an entry
    // here also changes what the query receives.
    ComboBox1->addItems({QStringLiteral("全部帐单"), QStringLiteral("结帐帐单"), QStringLiteral("免费帐单"),
                         QStringLiteral("挂帐帐单"), QStringLiteral("外卖未收")});
    Button2 = NewButton(GroupBox1, QStringLiteral("补偿打印"), "Button2");
    Button3 = NewButton(GroupBox1, QStringLiteral("删除"), "Button3");
    Button4 = NewButton(GroupBox1, QStringLiteral("修改账单"), "Button4");
    auto* conditions = new QHBoxLayout(GroupBox1);
    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton1, RadioButton2, DateTimePicker1, DateTimePicker3,
                                                      Label1, DateTimePicker2, DateTimePicker4, Button1, CheckBox1,
                                                      ComboBox1, Button2, Button3, Button4})
        conditions->addWidget(w);
    conditions->addStretch();

    GroupBox2 = named(new QGroupBox(QStringLiteral("业务总单"), this), "GroupBox2");
    DBGridEh1 = named(new TDBGridEh(GroupBox2), "DBGridEh1");
    DBGridEh1->FooterRow = true;
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setColumns({GridColumn(QStringLiteral("类型"), QStringLiteral("消费类型")),
                           GridColumn(QStringLiteral("总流水号")),
                           GridColumn(QStringLiteral("流水号"), QStringLiteral("当日流水号")),
                           GridColumn(QStringLiteral("进店时间")),
                           GridColumn(QStringLiteral("时间"), QStringLiteral("结账时间")),
                           GridColumn(QStringLiteral("手牌号"), QStringLiteral("餐台号")),
                           GridColumn(QStringLiteral("会员姓名"), QStringLiteral("姓名")),
                           summed(QStringLiteral("消费金额")),
                           GridColumn(QStringLiteral("打折比率")),
                           summed(QStringLiteral("优惠"), QStringLiteral("优惠金额")),
                           summed(QStringLiteral("抹零"), QStringLiteral("抹零金额")),
                           summed(QStringLiteral("应收")),
                           summed(QStringLiteral("实收")),
                           GridColumn(QStringLiteral("收现金")),
                           GridColumn(QStringLiteral("找零")),
                           summed(QStringLiteral("现金收取"), QStringLiteral("现金收入")),
                           GridColumn(QStringLiteral("发票金额")),
                           summed(QStringLiteral("代金卷收取")),
                           summed(QStringLiteral("会员卡收取")),
                           GridColumn(QStringLiteral("会员级别")),
                           GridColumn(QStringLiteral("会员卡号")),
                           GridColumn(QStringLiteral("信用卡号")),
                           summed(QStringLiteral("信用卡收取")),
                           summed(QStringLiteral("支票支付"))});
    (new QVBoxLayout(GroupBox2))->addWidget(DBGridEh1);

    GroupBox3 = named(new QGroupBox(QStringLiteral("业务详单"), this), "GroupBox3");
    DBGridEh2 = named(new TDBGridEh(GroupBox3), "DBGridEh2");
    DBGridEh2->FooterRow = true;
    DBGridEh2->setColumns({GridColumn(QStringLiteral("消费项目")), GridColumn(QStringLiteral("单价")),
                           GridColumn(QStringLiteral("消费数量")), summed(QStringLiteral("金额")),
                           GridColumn(QStringLiteral("技师")),
                           GridColumn(QStringLiteral("消费日期"), QStringLiteral("消费时间"))});
    (new QVBoxLayout(GroupBox3))->addWidget(DBGridEh2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2, 3);
    layout->addWidget(GroupBox3, 2);
    resize(1000, 700);
    RadioButton1->setChecked(true);
    // Called by hand because the toggled connection below is not made yet and RadioButton2 has not
    // changed state.
    showPickers();

    // One button is enough: the two exclude each other, so RadioButton2 toggles whichever of them
    // is clicked.
    connect(RadioButton2, &QRadioButton::toggled, this, [this] { showPickers(); });
    connect(Button1, &QPushButton::clicked, this, &Tdangri_yewu::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tdangri_yewu::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tdangri_yewu::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Tdangri_yewu::Button4Click);
    connect(DBGridEh1, &QAbstractItemView::clicked, this, &Tdangri_yewu::DBGridEh1CellClick);
    // Moving to another bill with the keys shows its lines too.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Tdangri_yewu::DBGridEh1CellClick);
}

// Shows the date and time fields for a free span and hides them for 当日, where range ignores them.
void Tdangri_yewu::showPickers() {
    const bool any = RadioButton2->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{DateTimePicker1, DateTimePicker3, Label1, DateTimePicker2, DateTimePicker4})
        w->setVisible(any);
}

// Resets the two dates only; the times, the radio choice and the bills already listed stay as they
// were at the last showing.
void Tdangri_yewu::FormShow() {
    DateTimePicker1->setDate(Clock::today());
    DateTimePicker2->setDate(Clock::today());
}

// Turns the conditions into a range. For a free span each date is joined with its own time: the
// 3rd with 12:00:00 and the 5th with 18:30:00 run from noon on the 3rd to half past six on the
// 5th.
SalesQueries::Range Tdangri_yewu::range() const {
    if (RadioButton1->isChecked()) return SalesQueries::Range::today();
    return SalesQueries::Range::moments(QDateTime(DateTimePicker1->date(), DateTimePicker3->time()),
                                        QDateTime(DateTimePicker2->date(), DateTimePicker4->time()));
}

void Tdangri_yewu::Button1Click() {
    // An unticked type box passes a null string in place of the chosen type.
    last_ = SalesQueries::bills(range(), CheckBox1->isChecked() ? ComboBox1->currentText() : QString());
    QueryParts::openGrid(ADOQuery1, DBGridEh1, *last_);
    // The bill the grid now selects (the first) shows its lines, as a click on it would.
    ADOQuery2.Close();
    DBGridEh2->refresh();
    // With no bills found this returns at once, and the lower grid stays empty because its query
    // was closed just before.
    DBGridEh1CellClick();
}

// Tells whether a bill is selected and, if so, brings ADOQuery1 to the grid's row. Callers may
// read the bill's fields only after it has returned true.
bool Tdangri_yewu::selectedBill() {
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty() || !DBGridEh1->currentIndex().isValid()) return false;
    DBGridEh1->syncCursor();
    return true;
}

void Tdangri_yewu::DBGridEh1CellClick() {
    if (!selectedBill()) return;
    QueryParts::openGrid(ADOQuery2, DBGridEh2,
                         SalesQueries::billLines(ADOQuery1.FieldByName(QStringLiteral("流水号")).AsString()));
}

void Tdangri_yewu::Button2Click() {
    if (!selectedBill()) return;
    // Reloads the lines so that the slip is filled from the selected bill as it is stored now.
    DBGridEh1CellClick();
    auto text = [this](const char* field) { return ADOQuery1.FieldByName(QString::fromUtf8(field)).AsString(); };
    auto money = [this](const char* field) {
        return ADOQuery1.FieldByName(QString::fromUtf8(field)).AsCurrency().toString();
    };
    GuestBillRequest r;
    for (ADOQuery2.First(); !ADOQuery2.Eof(); ADOQuery2.Next()) {
        QVariantMap line;
        // Copies each field under its own name, so the slip can use whatever the line query
        // returns.
        for (const QString& f : ADOQuery2.FieldNames()) line.insert(f, ADOQuery2.FieldByName(f).Value());
        r.lines << line;
    }
    // A reference into the request: the changes by paper width further down still reach r.texts.
    GuestBillSlots& s = r.texts;
    // Start from the standard texts, then overwrite those that depend on the bill; this must come
    // first or it would wipe them.
    s = StandardGuestBillSlots();
    s.total = money("消费金额");
    s.discount = money("优惠");
    s.writeOff = money("抹零");
    s.change = money("找零");
    s.printTime = text("时间");
    s.due = money("应收");
    s.cardPayment = money("会员卡收取");
    s.cash = money("收现金");
    s.tag = text("手牌号");
    s.runningNumber = text("总流水号");
    // Built before the changes by paper width, so the variables are made from the full set of
    // slots.
    r.variables = GuestBillVariables(s, text("流水号"));
    // The custom mode goes out as one job without a page base. Any other mode gives a preview laid
    // out for the paper width, and widths not named below keep the slots as filled above.
    if (DineInPrintMode == QStringLiteral("自定义")) {
        r.output = GuestBillOutput::OneJob;
    } else {
        r.output = GuestBillOutput::OnePreview;
        r.pageBase = reprintPageBase(BillPaperWidth);
        if (BillPaperWidth == QStringLiteral("120")) {
            s.runningNumber.clear();
        } else if (BillPaperWidth == QStringLiteral("76")) {
            s.invoice = money("发票金额");
            s.cardNumber = text("会员卡号");
            s.footer1 = QStringLiteral("联系电话：") + VenuePhone;
            s.footer2 = QStringLiteral("联系地址：") + VenueAddress;
        } else if (BillPaperWidth == QStringLiteral("100")) {
            s.footer3.clear();
        }
    }
    PrintGuestBill(r);
}

void Tdangri_yewu::Button3Click() {
    if (!selectedBill()) return;
    if (!HasRight(2, 5)) {
        Dialogs::information(QStringLiteral("该用户没有删除订单的权利"));
        return;
    }
    Dialogs::information(QStringLiteral("请谨慎使用该权限，一般操作员请不要设置该权限"));
    if (!Dialogs::confirm(QStringLiteral("确实要删除该结账订单吗？"))) return;
    // No column shows id, but the bills query must return it, since the deletion goes by it.
    const qint64 id = ADOQuery1.FieldByName(QStringLiteral("id")).AsLargeInt();
    try {
        // False means the bill was no longer there, for instance because another workstation
        // deleted it after this list was loaded.
        if (!DeleteSettledBill(DM->ADOConnection1, id, IngredientDeductionMode))
            Dialogs::information(QStringLiteral("该帐单已被删除"));
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    // Runs after a failure too, so the list shows what the database holds now.
    if (last_) QueryParts::openGrid(ADOQuery1, DBGridEh1, *last_);
    // Closed after the reopen, so the lower grid is empty until a bill is selected again.
    ADOQuery2.Close();
    DBGridEh2->refresh();
}

void Tdangri_yewu::Button4Click() {
    if (!selectedBill()) return;
    // The number is copied out before the editor opens, so the call does not depend on where
    // ADOQuery1 stands.
    const QString billNo = ADOQuery1.FieldByName(QStringLiteral("流水号")).AsString();
    // The editor is reached through a hook; while none is set the button does nothing.
    if (!Open.settledBillEditor) return;
    Open.settledBillEditor(billNo);
    // The editor may have changed the bill's amounts or lines, so the list is read again and the
    // old lines are dropped.
    if (last_) QueryParts::openGrid(ADOQuery1, DBGridEh1, *last_);
    ADOQuery2.Close();
    DBGridEh2->refresh();
}
