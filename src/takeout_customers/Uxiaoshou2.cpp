/*
 * Handles a phone call as one window per number, built on the counter's takeout entry with a
 * customer panel above two pages, booking a table or ordering takeout. OpenPhoneOrderWindow
 * creates the window, registers it in PhoneOrderWindows, shows it, looks the caller up and, unless
 * it was opened by hand, logs the call. The shared state is CallResult, CallRemark and LogId: a
 * booking or a saved order sets the result, and FormClose writes it to the logged row. So whatever
 * is to be recorded has to be set before the window closes.
 */
#include "Uxiaoshou2.h"

#include "Clock.h"
#include "Dialogs.h"
#include "EnterKeys.h"
#include "FloorRefresh.h"
#include "FormParts.h"
#include "Openers.h"
#include "PhoneBox.h"
#include "Reservations.h"
#include "Udm.h"
#include "Ukehu_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
// Values of 处理结果 in the call log. logCall writes 直接关闭 at once; FormClose replaces it only when one
// of the other two was reached.
const QString kOrdered = QStringLiteral("订外卖");
const QString kBooked = QStringLiteral("订包厢");
const QString kClosedOnly = QStringLiteral("直接关闭");

}  // namespace

// A virtual call made while the base constructor runs would reach Txiaoshou::build, so the base is
// told to build later and the building starts from here.
Txiaoshou2::Txiaoshou2(QWidget* parent) : Txiaoshou(parent, BuildLater{}) { buildUnlessDeferred(); }

