/*
 * Turns a bill's sums and the operator's choices into the money figures and the row to store.
 * Amounts flow from the two sums through discount, due and deposit to payment and change. Nothing
 * is cached, so a changed field shows in the next call. row() doesn't consult refusal(); callers
 * must ask first.
 */
#include "Settlement.h"

#include "Udm.h"

Currency RoundDue(Currency amount, const QString& mode) {
    if (mode == QStringLiteral("四舍五入")) return amount.rounded(0, Currency::Rounding::HalfEven);
    if (mode == QStringLiteral("取整")) return amount.wholePart();
    // 20.3 gives 21 and 20 stays 20, but -2.5 gives -1.
    if (mode == QStringLiteral("取整加一")) return amount.wholePart() + (amount.hasFraction() ? 1 : 0);
    return amount;
}

Currency RoundDue(Currency amount) { return RoundDue(amount, RoundingMode); }

std::optional<Currency> ParseDiscountRate(const QString& text) {
    if (text.trimmed().isEmpty()) return Currency(10);
    return Currency::parse(text);
}

void Settlement::addLine(Currency amount, const QString& discountFlag) {
    if (discountFlag == kDiscountable)
        discountable += amount;
    else if (discountFlag == kNotDiscountable)
        nonDiscountable += amount;
}

Currency Settlement::discount() const { return discountable * (Currency(10) - rate) / Currency(10); }

Currency Settlement::due() const {
    // A stored due bypasses the sums, discount and write-off, yet is still rounded.
    return RoundDue(storedDue ? *storedDue : total() - discount() - writeOff, roundingMode);
}

Currency Settlement::toCollect() const { return suspended || free ? Currency() : due() - deposit; }

Currency Settlement::suggestedCash() const { return std::max(toCollect(), Currency()); }

// The inner max keeps a negative balance from producing a negative payment.
Currency Settlement::cardPayment() const { return std::min(suggestedCash(), std::max(balance, Currency())); }

// With due 80, deposit 100 and no cash, -20 is to collect, so 20 goes back.
Currency Settlement::change() const { return suspended || free ? Currency() : payment() - toCollect(); }

Settlement::Refusal Settlement::refusal() const {
    if (suspended || free) return Refusal::None;
    if (tender == Tender::Card) return cardCovers() ? Refusal::None : Refusal::CardShort;
    // A zero total is never refused for cash.
    return total() != Currency() && change() < Currency() ? Refusal::CashShort : Refusal::None;
}

Settlement::Row Settlement::row() const {
    Row r;
    // Tested before free, so suspension wins when both are set.
    if (suspended) {
        r.kind = QStringLiteral("堂食挂单");
        return r;  // 实收 0, and the tender columns stay null
    }
    const bool card = tender == Tender::Card;
    if (free) {
        r.kind = QStringLiteral("堂食免单");
        r.cashTakings = r.cashHanded = Currency();
        if (card) r.cardTakings = Currency();
        return r;
    }
    r.kind = QStringLiteral("堂食结账");
    // Includes the deposit: due 120 with deposit 50 records 120 here and 70 as takings.
    r.received = due();
    r.cashTakings = card ? Currency() : toCollect();
    r.cashHanded = card ? Currency() : cash;
    if (card) r.cardTakings = cardPayment();
    return r;
}
