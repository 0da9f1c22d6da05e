/*
 * Adapts the combined checkout to a bill that is already recorded. OpenSuspendedCombined copies
 * the due, deposit and member data out of the single-tender window, and settleBill joins the
 * tenders entered here with that window's columns and printout. Bill is borrowed, so it must
 * outlive this window.
 */
#include "Uguadan_lianhe_jiezhang.h"

#include "SettleBill.h"
#include "Uguadan_jiezhang.h"

#include <QCheckBox>

#include <memory>

Tguadan_lianhe_jiezhang::Tguadan_lianhe_jiezhang(QWidget* parent) : Tlianhe_jiezhang(parent) {
    setObjectName(QStringLiteral("guadan_lianhe_jiezhang"));
}

bool Tguadan_lianhe_jiezhang::settleBill() {
    if (!Bill) return false;
    Tguadan_jiezhang& bill = *Bill;
    SuspendedBillSettle s;
    s.billNo = bill.BillNo;
    s.columns = tenderColumns();
    // Inserted second, so the bill's own value wins where both hashes hold the same column.
    s.columns.insert(bill.settledColumns());
    if (!memberCard().isEmpty())
        s.card = {CardCharge::Kind::Pay, memberCard(), tender().value[CombinedTender::Member], tender().amount};
    if (bill.CheckBox4->isChecked() && !bill.lines().isEmpty())
        s.print = [this, &bill] {
            bill.PrintOrigin = QStringLiteral("联合结账");
            GuestBillRequest r = bill.guestBill();
            fillGuestBill(r, bill.BillNo);
            return bill.printBill(r);
        };
    const SettleResult result = SettleSuspendedBill(s);
    return result == SettleResult::Settled || result == SettleResult::Gone;
}

bool OpenSuspendedCombined(Tguadan_jiezhang& bill) {
    std::unique_ptr<Tguadan_lianhe_jiezhang> w(TForm::Create<Tguadan_lianhe_jiezhang>());
    w->Bill = &bill;
    const Settlement& c = bill.settlement();
    w->Amount = c.due();
    // The deposit counts as paid: a due of 100 with a deposit of 30 leaves 70 to the tenders.
    w->StillToPay = c.due() - c.deposit;
    w->CardNo = bill.cardNumber();
    w->MemberName = bill.memberName();
    return w->ShowModal() == mrOk;
}