// Reworks the finished entry window instead of building another: the base's controls are made
// first, then renamed, hidden or moved, so each step here relies on the layout the base has
// produced.
void Txiaoshou2::build() {
    Txiaoshou::build();
    // Cleared because OpenPhoneOrderWindow names each window after its number.
    setObjectName(QString());
    setWindowTitle(QStringLiteral("来电订餐"));
    setWindowFlag(Qt::Window);
    // This window's names for the entry's controls.
    ComboBox10 = Txiaoshou::ComboBox8;
    ComboBox10->setObjectName(QStringLiteral("ComboBox10"));
    ComboBox9 = Txiaoshou::ComboBox7;
    ComboBox9->setObjectName(QStringLiteral("ComboBox9"));
    // From here on ComboBox7 means the customer's name in this file, the control the entry
    // declares as ComboBox6. The entry's own ComboBox7, the delivery note, is reached as
    // ComboBox9.
    ComboBox7 = ComboBox6;
    ComboBox7->setObjectName(QStringLiteral("ComboBox7"));
    Button7->setVisible(false);  // no 新客户 here
    // The caller's number (a mobile number's eleven digits) shows whole beside 查询.
    Edit9->setMinimumWidth(Edit9->fontMetrics().horizontalAdvance(QStringLiteral("00000000000")) + 12);
    CheckBox2->setVisible(false);  // no 直接收现金 here

    // The customer panel moves above the pages and gains the caller's fields.
    Panel2->setParent(this);
    // Unchecked cast: the entry must go on laying out Panel2 with a QFormLayout.
    auto* form = static_cast<QFormLayout*>(Panel2->layout());
    Editzw = named(new QLineEdit(Panel2), "Editzw");
    Editdw = named(new QLineEdit(Panel2), "Editdw");
    Label21 = named(new QLabel(Panel2), "Label21");
    Label31 = named(new QLabel(Panel2), "Label31");
    DBGrid2 = named(new TDBGridEh(Panel2), "DBGrid2");
    DBGrid2->setColumns({GridColumn(QStringLiteral("会员卡类型")), GridColumn(QStringLiteral("姓名")),
                         GridColumn(QStringLiteral("联系地址"))});
    // The grid shows whatever ADOQuery2 holds; the query gets its connection in FormShow and its
    // rows in lookUp.
    DBGrid2->setDataSet(&ADOQuery2);
    DBGrid2->setMaximumHeight(110);
    form->addRow(QStringLiteral("职    务"), Editzw);
    form->addRow(QStringLiteral("单位名称"), Editdw);
    auto* callTime = new QHBoxLayout;
    callTime->addWidget(Label21);
    callTime->addWidget(Label31, 1);
    form->addRow(QStringLiteral("来电时间"), callTime);
    // Above the pages the panel lies compactly, three captioned fields a row and the caller's
    // customers beside them, so the item list and the order get the window's height.
    auto* compact = new QGridLayout;
    compact->setContentsMargins(0, 0, 0, 0);
    // Row 0 is taken each time, so the form shrinks until it is empty while row counts the fields
    // moved. Field 4, for example, goes to grid row 1, with its label in column 2 and its control
    // in column 3.
    for (int row = 0; form->rowCount() > 0; ++row) {
        const QFormLayout::TakeRowResult taken = form->takeRow(0);
        const int column = (row % 3) * 2;
        if (taken.labelItem) compact->addItem(taken.labelItem, row / 3, column);
        if (taken.fieldItem) compact->addItem(taken.fieldItem, row / 3, column + 1);
        compact->setColumnStretch(column + 1, 1);
    }
    auto* customers = new QVBoxLayout;
    customers->addWidget(new QLabel(QStringLiteral("此来电是否对应多个客户"), Panel2));
    customers->addWidget(DBGrid2, 1);
    // Column 6 is the first one free after three label and field pairs; the customers span all the
    // rows filled so far.
    compact->addLayout(customers, 0, 6, compact->rowCount(), 1);
    compact->setColumnStretch(6, 2);
    // A widget accepts a new layout only once the old one is gone. Deleting the emptied form
    // leaves the controls alive, since they belong to Panel2.
    delete form;
    Panel2->setLayout(compact);
    static_cast<QBoxLayout*>(layout())->insertWidget(0, Panel2);

    // The pages: 来电订桌 and 来电外卖 (the entry's ordering page).
    PageControl1->removeTab(1);
    TabSheet4 = PageControl1->widget(0);
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    PageControl1->setTabText(0, QStringLiteral("来电外卖"));
    // With the customer panel above, the item list takes the left column under the delivery
    // fields and the order (已点菜单) the right one, each the page's height.
    if (auto* body = qobject_cast<QBoxLayout*>(TabSheet4->layout()); body && body->count() == 2) {
        auto* left = qobject_cast<QBoxLayout*>(body->itemAt(0)->layout());
        auto* right = qobject_cast<QBoxLayout*>(body->itemAt(1)->layout());
        if (left && right) {
            right->removeWidget(GroupBox1);
            // A stretch at the end of the left column would share the free height with the item
            // list, so it goes first. takeAt hands over ownership, hence the delete.
            if (QLayoutItem* end = left->itemAt(left->count() - 1); end && end->spacerItem())
                delete left->takeAt(left->count() - 1);
            left->addWidget(GroupBox1, 1);
            body->setStretch(0, 1);
            body->setStretch(1, 1);
        }
    }
    TabSheet3 = named(new QWidget, "TabSheet3");
    PageControl1->insertTab(0, TabSheet3, QStringLiteral("来电订桌"));
    ComboBoxsph = named(new QComboBox(TabSheet3), "ComboBoxsph");
    Editrs = named(new QLineEdit(QStringLiteral("1"), TabSheet3), "Editrs");
    dpyd = named(new QDateEdit(TabSheet3), "dpyd");
    tpyd = named(new QTimeEdit(TabSheet3), "tpyd");
    dpbl = named(new QDateEdit(TabSheet3), "dpbl");
    tpbl = named(new QTimeEdit(TabSheet3), "tpbl");
    for (QDateEdit* d : {dpyd, dpbl}) {
        d->setDisplayFormat(QLatin1String(Clock::DateFormat));
        d->setCalendarPopup(true);
    }
    for (QTimeEdit* t : {tpyd, tpbl}) t->setDisplayFormat(QLatin1String(Clock::TimeFormat));
    ComboBoxsjd = named(new QComboBox(TabSheet3), "ComboBoxsjd");
    Memobz = named(new QPlainTextEdit(TabSheet3), "Memobz");
    Button8 = NewButton(TabSheet3, QStringLiteral("确定"), "Button8");
    Button9 = NewButton(TabSheet3, QStringLiteral("退出"), "Button9");
    auto* arrival = new QHBoxLayout;
    arrival->addWidget(dpyd);
    arrival->addWidget(tpyd);
    auto* hold = new QHBoxLayout;
    hold->addWidget(dpbl);
    hold->addWidget(tpbl);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button8);
    buttons->addWidget(Button9);
    auto* booking = new QFormLayout(TabSheet3);
    booking->addRow(QStringLiteral("手牌号"), ComboBoxsph);
    booking->addRow(QStringLiteral("人  数"), Editrs);
    booking->addRow(QStringLiteral("预抵时间："), arrival);
    booking->addRow(QStringLiteral("保留时间："), hold);
    booking->addRow(QStringLiteral("时间段："), ComboBoxsjd);
    booking->addRow(QStringLiteral("备    注："), Memobz);
    booking->addRow(buttons);

    // The cursor has to follow the clicked row before DBGrid2Click reads the current record.
    connect(DBGrid2, &QAbstractItemView::clicked, this, [this] {
        DBGrid2->syncCursor();
        DBGrid2Click();
    });
    connect(Button8, &QPushButton::clicked, this, &Txiaoshou2::Button8Click);
    connect(Button9, &QPushButton::clicked, this, [this] { Close(); });
    // Two fields move on otherwise than in the entry window: 客户区域 → 客户姓名, 收款方式 →
    // hours. Watching after the entry window's rules, these take the key first.
    EnterKeys::moveOn(ComboBox4, ComboBox7);
    EnterKeys::moveOn(ComboBox2, ComboBox3);
}

