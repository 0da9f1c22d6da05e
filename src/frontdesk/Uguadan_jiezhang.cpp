/*
 * Settles a bill that is already recorded by rewriting its row, reusing the base checkout's fields
 * and its Settlement state calc_. FormShow needs BillNo: it loads the lines and stored amounts
 * into calc_, which the inherited handlers then change as the operator works. Button1Click turns
 * calc_ into one SuspendedBillSettle for a single tender. Button2Click hands this same window to
 * the combined one, which calls settledColumns and guestBill on it, so both ways of settling
 * describe the bill alike.
 */
#include "Uguadan_jiezhang.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "SettleBill.h"
#include "Udm.h"
#include "Uguadan_lianhe_jiezhang.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <memory>

namespace {
QString money(Currency c) { return c.toString(); }
}  // namespace

Tguadan_jiezhang::Tguadan_jiezhang(QWidget* parent) : Tjiezhang(parent) {
    setObjectName(QStringLiteral("guadan_jiezhang"));
    setWindowTitle(QStringLiteral("挂单归还"));
    Button1->setText(QStringLiteral("立即结帐"));
    discountNotice_ = QStringLiteral("只有菜品类型设置为参与打折的才可以打折");
    CheckBox2->setVisible(false);  // a suspended bill is not suspended again
    Edit14->setVisible(false);
    Label14->setVisible(false);
    QVector<TColumnEh> columns{GridColumn(QStringLiteral("消费项目")), GridColumn(QStringLiteral("单价")),
                               GridColumn(QStringLiteral("消费数量")), GridColumn(QStringLiteral("金额")),
                               GridColumn(QStringLiteral("参与打折")), GridColumn(QStringLiteral("技师"))};
    // Positions 2 and 3 are 消费数量 and 金额 in the list above; reordering that list would put the sums
    // under other columns.
    columns[2].FooterSum = columns[3].FooterSum = true;
    DBGridEh1->setColumns(columns);  // read-only
}

void Tguadan_jiezhang::FormShow() {
    Label15->setVisible(true);
    Edit15->setVisible(true);
    DBGridEh1->setColumnHidden(DBGridEh1->columnOf(QStringLiteral("技师")), ShowTechnician == QStringLiteral("不显示"));
    calc_ = Settlement();
    calc_.roundingMode = RoundingMode;
    billTag_.clear();
    running_ = 0;
    storedRate_ = QStringLiteral("10");
    Currency total, storedDiscount;
    TADOConnection& db = DM->ADOConnection1;
    ADOQuery1.Connection = &db;
    ADOQuery1.setSQL(QStringLiteral("select * from 消费详细 where 流水号 = :流水号 order by id"));
    ADOQuery1.ParamByName(QStringLiteral("流水号")) = BillNo;
    ADOQuery1.Open();
    DBGridEh1->setDataSet(&ADOQuery1);
    for (const QVariantMap& line : lines())
        calc_.addLine(Currency::fromVariant(line.value(QStringLiteral("金额"))),
                      line.value(QStringLiteral("参与打折")).toString());
    TADOQuery q(&db);
    q.setSQL(
        QStringLiteral("select 消费金额, 优惠, 抹零, 打折比率, 手牌号, 应收, 押金, 总流水号 from 消费主表 where 流水号 "
                       "= :流水号"));
    q.ParamByName(QStringLiteral("流水号")) = BillNo;
    q.Open();
    if (!q.IsEmpty()) {
        // This stored total, not the sum of the lines, fixes the non-discountable part below: a
        // total of 100 with 60 of discountable lines leaves 40.
        total = q.FieldByName(QStringLiteral("消费金额")).AsCurrency();
        storedDiscount = q.FieldByName(QStringLiteral("优惠")).AsCurrency();
        calc_.writeOff = q.FieldByName(QStringLiteral("抹零")).AsCurrency();
        const QString rate = q.FieldByName(QStringLiteral("打折比率")).AsString().trimmed();
        storedRate_ = rate.isEmpty() ? QStringLiteral("10") : rate;
        billTag_ = q.FieldByName(QStringLiteral("手牌号")).AsString();
        // The recorded due. The inherited handlers reset it once a rate is applied, the write-off
        // is edited or a member is looked up, because the due must then be worked out afresh.
        calc_.storedDue = q.FieldByName(QStringLiteral("应收")).AsCurrency();
        calc_.deposit = q.FieldByName(QStringLiteral("押金")).AsCurrency();
        running_ = q.FieldByName(QStringLiteral("总流水号")).AsLargeInt();
    }
    // The total is the bill's; what is not discountable is the total less D, so a line flagged
    // neither way stays in the total as it was at suspension.
    calc_.nonDiscountable = total - calc_.discountable;
    // A stored rate that does not parse counts as 10, the same value an empty one gets.
    calc_.rate = ParseDiscountRate(storedRate_).value_or(Currency(10));
    Label2->setText(billTag_);
    ComboBox1->setCurrentText(storedRate_);
    Edit4->setText(storedRate_);
    {
        // Without the blocker Edit8Change would run, clear storedDue and so drop the recorded due
        // that was just loaded.
        const QSignalBlocker quiet(Edit8);
        Edit8->setText(money(calc_.writeOff));
    }
    Edit15->setText(money(calc_.deposit));
    showAmounts();
    // Must follow showAmounts, which puts the computed discount into Edit7; the recorded one
    // replaces it here.
    Edit7->setText(money(storedDiscount));
    showPayment();
    Edit11->setFocus();
    Edit11->setSelection(0, 10);
    CheckBox4->setChecked(PrintOutputMode != QStringLiteral("不打印"));
}

