/*
 * Splits the payment of one bill among cash, voucher, credit card, member card and cheque, and
 * settles it. OpenCombinedCheckoutFor copies the amounts and the member from the checkout window,
 * and FormShow loads them into tender_, which does the arithmetic from then on while the fields
 * show and feed it. Typed amounts reach tender_ through amountChange for the running sums and
 * through readFields for the settlement. Button1Click makes the checks, then settleBill combines
 * tender_ with the checkout window's data; mrOk is set only after SettleOpenBill has returned
 * true.
 */
#include "Ulianhe_jiezhang.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "MemberCards.h"
#include "SettleBill.h"
#include "Udm.h"
#include "Ujiezhang.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>

namespace {

QString money(Currency c) { return c.toString(); }

// Writes a field without emitting textChanged, so amountChange does not run. In FormShow, a signal
// after the first reset field would read the old texts of the remaining fields back into the new
// tender_.
void setQuiet(QLineEdit* edit, const QString& text) {
    const QSignalBlocker quiet(edit);
    edit->setText(text);
}

}  // namespace

Tlianhe_jiezhang::Tlianhe_jiezhang(QWidget* parent) : TForm(parent) {
    setObjectName(QStringLiteral("lianhe_jiezhang"));
    setWindowTitle(QStringLiteral("联合结帐方式"));
    // Amount fields start at 0 and disabled; ticking the box of a tender enables its field.
    auto amountEdit = [this](const char* name) {
        auto* e = named(new QLineEdit(QStringLiteral("0"), this), name);
        e->setEnabled(false);
        return e;
    };
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit1->setReadOnly(true);
    Edit2 = named(new QLineEdit(this), "Edit2");
    Edit2->setReadOnly(true);
    CheckBox1 = named(new QCheckBox(QStringLiteral("用现金支付"), this), "CheckBox1");
    Edit3 = amountEdit("Edit3");
    CheckBox2 = named(new QCheckBox(QStringLiteral("用代金卷支付"), this), "CheckBox2");
    Edit4 = amountEdit("Edit4");
    CheckBox3 = named(new QCheckBox(QStringLiteral("用信用卡支付"), this), "CheckBox3");
    Edit5 = amountEdit("Edit5");
    Edit6 = named(new QLineEdit(this), "Edit6");
    Edit6->setEnabled(false);
    CheckBox4 = named(new QCheckBox(QStringLiteral("用会员卡支付"), this), "CheckBox4");
    Edit7 = amountEdit("Edit7");
    Edit8 = named(new QLineEdit(this), "Edit8");
    Edit8->setReadOnly(true);
    Edit8->setEnabled(false);
    Edit9 = named(new QLineEdit(this), "Edit9");
    Edit9->setReadOnly(true);
    Edit9->setEnabled(false);
    CheckBox5 = named(new QCheckBox(QStringLiteral("用支票支付"), this), "CheckBox5");
    Edit10 = amountEdit("Edit10");
    Label1 = named(new QLabel(QStringLiteral("0"), this), "Label1");
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");

    auto* grid = new QGridLayout;
    int row = 0;
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    grid->addWidget(label(QStringLiteral("结算金额")), row, 0);
    grid->addWidget(Edit1, row++, 1);
    grid->addWidget(label(QStringLiteral("目前还应付")), row, 0);
    grid->addWidget(Edit2, row++, 1);
    // Leaves row unchanged so that the caller can still put a card number beside the amount; the
    // caller then moves to the next row.
    auto tenderRow = [&](QCheckBox* box, QLineEdit* amount, const QString& unit) {
        grid->addWidget(box, row, 0);
        grid->addWidget(amount, row, 1);
        grid->addWidget(label(unit), row, 2);
    };
    tenderRow(CheckBox1, Edit3, QStringLiteral("元"));
    ++row;
    tenderRow(CheckBox2, Edit4, QStringLiteral("元"));
    ++row;
    tenderRow(CheckBox3, Edit5, QStringLiteral("元，卡号"));
    grid->addWidget(Edit6, row++, 3);
    tenderRow(CheckBox4, Edit7, QStringLiteral("元，卡号"));
    grid->addWidget(Edit8, row, 3);
    grid->addWidget(label(QStringLiteral("会员姓名")), row, 4);
    grid->addWidget(Edit9, row++, 5);
    tenderRow(CheckBox5, Edit10, QStringLiteral("元"));
    ++row;
    grid->addWidget(label(QStringLiteral("找    零")), row, 0);
    grid->addWidget(Label1, row++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Comes after all widgets exist, because box and field read the member pointers. The signal is
    // clicked, so the setChecked calls in FormShow do not run tenderClick.
    for (int k = 0; k < CombinedTender::kKinds; ++k) {
        const auto kind = static_cast<CombinedTender::Kind>(k);
        connect(box(kind), &QCheckBox::clicked, this, [this, kind] { tenderClick(kind); });
        connect(field(kind), &QLineEdit::textChanged, this, &Tlianhe_jiezhang::amountChange);
    }
    connect(Edit8, &QLineEdit::returnPressed, this, &Tlianhe_jiezhang::Edit8Enter);
    connect(Button1, &QPushButton::clicked, this, &Tlianhe_jiezhang::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tlianhe_jiezhang::Button2Click);
}

// The kind is used as the index, so the order here must follow CombinedTender::Kind, and field
// must keep the same order.
QCheckBox* Tlianhe_jiezhang::box(CombinedTender::Kind kind) const {
    const std::array<QCheckBox*, CombinedTender::kKinds> boxes{CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5};
    return boxes[kind];
}

QLineEdit* Tlianhe_jiezhang::field(CombinedTender::Kind kind) const {
    // Edit6, Edit8 and Edit9 hold card numbers and a name, not amounts, which is why the list goes
    // from Edit5 to Edit7 and then to Edit10.
    const std::array<QLineEdit*, CombinedTender::kKinds> fields{Edit3, Edit4, Edit5, Edit7, Edit10};
    return fields[kind];
}

void Tlianhe_jiezhang::FormShow() {
    // A new tender drops the ticks and amounts of an earlier showing. Amount and StillToPay must
    // have been set by the caller before this runs.
    tender_ = CombinedTender();
    tender_.amount = Amount;
    tender_.owed = StillToPay;
    Edit1->setText(money(Amount));
    for (int k = 0; k < CombinedTender::kKinds; ++k) {
        const auto kind = static_cast<CombinedTender::Kind>(k);
        box(kind)->setChecked(false);
        setQuiet(field(kind), QStringLiteral("0"));
        field(kind)->setEnabled(false);
    }
    Edit6->clear();
    Edit6->setEnabled(false);
    // The card number is filled in before its box is ticked. A number in Edit8 is enough for
    // Button1Click to look the card up and for settleBill to attach a card charge, even with
    // nothing paid from the card.
    Edit8->setText(CardNo);
    Edit9->setText(MemberName);
    Edit8->setEnabled(false);
    Edit9->setEnabled(false);
    // Without a card from the checkout window, paying by member card cannot be ticked.
    CheckBox4->setEnabled(!CardNo.isEmpty());
    showSums();
}

void Tlianhe_jiezhang::tenderClick(CombinedTender::Kind kind) {
    const bool on = box(kind)->isChecked();
    // tender_ is updated first, and the field then shows the value the tender holds for this kind
    // after the tick.
    tender_.tick(kind, on);
    field(kind)->setEnabled(on);
    setQuiet(field(kind), money(tender_.value[kind]));
    if (kind == CombinedTender::Credit) {
        Edit6->setEnabled(on);
        if (!on) Edit6->clear();
    }
    if (kind == CombinedTender::Member) {
        Edit8->setEnabled(on);
        Edit9->setEnabled(on);
        if (!on) Edit8->clear();
    }
    showSums();
}

// Runs on each edit of an amount and reads every amount field again. Text that parseAmount refuses
// leaves the previous value in place without a message, so typing is not interrupted; readFields
// reports it on confirmation.
void Tlianhe_jiezhang::amountChange() {
    for (int k = 0; k < CombinedTender::kKinds; ++k) {
        QLineEdit* e = field(static_cast<CombinedTender::Kind>(k));
        // An emptied field turns into 0 at once. The quiet write keeps this handler from calling
        // itself again.
        if (e->text().isEmpty()) setQuiet(e, QStringLiteral("0"));
        if (const auto v = MemberCards::parseAmount(e->text(), true)) tender_.value[k] = *v;
    }
    showSums();
}

// Stops at the first amount that does not parse, with a message and the focus on that field. Later
// kinds then keep their old values, so the tender must not be settled after a false result.
bool Tlianhe_jiezhang::readFields() {
    for (int k = 0; k < CombinedTender::kKinds; ++k) {
        QLineEdit* e = field(static_cast<CombinedTender::Kind>(k));
        const auto v = MemberCards::parseAmount(e->text(), true);
        if (!v) {
            Dialogs::information(MemberCards::amountError(e->text()));
            e->setFocus();
            return false;
        }
        // A tender that is not ticked counts as zero, whatever its field shows.
        tender_.value[k] = tender_.ticked[k] ? *v : Currency();
    }
    return true;
}

void Tlianhe_jiezhang::showSums() {
    Edit2->setText(money(tender_.stillToPay()));
    Label1->setText(money(tender_.change()));
}

// An empty result covers both a database error and an unknown number. The message has been shown
// in either case, so callers simply return.
std::optional<MemberCards::Card> Tlianhe_jiezhang::lookUpCard() {
    std::optional<MemberCards::Card> card;
    try {
        card = MemberCards::findCard(DM->ADOConnection1, memberCard());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return std::nullopt;
    }
    if (!card) {
        Dialogs::information(QStringLiteral("没有这个卡号！！"));
        Edit8->setText(QStringLiteral("0"));
    }
    return card;
}

void Tlianhe_jiezhang::Edit8Enter() {
    const std::optional<MemberCards::Card> card = lookUpCard();
    if (!card) return;
    Edit9->setText(card->name);
    // Offers the card's whole balance, whatever the bill comes to; the amount can be changed
    // before confirming.
    Edit7->setText(money(card->balance));  // recalculates through amountChange
}

QString Tlianhe_jiezhang::memberCard() const { return Edit8->text().trimmed(); }

QString Tlianhe_jiezhang::creditCardKept() const {
    const QString number = Edit6->text().trimmed();
    // Only the last four characters are kept: "1234567890" becomes "****7890". A number of four
    // characters or fewer stays whole behind the stars, and an empty field gives an empty string.
    return number.isEmpty() ? QString() : QStringLiteral("****") + number.right(4);
}

// Reads tender_ rather than the fields, so readFields must have succeeded first. 收现金 is the cash
// as entered, while 现金收取 is the part the tender reports as kept.
QVariantHash Tlianhe_jiezhang::tenderColumns() const {
    const CombinedTender& t = tender_;
    auto v = [](Currency c) { return QVariant::fromValue(c); };
    return {{QStringLiteral("现金收取"), v(t.cashKept())},
            {QStringLiteral("收现金"), v(t.value[CombinedTender::Cash])},
            {QStringLiteral("代金卷收取"), v(t.value[CombinedTender::Voucher])},
            {QStringLiteral("信用卡收取"), v(t.value[CombinedTender::Credit])},
            {QStringLiteral("信用卡号"), creditCardKept()},
            {QStringLiteral("会员卡收取"), v(t.value[CombinedTender::Member])},
            {QStringLiteral("会员卡号"), memberCard()},
            {QStringLiteral("支票支付"), v(t.value[CombinedTender::Cheque])},
            {QStringLiteral("找零"), v(t.change())}};
}

void Tlianhe_jiezhang::fillGuestBill(GuestBillRequest& r, const QString& dailyNumber) const {
    // A reference, so the changes below go straight into the request.
    GuestBillSlots& s = r.texts;
    s.cash = money(tender_.value[CombinedTender::Cash]);
    s.cardPayment = money(tender_.value[CombinedTender::Member]);
    s.change = money(tender_.change());
    s.cardNumber = memberCard();
    // Built after the four texts above so that it sees the combined payment, not what billRequest
    // had put there.
    r.variables = GuestBillVariables(s, dailyNumber);
    // The built-in layouts of the combined bill: on the 120 layout a shorter page and the
    // contact details joined on one line; elsewhere no third footer.
    if (BillPaperWidth == QStringLiteral("120")) {
        r.pageBase = 315;
        s.footer1 = QStringLiteral("联系电话：") + VenuePhone + QStringLiteral("   联系地址：") + VenueAddress;
        s.footer2.clear();
        s.footer3.clear();
    } else {
        s.footer3.clear();
    }
}

// The order matters: readFields brings tender_ up to date, addsUp judges those values, and the
// card is checked last. A failed step returns with the window open and the entries available for
// correction.
void Tlianhe_jiezhang::Button1Click() {
    if (!readFields()) return;
    if (!tender_.addsUp()) {
        Dialogs::information(QStringLiteral("合计金额不正确！！"));
        return;
    }
    if (!memberCard().isEmpty()) {
        // The card is read again here, so the payment is compared with the balance at
        // confirmation, not with the one offered when the number was entered.
        const std::optional<MemberCards::Card> card = lookUpCard();
        if (!card) return;
        if (tender_.cardExceeds(card->balance)) {
            Dialogs::information(QStringLiteral("会员卡支付金额大于会员卡余额"));
            return;
        }
    }
    if (!settleBill()) return;
    // Set only after a successful settlement: OpenCombinedCheckoutFor turns mrOk into true for the
    // checkout window.
    setModalResult(mrOk);
    Close();
}

void Tlianhe_jiezhang::Button2Click() {
    setModalResult(mrCancel);
    Close();
}

// Merges the tender with the bill held by the checkout window and settles it in one SettleOpenBill
// call. False means that the bill was not settled, and Button1Click then leaves this window open.
bool Tlianhe_jiezhang::settleBill() {
    if (!Checkout) return false;
    Tjiezhang& w = *Checkout;
    bool ok = false;
    // The return value says whether stock is deducted now; ok says whether settling may go on.
    // When ok is false the message has already been shown.
    const bool atCheckout = w.deductsAtCheckout(ok);
    if (!ok) return false;
    // A copy, so the columns below and the printed bill use the same figures.
    const Settlement c = w.settlement();
    const QDate today = Clock::today();
    OpenBillSettle s;
    s.tagNo = w.TagNo;
    s.mainTag = w.MainTag;
    s.arrival = w.arrival();
    s.group = w.shownGroup();
    s.lines = w.settleLines();
    s.deductStock = atCheckout;
    s.errorWithText = false;
    s.columns = tenderColumns();
    // These keys do not overlap with those of tenderColumns; an equal key would replace its value.
    // The name comes from Edit2 when 会员消费 is ticked and otherwise from the non-member field
    // Edit14. 应收 and 实收 both take the due, and an empty arrival time is passed as a null value.
    s.columns.insert({{QStringLiteral("类型"), QStringLiteral("堂食结账")},
                      {QStringLiteral("会员姓名"), w.CheckBox1->isChecked() ? w.Edit2->text() : w.Edit14->text()},
                      {QStringLiteral("会员级别"), w.Edit3->text()},
                      {QStringLiteral("优惠"), QVariant::fromValue(c.discount())},
                      {QStringLiteral("抹零"), QVariant::fromValue(c.writeOff)},
                      {QStringLiteral("消费金额"), QVariant::fromValue(c.total())},
                      {QStringLiteral("应收"), QVariant::fromValue(c.due())},
                      {QStringLiteral("实收"), QVariant::fromValue(c.due())},
                      {QStringLiteral("发票金额"), QVariant::fromValue(w.invoiceAmount())},
                      {QStringLiteral("打折比率"), w.rateText()},
                      {QStringLiteral("年份"), today.year()},
                      {QStringLiteral("月份"), today.month()},
                      {QStringLiteral("客户单位"), w.Edit16->text()},
                      {QStringLiteral("手牌号"), w.TagNo},
                      {QStringLiteral("进店时间"), w.arrival().isEmpty() ? QVariant() : QVariant(w.arrival())},
                      {QStringLiteral("交款完毕"), true}});
    // Passes the card's own share and the whole amount. With 300 due and 100 of it from the card,
    // the charge carries 100 and 300.
    if (!memberCard().isEmpty())
        s.card = {CardCharge::Kind::Pay, memberCard(), tender_.value[CombinedTender::Member], tender_.amount};
    // Left unset when 打印 is not ticked or there are no lines. The function receives the numbers
    // given to the bill, and it uses this window and the checkout window, so both must still exist
    // when it runs.
    if (w.CheckBox4->isChecked() && !s.lines.isEmpty())
        s.print = [this, &w, c](const BillNumbers& n) {
            // Set before the print, because the bill's template reads it from the checkout window.
            w.PrintOrigin = QStringLiteral("联合结账");
            GuestBillRequest r = w.billRequest(c, n.serial, n.running);
            // Must follow billRequest, since it replaces the payment texts and footers of that
            // request with those of the combined bill.
            fillGuestBill(r, n.serial);
            return w.printBill(r);
        };
    return SettleOpenBill(s);
}

bool OpenCombinedCheckoutFor(Tjiezhang& checkout) {
    // The window is freed on return, whatever the outcome. The values below are set before
    // ShowModal because FormShow reads them, and the checkout must stay alive while the window is
    // open.
    std::unique_ptr<Tlianhe_jiezhang> w(TForm::Create<Tlianhe_jiezhang>());
    w->Checkout = &checkout;
    const Settlement& c = checkout.settlement();
    w->Amount = c.due();
    w->StillToPay = c.toCollect();
    w->CardNo = checkout.cardNumber();
    w->MemberName = checkout.memberName();
    return w->ShowModal() == mrOk;
}