// Starts a fresh call: its time, empty caller fields, no result yet. OpenPhoneOrderWindow fills in
// the number and the customer only after this has run, or the clearing here would wipe them.
void Txiaoshou2::FormShow() {
    Txiaoshou::FormShow();
    ADOQuery2.Connection = &DM->ADOConnection1;
    // Taken once, so the label, the time slots and the logged row share the same moment.
    CallTime = Clock::now();
    Label21->setText(CallTime.toString(QLatin1String(Clock::DateTimeFormat)));
    dpyd->setDate(Clock::today());
    dpbl->setDate(Clock::today());
    Editzw->clear();
    Editdw->clear();
    Editrs->setText(QStringLiteral("1"));
    CallResult.clear();
    CallRemark.clear();
    try {
        TADOConnection& db = DM->ADOConnection1;
        ComboBoxsph->clear();
        TADOQuery q(&db);
        q.setSQL(QStringLiteral("select 手牌号 from 手牌表 order by id"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) ComboBoxsph->addItem(q.FieldByName(QStringLiteral("手牌号")).AsString());
        Reservations::fillSlotBox(*ComboBoxsjd, db, CallTime);
    } catch (const DbError& e) {
        // Logged without a message box, as the window may have been opened by a poll with nobody
        // at the screen.
        LogErrorText(e.message());
    }
}

// Ends the call once, however often it is invoked: clears the cart, completes the log row,
// unregisters the window and schedules its deletion.
void Txiaoshou2::FormClose() {
    if (closed_) return;
    closed_ = true;
    Txiaoshou::FormClose();  // the cart lines go
    try {
        // LogId is set by logCall, so a window opened by hand has no row to complete.
        if (LogId > 0) {
            const bool result = CallResult == kOrdered || CallResult == kBooked;
            QVariantHash p{{QStringLiteral("备注"), CallRemark},
                           {QStringLiteral("录音"), Label31->text()},
                           {QStringLiteral("编号"), LogId}};
            // Bound only when the statement below names it; without a result 处理结果 keeps the 直接关闭
            // from logCall.
            if (result) p.insert(QStringLiteral("结果"), CallResult);
            DM->ADOConnection1.Execute(QStringLiteral("update 来电历史记录表 set 备注 = :备注, 录音文件 = :录音") +
                                           (result ? QStringLiteral(", 处理结果 = :结果") : QString()) +
                                           QStringLiteral(" where 编号 = :编号"),
                                       p);
        }
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    if (Open.reloadTodaysCalls) Open.reloadTodaysCalls();
    // Drops this window and entries whose window is already gone. Waiting for the QPointer to turn
    // null would not do: until the deferred deletion runs, a new call from this number would still
    // find the closing window.
    for (auto it = PhoneOrderWindows.begin(); it != PhoneOrderWindows.end();) {
        if (it.value() == this || it.value().isNull())
            it = PhoneOrderWindows.erase(it);
        else
            ++it;
    }
    // Deferred because closing can start inside a slot of this very window, such as Button8Click,
    // which must return first.
    deleteLater();
}

// ---- Customer ------------------------------------------------------------------------------------

void Txiaoshou2::lookUp() {
    const QString phone = Edit9->text().trimmed();
    TADOConnection& db = DM->ADOConnection1;
    // The exact number first, then every customer whose number contains it, oldest first.
    ADOQuery2.setSQL(QStringLiteral("select * from 会员卡表 where 联系电话 ") + db.dialect().likeOperator() +
                     QStringLiteral(" :模式") + SqlDialect::likeEscape() +
                     QStringLiteral(" order by case when 联系电话 = :电话 then 0 else 1 end, id"));
    ADOQuery2.ParamByName(QStringLiteral("模式")) = likeContains(phone);
    ADOQuery2.ParamByName(QStringLiteral("电话")) = phone;
    ADOQuery2.Open();
    DBGrid2->refresh();
    // Without a match the customer fields stay as they stand, so what was typed is kept.
    if (ADOQuery2.IsEmpty()) return;
    ADOQuery2.First();
    DBGrid2Click();
    Editzw->setText(ADOQuery2.FieldByName(QStringLiteral("职位")).AsString());
    Editdw->setText(ADOQuery2.FieldByName(QStringLiteral("客户单位")).AsString());
    ComboBoxkhbz->setCurrentText(ADOQuery2.FieldByName(QStringLiteral("客户备注")).AsString());
}

// Copies the query's current record into the customer fields. The caller positions the cursor:
// lookUp by First, a click by syncCursor.
void Txiaoshou2::DBGrid2Click() {
    if (ADOQuery2.IsEmpty()) return;
    ComboBox4->setCurrentText(ADOQuery2.FieldByName(QStringLiteral("客户地区")).AsString());
    ComboBox7->setCurrentText(ADOQuery2.FieldByName(QStringLiteral("姓名")).AsString());
    ComboBox10->setCurrentText(ADOQuery2.FieldByName(QStringLiteral("联系地址")).AsString());
    Label14->setText(ADOQuery2.FieldByName(QStringLiteral("id")).AsString());
    Edit9->setText(ADOQuery2.FieldByName(QStringLiteral("联系电话")).AsString());
}

// With a number typed this searches by it; with none it opens the customer list to pick from.
void Txiaoshou2::Button6Click() {
    if (!Edit9->text().trimmed().isEmpty()) {
        try {
            lookUp();
        } catch (const DbError& e) {
            Dialogs::error(e.message());
        }
        return;
    }
    if (!kehu_list) return;
    kehu_list->PickMode = QStringLiteral("销售2");
    kehu_list->PickCaller = this;
    // The callback captures this window, so it is removed again once the modal list returns.
    kehu_list->OnPicked = [this](const CustomerPick& p) {
        ComboBox4->setCurrentText(p.District);
        ComboBox7->setCurrentText(p.Name);
        Editzw->setText(p.Position);
        ComboBox10->setCurrentText(p.Address);
        Edit9->setText(p.Phone);
        Label14->setText(p.CustomerId);
        Editdw->setText(p.Company);
        ComboBoxkhbz->setCurrentText(p.Note);
    };
    kehu_list->ShowModal();
    // Tested again because other events have run during the modal loop.
    if (kehu_list) {
        kehu_list->OnPicked = nullptr;
        kehu_list->PickCaller = nullptr;
    }
}

// Adds the call to the log and keeps its key in LogId for FormClose. Runs after lookUp so that the
// row carries the name, id and address found.
void Txiaoshou2::logCall() {
    TADOQuery row(&DM->ADOConnection1);
    // Matches no row: it only supplies the columns for the Append.
    row.setSQL(QStringLiteral("select * from 来电历史记录表 where 1 = 0"));
    row.setEditTable(QStringLiteral("来电历史记录表"), QStringLiteral("编号"));
    row.Open();
    row.Append();
    row.FieldByName(QStringLiteral("电话号码")) = Edit9->text();
    row.FieldByName(QStringLiteral("来电时间")) = CallTime;
    row.FieldByName(QStringLiteral("客户名称")) = ComboBox7->currentText();
    row.FieldByName(QStringLiteral("客户编号")) = Label14->text();
    row.FieldByName(QStringLiteral("联系地址")) = ComboBox10->currentText();
    row.FieldByName(QStringLiteral("处理结果")) = kClosedOnly;
    row.FieldByName(QStringLiteral("来电日期")) = Clock::today().startOfDay();
    row.Post();
    // Readable only after Post, when the row has its key.
    LogId = row.FieldByName(QStringLiteral("编号")).AsString().toLongLong();
}

// Any action other than 外卖订餐, an empty one included, leads to the booking page.
void Txiaoshou2::selectPage() {
    PageControl1->setCurrentWidget(CallAction == QStringLiteral("外卖订餐") ? TabSheet4 : TabSheet3);
}

// ---- Booking -------------------------------------------------------------------------------------

void Txiaoshou2::Button8Click() {
    const QString slot = ComboBoxsjd->currentText();
    const QString guests = Editrs->text().trimmed();
    if (slot.isEmpty()) {
        Dialogs::information(QStringLiteral("时间段不能为空"));
        return;
    }
    if (guests.isEmpty()) {
        Dialogs::information(QStringLiteral("人数不能为空"));
        return;
    }
    bool ok = false;
    const int count = guests.toInt(&ok);
    // Refuses "12a", where the conversion fails, as well as "0", which converts but is below one.
    if (!ok || count < 1) {
        Dialogs::information(QStringLiteral("人数请输入数字"));
        return;
    }
    Reservations::Booking b;
    b.tag = ComboBoxsph->currentText();
    b.date = dpyd->date();
    b.slot = slot;
    b.name = ComboBox7->currentText();
    b.phone = Edit9->text();
    // Written from the parsed number, so "007" is stored as "7".
    b.guests = QString::number(count);
    b.arrival = QDateTime(dpyd->date(), tpyd->time());
    b.holdUntil = QDateTime(dpbl->date(), tpbl->time());
    b.note = Memobz->toPlainText();
    b.fromCall = true;
    b.address = ComboBox10->currentText();
    b.district = ComboBox4->currentText();
    b.position = Editzw->text();
    const QString known = Label14->text().trimmed();
    // The new-customer mark is no id and must not be passed on as one.
    if (known != kNewCustomer) b.customerId = known;
    QString newId;
    try {
        if (Reservations::book(DM->ADOConnection1, b, &newId) == Reservations::BookResult::Taken) {
            // The window stays open with its entries, so another slot or 手牌号 can be tried.
            Dialogs::information(QStringLiteral("该餐台在此时间段已经被预定！！"));
            return;
        }
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    if (!newId.isEmpty()) Label14->setText(newId);
    // Remark and result are both set before Close, since FormClose saves them to the call's row.
    CallRemark = QStringLiteral("时间段：") + slot + QStringLiteral("  手牌号：") + b.tag +
                 QStringLiteral("  预抵时间：") + dpyd->date().toString(QLatin1String(Clock::DateFormat)) + u' ' +
                 tpyd->time().toString(QLatin1String(Clock::TimeFormat));
    RefreshFloor();
    CallResult = kBooked;
    Close();
}

// ---- Save and print ------------------------------------------------------------------------------

TakeoutOrderFields Txiaoshou2::Fields() const {
    TakeoutOrderFields f = Txiaoshou::Fields();
    f.company = Editdw->text();
    // CheckBox2 is hidden in this window, so its state must not decide the payment.
    f.paidInCash = false;
    f.fromCall = true;
    return f;
}

TakeoutReceipt Txiaoshou2::Receipt() const {
    TakeoutReceipt r = Txiaoshou::Receipt();
    r.company = Editdw->text();
    return r;
}

// An empty return lets the save go on; a name of blanks alone counts as missing.
QString Txiaoshou2::saveRefusal(const TakeoutOrderFields& fields) const {
    return fields.name.trimmed().isEmpty() ? QStringLiteral("客户姓名不能空！！") : QString();
}

// Printing becomes available here, after OpenPhoneOrderWindow disabled it. A booking made later in
// the same window replaces this result.
void Txiaoshou2::orderSaved() {
    Button2->setEnabled(true);
    CallResult = kOrdered;
}

// ---- Opening -------------------------------------------------------------------------------------

Txiaoshou2* PhoneOrderWindow(const QString& number) {
    // Keys are lower case, as on insertion. An unknown number and a destroyed window both end as
    // null.
    const QPointer<QWidget> w = PhoneOrderWindows.value(number.toLower());
    return qobject_cast<Txiaoshou2*>(w.data());
}

// Opens the window for a number, or reuses the one already open. An invalid number opens nothing.
void OpenPhoneOrderWindow(const QString& number, PhoneCallSource source) {
    const bool quick = source == PhoneCallSource::QuickOpen;
    auto report = [quick](const QString& text) {
        if (quick)
            Dialogs::error(text);
        else
            LogErrorText(text);  // from a poll: no message box
    };
    if (!IsPhoneNumberName(number)) {
        if (quick)
            Dialogs::information(kInvalidPhoneNumber);
        else
            LogErrorText(kInvalidPhoneNumber + QStringLiteral("：") + number.left(32));
        return;
    }
    if (Txiaoshou2* open = PhoneOrderWindow(number)) {
        // Only a request by hand brings the window forward; a poll must not pull the focus from
        // whoever is typing.
        if (quick) {
            open->showNormal();
            open->raise();
            open->activateWindow();
        }
        return;
    }
    auto* w = TForm::Create<Txiaoshou2>();
    w->setObjectName(QStringLiteral("a") + number.toLower());
    PhoneOrderWindows.insert(number.toLower(), w);
    w->Button2->setEnabled(false);
    w->Button5->setEnabled(true);
    w->GroupBox1->setEnabled(true);
    w->Panel2->setEnabled(true);
    w->Show();  // fills the lists and takes a new cart
    w->Edit9->setText(number);
    w->setWindowTitle(
        (source == PhoneCallSource::RecorderBox ? QStringLiteral("客户来电：") : QStringLiteral("订餐：")) + number);
    if (source == PhoneCallSource::RecorderBox) {
        w->Label31->clear();
    } else {
        // Filling an empty combo box selects its first entry, so these are blanked after Show, and
        // before lookUp enters the customer's own values.
        for (QComboBox* box : {w->ComboBox4, w->ComboBox10, w->ComboBox9, w->ComboBoxkhbz})
            box->setCurrentText(QString());
        w->ComboBox2->setCurrentIndex(-1);
        if (quick) {
            w->ComboBox7->setCurrentText(QString());
            w->Editzw->clear();
        }
    }
    auto pageAndFocus = [w] {
        w->selectPage();
        // On the ordering page typing can start at once with the item search.
        if (w->PageControl1->currentWidget() == w->TabSheet4) w->Edit12->setFocus();
    };
    try {
        // By hand the page is chosen first, so a failing lookup still leaves the right one in
        // front, and nothing is logged.
        if (quick) {
            pageAndFocus();
            w->lookUp();
        } else {
            w->lookUp();
            pageAndFocus();
            w->logCall();
            if (Open.reloadTodaysCalls) Open.reloadTodaysCalls();
        }
    } catch (const DbError& e) {
        report(e.message());
    }
}

// Returns the text for the caller to keep: the number as used, or the original text unchanged when
// it was blank.
QString QuickOpenPhoneOrder(const QString& text) {
    QString number = text.trimmed();
    if (number.isEmpty()) {
        Dialogs::information(QStringLiteral("请输入电话号码"));
        return text;
    }
    // Removes a single leading zero: "00123" becomes "0123".
    if (number.startsWith(u'0')) number.remove(0, 1);
    OpenPhoneOrderWindow(number, PhoneCallSource::QuickOpen);
    return number;
}
