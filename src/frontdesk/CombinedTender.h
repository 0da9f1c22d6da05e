#pragma once
// The tenders of a combined settlement: cash, vouchers, a credit card, a member card's stored
// value and a cheque, checked against what the guest still owes. Plain values in and out; the
// combined windows map their boxes and fields to it.
#include "Currency.h"

#include <array>

class CombinedTender {
public:
    enum Kind { Cash, Voucher, Credit, Member, Cheque };
    static constexpr int kKinds = 5;

    Currency amount;  // A, 结算金额: the bill's due, on which a member card earns its points
    Currency owed;    // what the tenders must cover: A less the deposit
    std::array<bool, kKinds> ticked{};
    std::array<Currency, kKinds> value{};  // an unticked tender's amount is 0

    // Ticking offers what is still to pay (0 when nothing is); unticking sets the amount to 0.
    void tick(Kind kind, bool on);
    // T: everything tendered.
    Currency tendered() const;
    // 目前还应付: owed − T (negative: tendered beyond it).
    Currency stillToPay() const { return owed - tendered(); }
    // 找零: T − owed when positive and cash is among the tenders (only cash is given back),
    // else 0. Recomputed from the tenders every time, never kept from an earlier state.
    Currency change() const;
    // The tenders less the change cover exactly what is owed.
    bool addsUp() const { return tendered() - change() == owed; }
    // 现金收取: the cash kept, C − change.
    Currency cashKept() const { return value[Cash] - change(); }
    // The member-card tender asks more than the card holds.
    bool cardExceeds(Currency balance) const { return value[Member] > balance; }
};
