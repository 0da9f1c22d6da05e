/*
 * Edits the current row of a dataset that belongs to the customer list, and issues a member card
 * when that row is new. The caller sets Customers and EditExisting and puts the dataset into
 * Append or Edit state; FormShow() then copies the row into the boxes. Some changes go into the
 * row at once, the rest when Button1Click() calls storeControls(). Saving runs in one transaction:
 * card number check, issue log, ledger entry and finally the post of the row. Closing without a
 * post cancels the pending edit.
 */
#include "Ukehu_add.h"

#include "CardReceipt.h"
#include "Clock.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "EnterKeys.h"
#include "FormHelpers.h"
#include "MemberCards.h"
#include "Udm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

FormRef<Tkehu_add> kehu_add;

using namespace MemberCards;

namespace {
QString field(TADOQuery* q, const char16_t* name) { return q->FieldByName(QString::fromUtf16(name)).AsString(); }
// Changes the dataset's current row in memory; the database sees it only at Customers->Post().
void setField(TADOQuery* q, const char16_t* name, const QVariant& v) { q->FieldByName(QString::fromUtf16(name)) = v; }

// Returns the first field of each row in query order, which FormShow() uses to fill the combo
// boxes. A DbError from Open() passes to the caller.
QStringList column(TADOConnection& db, const QString& sql) {
    QStringList out;
    TADOQuery q(&db);
    q.setSQL(sql);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) out << q.Fields(0).AsString();
    return out;
}
}  // namespace

Tkehu_add::Tkehu_add(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tkehu_add::build() {
    setObjectName(QStringLiteral("kehu_add"));
    setWindowTitle(QStringLiteral("客户管理"));
    GroupBox1 = named(new QGroupBox(QStringLiteral("常用项"), this), "GroupBox1");
    Edit1 = named(new QLineEdit(GroupBox1), "Edit1");
    Edit2 = named(new QLineEdit(GroupBox1), "Edit2");
    Edit3 = named(new QLineEdit(GroupBox1), "Edit3");
    DateTimePicker1 = named(new QDateEdit(GroupBox1), "DateTimePicker1");
    DateTimePicker1->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDate(Clock::today());
    ComboBox1 = named(new QComboBox(GroupBox1), "ComboBox1");
    ComboBox1->addItems({QStringLiteral("男"), QStringLiteral("女")});
    Edit4 = named(new QLineEdit(GroupBox1), "Edit4");
    auto* f1 = new QFormLayout(GroupBox1);
    f1->addRow(QStringLiteral("客户姓名"), Edit1);
    f1->addRow(QStringLiteral("联系地址"), Edit2);
    f1->addRow(QStringLiteral("联系电话"), Edit3);
    f1->addRow(QStringLiteral("生日"), DateTimePicker1);
    f1->addRow(QStringLiteral("性别"), ComboBox1);
    f1->addRow(QStringLiteral("客户备注"), Edit4);

    GroupBox2 = named(new QGroupBox(QStringLiteral("选填项"), this), "GroupBox2");
    Edit5 = named(new QLineEdit(GroupBox2), "Edit5");
    Edit6 = named(new QLineEdit(GroupBox2), "Edit6");
    Edit7 = named(new QLineEdit(GroupBox2), "Edit7");
    auto* f2 = new QFormLayout(GroupBox2);
    f2->addRow(QStringLiteral("客户单位"), Edit5);
    f2->addRow(QStringLiteral("身份证号"), Edit6);
    f2->addRow(QStringLiteral("职位"), Edit7);

    GroupBox3 = named(new QGroupBox(QStringLiteral("会员卡信息"), this), "GroupBox3");
    ComboBox2 = named(new QComboBox(GroupBox3), "ComboBox2");
    Edit8 = named(new QLineEdit(GroupBox3), "Edit8");
    digitsOnly(Edit8);
    Edit9 = named(new QLineEdit(GroupBox3), "Edit9");
    Edit10 = named(new QLineEdit(GroupBox3), "Edit10");
    ComboBox3 = named(new QComboBox(GroupBox3), "ComboBox3");
    auto* f3 = new QFormLayout(GroupBox3);
    f3->addRow(QStringLiteral("会员卡类型"), ComboBox2);
    f3->addRow(QStringLiteral("会员卡号"), Edit8);
    f3->addRow(QStringLiteral("支付金额"), Edit9);
    f3->addRow(QStringLiteral("入卡金额"), Edit10);
    f3->addRow(QStringLiteral("提成人"), ComboBox3);

    CheckBox1 = named(new QCheckBox(QStringLiteral("打印收据"), this), "CheckBox1");
    CheckBox1->setChecked(true);
    Button1 = named(new QPushButton(QStringLiteral("确定"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("取消"), this), "Button2");
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);

    auto* groups = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(GroupBox1);
    left->addWidget(GroupBox2);
    groups->addLayout(left);
    groups->addWidget(GroupBox3, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);

    // Enter moves on to the next box.
    EnterKeys::order({Edit8, Edit1, Edit5, Edit6, Edit2, Edit3, Button1});
    // Edit7 and Edit4 are not in the main chain, so each gets its own target: Enter in Edit7 goes
    // to Edit6, and in Edit4 to Edit3.
    EnterKeys::moveOn(Edit7, Edit6);
    EnterKeys::moveOn(Edit4, Edit3);

    // textActivated and textEdited fire only on user input, so the values FormShow() sets trigger
    // neither the discount lookup nor the copying of the amount. dateChanged also fires on
    // setDate(), which is why FormShow() blocks it.
    connect(ComboBox2, &QComboBox::textActivated, this, &Tkehu_add::ComboBox2Change);
    connect(Edit9, &QLineEdit::textEdited, this, &Tkehu_add::Edit9Change);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &Tkehu_add::DateTimePicker1Change);
    connect(Button1, &QPushButton::clicked, this, &Tkehu_add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tkehu_add::Button2Click);
}