// Unticking in the base sets the combo to 10. Putting the text back affects only the combo:
// calc_.rate and Edit4 still go to 10, and the combo's rate counts again once Button3Click applies
// it.
void Tguadan_jiezhang::CheckBox1Click() {
    const QString combo = ComboBox1->currentText();
    Tjiezhang::CheckBox1Click();
    ComboBox1->setCurrentText(combo);
}

// Called by cxhy as its last step, when tender, balance and rate in calc_ are already set. For a
// card it shows suggestedCash where the base would show cardPayment.
void Tguadan_jiezhang::showLookupPayment(bool found) {
    // The card pays what is to collect, whatever its balance (the settle checks the balance);
    // without a card the guest's cash is typed afresh.
    const QSignalBlocker quiet(Edit11);
    if (found) {
        Edit11->setText(money(calc_.suggestedCash()));
    } else {
        // Cleared by hand: Edit11Change is blocked here, and it ignores an empty text anyway, so
        // the former cash amount would otherwise stay in calc_.
        calc_.cash = Currency();
        Edit11->clear();
    }
    Label12->setText(QStringLiteral("0"));
}

// Reads calc_ and the rate text but not the write-off field, so readAmounts has to succeed before
// this is called. The tender columns are left to the caller.
QVariantHash Tguadan_jiezhang::settledColumns() const {
    const Settlement& c = calc_;
    const QDate today = Clock::today();
    // Being free outranks the tag: a free bill gets 通用免单 with or without one, and only then does
    // an empty tag decide for takeout.
    const QString kind = c.free               ? QStringLiteral("通用免单")
                         : billTag_.isEmpty() ? QStringLiteral("外卖结账")
                                              : QStringLiteral("堂食结账");
    // With c.due() at 80, a free bill gets 应收 80 and 实收 0, while a paid one gets 80 in both.
    QVariantHash columns{{QStringLiteral("类型"), kind},
                         {QStringLiteral("应收"), QVariant::fromValue(c.due())},
                         {QStringLiteral("实收"), QVariant::fromValue(c.free ? Currency() : c.due())},
                         {QStringLiteral("年份"), today.year()},
                         {QStringLiteral("月份"), today.month()},
                         {QStringLiteral("交班完毕"), QStringLiteral("否")},
                         {QStringLiteral("抹零"), QVariant::fromValue(c.writeOff)}};
    // The rates are compared as text, so a stored 8 against 8.0 in the field counts as a change
    // and both columns are written.
    if (rateText() != storedRate_) {  // a discount applied here is recorded as shown
        columns.insert(QStringLiteral("优惠"), QVariant::fromValue(c.discount()));
        columns.insert(QStringLiteral("打折比率"), rateText());
    }
    return columns;
}