void Tkehu_add::FormShow() {
    TADOConnection& db = DM->ADOConnection1;
    // Held until the function returns. Without it, loading the birthday would run
    // DateTimePicker1Change() and write to the row merely because the dialog was shown.
    QSignalBlocker blockPicker(DateTimePicker1);
    ComboBox3->clear();
    // The blank first entry stands for "none". It is current after refilling, and setCurrentText()
    // leaves it so when the row's value is not in the list.
    ComboBox3->addItem(QString());
    ComboBox3->addItems(column(db, QStringLiteral("select 姓名 from 服务员列表 order by id")));
    ComboBox2->clear();
    ComboBox2->addItem(QString());
    ComboBox2->addItems(column(db, QStringLiteral("select 会员卡类型 from 会员卡类型 order by id")));
    if (!Customers) return;
    Edit1->setText(field(Customers, u"姓名"));
    Edit2->setText(field(Customers, u"联系地址"));
    Edit3->setText(field(Customers, u"联系电话"));
    Edit4->setText(field(Customers, u"客户备注"));
    Edit5->setText(field(Customers, u"客户单位"));
    Edit6->setText(field(Customers, u"身份证号"));
    Edit7->setText(field(Customers, u"职位"));
    Edit8->setText(field(Customers, u"卡号"));
    ComboBox1->setCurrentText(field(Customers, u"性别"));
    ComboBox2->setCurrentText(field(Customers, u"会员卡类型"));
    ComboBox3->setCurrentText(field(Customers, u"办卡人"));
    const QDate birth = QDate::fromString(field(Customers, u"出生日期"), QString::fromLatin1(Clock::DateFormat));
    if (birth.isValid()) DateTimePicker1->setDate(birth);
    const bool existing = EditExisting != 0;
    // The amounts of an existing card are shown but locked, matching Button1Click(), which parses
    // and stores them only for a new customer.
    if (existing) Edit9->setText(Customers->FieldByName(QStringLiteral("支付金额")).AsCurrency().toString());
    Edit10->setText(Customers->FieldByName(QStringLiteral("储值金额")).AsCurrency().toString());
    Edit9->setEnabled(!existing);
    Edit10->setEnabled(!existing);
    Edit8->setFocus();
}

// After a successful post the dataset is back in Browse state and nothing happens. In Append or
// Edit state the user gave up, and the list's row must not be left half edited.
void Tkehu_add::FormClose() {
    if (Customers && Customers->state() != TADOQuery::State::Browse) Customers->Cancel();
}

// Puts the rate of the chosen type into the row right away, but not the type itself;
// storeControls() writes that later. When the lookup yields no valid value, the text 10 is stored
// instead.
void Tkehu_add::ComboBox2Change() {
    if (!Customers) return;
    const QVariant rate =
        DM->ADOConnection1.Scalar(QStringLiteral("select 折扣率 from 会员卡类型 where 会员卡类型 = :类型"),
                                  {{QStringLiteral("类型"), ComboBox2->currentText()}});
    setField(Customers, u"折扣率", rate.isValid() ? rate.toString() : QStringLiteral("10"));
}

// The credited amount follows the cash while it is typed, yet may be changed afterwards. Typing
// 500 here shows 500 in Edit10, which can then be raised to 600; typing in Edit9 again overwrites
// the 600.
void Tkehu_add::Edit9Change() { Edit10->setText(Edit9->text()); }

void Tkehu_add::DateTimePicker1Change() {
    // The row can take a value only while it is being appended or edited, so a change of date in
    // Browse state is ignored.
    if (Customers && Customers->state() != TADOQuery::State::Browse)
        setField(Customers, u"出生日期", DateTimePicker1->date().toString(QString::fromLatin1(Clock::DateFormat)));
}

// The dialog's boxes into the row being edited (not the money: a new card's amounts are set by
// the issue, an existing card's balances change only by relative updates).
void Tkehu_add::storeControls() {
    // Must come before 会员卡类型 is written below, or the comparison would always find the types
    // equal. An existing customer whose type is unchanged keeps the stored discount, even if the
    // type's rate has changed since.
    if (EditExisting == 0 || ComboBox2->currentText() != field(Customers, u"会员卡类型")) ComboBox2Change();
    setField(Customers, u"姓名", Edit1->text().trimmed());
    setField(Customers, u"联系地址", Edit2->text().trimmed());
    setField(Customers, u"联系电话", Edit3->text().trimmed());
    setField(Customers, u"客户备注", Edit4->text().trimmed());
    setField(Customers, u"客户单位", Edit5->text().trimmed());
    setField(Customers, u"身份证号", Edit6->text().trimmed());
    setField(Customers, u"职位", Edit7->text().trimmed());
    setField(Customers, u"卡号", Edit8->text().trimmed());
    setField(Customers, u"性别", ComboBox1->currentText());
    setField(Customers, u"会员卡类型", ComboBox2->currentText());
    setField(Customers, u"办卡人", ComboBox3->currentText());
    // Both values are derived from 出生日期 as the row holds it. 生日3 puts that month and day into the
    // current year, so it reflects the year in which the customer was last saved.
    const QString monthDay = birthdayMonthDay(field(Customers, u"出生日期"));
    setField(Customers, u"生日2", monthDay);
    setField(Customers, u"生日3", birthdayInYear(Clock::today().year(), monthDay));
}