GuestBillRequest Tguadan_jiezhang::guestBill() const {
    GuestBillRequest r = billRequest(calc_, BillNo, running_);
    // The tag shown here is the bill's own: this window has no open table behind it.
    r.texts.tag = billTag_;
    // billRequest already derived the variables from texts holding the base window's tag, so they
    // are built again after the tag is replaced.
    r.variables = GuestBillVariables(r.texts, BillNo);
    return r;
}

// readAmounts comes first because the refusals are judged from calc_, not from the fields. A
// refusal leaves the window open with nothing written.
void Tguadan_jiezhang::Button1Click() {
    if (!readAmounts()) return;
    if (calc_.refusal() == Settlement::Refusal::CardShort) {
        Dialogs::information(QStringLiteral("卡内余额不足，请使用联合结帐方式！！"));
        return;
    }
    if (calc_.refusal() == Settlement::Refusal::CashShort) {
        Dialogs::information(QStringLiteral("请输入宾客支付金额或者挂单处理！！"));
        return;
    }
    const Settlement& c = calc_;
    // A free bill has neither tender, so it gets zero cash and null card columns whatever tender
    // was selected before.
    const bool card = c.tender == Settlement::Tender::Card && !c.free;
    const bool cash = c.tender == Settlement::Tender::Cash && !c.free;
    SuspendedBillSettle s;
    s.billNo = BillNo;
    s.columns = settledColumns();
    // 现金收取 is what the bill takes and 收现金 what the guest handed over: with 80 to collect and 100
    // given they hold 80 and 100. Without a paying card the card columns are null rather than
    // zero.
    s.columns.insert({{QStringLiteral("现金收取"), QVariant::fromValue(cash ? c.toCollect() : Currency())},
                      {QStringLiteral("收现金"), QVariant::fromValue(cash ? c.cash : Currency())},
                      {QStringLiteral("会员卡收取"), card ? QVariant::fromValue(c.cardPayment()) : QVariant()},
                      {QStringLiteral("会员卡号"), card ? QVariant(cardNumber()) : QVariant()},
                      {QStringLiteral("找零"), QVariant::fromValue(c.change())}});
    s.card = cardCharge();
    // With the box unticked or no lines, print stays empty. The callback reads the window when it
    // runs, so it must not be kept beyond the window's life.
    if (CheckBox4->isChecked() && !lines().isEmpty())
        s.print = [this] {
            PrintOrigin = QStringLiteral("立即结账");
            return printBill(guestBill());
        };
    const SettleResult result = SettleSuspendedBill(s);
    // Gone closes the window as well, but with mrCancel, so the caller gets false. After another
    // result the window stays open for a further try.
    if (result == SettleResult::Settled || result == SettleResult::Gone) {
        setModalResult(result == SettleResult::Settled ? mrOk : mrCancel);
        Close();
    }
}

void Tguadan_jiezhang::Button2Click() {
    if (calc_.free) {
        Dialogs::information(QStringLiteral("挂单或免单时不能联合结帐！！"));
        return;
    }
    // Brings the typed write-off into calc_, from which the combined window takes its due.
    if (!readAmounts()) return;
    if (OpenSuspendedCombined(*this)) {
        setModalResult(mrOk);
        Close();
    }
}

// Prints from the current fields and writes nothing to the bill's row.
void Tguadan_jiezhang::Button5Click() {
    if (!readAmounts()) return;
    PrintOrigin = QStringLiteral("立即结账");
    printBill(guestBill());
}

// Calls TForm directly and so steps over Tjiezhang::keyPressEvent, which would settle on F5.
void Tguadan_jiezhang::keyPressEvent(QKeyEvent* event) {
    TForm::keyPressEvent(event);  // no F5 here: Enter in the cash field settles
}

bool OpenSuspendedBillSettlement(const QString& billNo) {
    std::unique_ptr<Tguadan_jiezhang> w(TForm::Create<Tguadan_jiezhang>());
    // Has to be set before the window is shown, since FormShow queries both tables by it.
    w->BillNo = billNo;
    return w->ShowModal() == mrOk;
}