void Tkehu_add::Button1Click() {
    // Refuses to save without a row in Append or Edit state, since the writes and the post further
    // down depend on it.
    if (!Customers || Customers->state() == TADOQuery::State::Browse) return;
    if (Edit10->text().trimmed().isEmpty()) Edit10->setText(QStringLiteral("0"));
    if (Edit1->text().trimmed().isEmpty()) {
        Dialogs::information(QStringLiteral("请填写客户姓名！！"));
        return;
    }
    if (Edit3->text().trimmed().isEmpty()) {
        Dialogs::information(QStringLiteral("请填写电话号码！！"));
        return;
    }
    const bool isNew = EditExisting == 0;
    // Filled only for a new customer. For an existing one they stay empty, so every later
    // dereference has to remain behind isNew.
    std::optional<Currency> cash, credited;
    if (isNew) {
        cash = parseAmount(Edit9->text(), true);
        credited = parseAmount(Edit10->text(), true);
        if (!cash || !credited) {
            // Names the first amount that failed: with cash 100 and credited "abc" the cash is
            // valid, so the message is about "abc".
            Dialogs::information(amountError(cash ? Edit10->text() : Edit9->text()));
            return;
        }
    }
    const QString cardNo = Edit8->text().trimmed();
    TADOConnection& db = *Customers->Connection;
    // Read once, so the issue log and the printed receipt carry the same time.
    const QString now = Clock::nowText();
    // Tells the catch block whether the error came before or after the row was posted, which calls
    // for different recovery.
    bool posted = false;
    try {
        db.BeginTrans();
        // The customer's own id is passed along so that saving with an unchanged card number does
        // not count as a clash with itself; a new row has no id yet and uses 0.
        const qint64 self = isNew ? 0 : Customers->FieldByName(QStringLiteral("id")).AsLargeInt();
        if (cardNumberTaken(db, cardNo, self)) {
            // The transaction ends before the message box opens, so it is not held while waiting
            // for the user. The row has not been touched yet, and the dialog stays open for
            // another number.
            db.RollbackTrans();
            Dialogs::information(QStringLiteral("该客户已经存在！！"));
            return;
        }
        // Has to run before the insert, which reads the trimmed name, phone, card type and
        // discount back from the row.
        storeControls();
        if (isNew) {
            const QDateTime at = Clock::now();
            db.Execute(
                QStringLiteral(
                    "insert into 会员卡明细表 (姓名, 性别, 联系电话, 出生日期, 卡号, 储值金额, 会员卡类型, 折扣率, "
                    "年份, 月份, 办卡人, 办卡时间) values (:姓名, :性别, :电话, :生日, :卡号, :储值, :类型, :折扣, "
                    ":年, :月, :办卡人, :时间)"),
                {{QStringLiteral("姓名"), field(Customers, u"姓名")},
                 {QStringLiteral("性别"), field(Customers, u"性别")},
                 {QStringLiteral("电话"), field(Customers, u"联系电话")},
                 {QStringLiteral("生日"), DateTimePicker1->date().toString(QString::fromLatin1(Clock::DateFormat))},
                 {QStringLiteral("卡号"), cardNo},
                 {QStringLiteral("储值"), QVariant::fromValue(*credited)},
                 {QStringLiteral("类型"), field(Customers, u"会员卡类型")},
                 {QStringLiteral("折扣"), field(Customers, u"折扣率")},
                 {QStringLiteral("年"), at.date().year()},
                 {QStringLiteral("月"), at.date().month()},
                 {QStringLiteral("办卡人"), field(Customers, u"办卡人")},
                 {QStringLiteral("时间"), now}});
            // The ledger gets the cash received, not the credit: for 500 paid and 600 credited,
            // 500 is booked while the row's 储值金额 becomes 600.
            if (*credited != Currency()) bookCardMoney(db, IssueKind, *cash);
            setField(Customers, u"支付金额", QVariant::fromValue(*cash));
            setField(Customers, u"储值金额", QVariant::fromValue(*credited));
        }
        Customers->Post();  // last: a refused row stays in the dialog for correction
        posted = true;
        db.CommitTrans();
    } catch (const DbError& e) {
        db.RollbackTrans();
        // When the commit fails after the post, the dataset shows a row the rollback has removed.
        // It is reloaded and the dialog closes as cancelled, because there is no pending edit left
        // to correct. An error before that point leaves the edit and the dialog open for another
        // try.
        if (posted) Customers->Requery();  // the row shown was not kept
        Dialogs::error(e.message());
        if (posted) setModalResult(mrCancel);
        return;
    }
    // Printing waits for the commit, so no receipt is handed out for a card that was rolled back.
    if (isNew && CheckBox1->isChecked()) {
        CardReceiptValues receipt;
        receipt.cardType = field(Customers, u"会员卡类型");
        receipt.cardNo = cardNo;
        receipt.cashPaid = cash->toString();
        receipt.credited = credited->toString();
        receipt.name = field(Customers, u"姓名");
        receipt.phone = field(Customers, u"联系电话");
        receipt.address = field(Customers, u"联系地址");
        receipt.venue = VenueName;
        receipt.time = now;
        PrintCardReceipt(receipt);
    }
    setModalResult(mrOk);
}

// Only closes; dropping the pending row is left to FormClose().
void Tkehu_add::Button2Click() { Close(); }
