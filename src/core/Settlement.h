#pragma once
// The settling arithmetic of a dine-in bill: totals split by 参与打折, the discount by a rate in
// tenths, the write-off, the rounding of the amount due by 计算精度, the deposit, and what the
// guest pays in cash or from a member card. Plain values in and out; the checkout window maps
// its fields to it, and the other settlements reuse RoundDue.
#include "Currency.h"

#include <QString>

#include <optional>

// The amount due rounded by the setting 计算精度 (`mode`):
// "四舍五入" to the nearest yuan, an exact half to the even neighbour; "取整" cut toward zero;
// "取整加一" cut toward zero and one more when a fraction was cut; anything else unchanged.
Currency RoundDue(Currency amount, const QString& mode);
// The same by the program's setting RoundingMode.
Currency RoundDue(Currency amount);

// A discount rate in tenths ("10" none, "9" … "1"); an empty text counts as "10". nullopt when
// the text is not a number.
std::optional<Currency> ParseDiscountRate(const QString& text);

// 店内消费记录.参与打折 of a line in the discountable sum.
inline const QString kDiscountable = QStringLiteral("是");
inline const QString kNotDiscountable = QStringLiteral("否");

class Settlement {
public:
    enum class Tender { Cash, Card };
    // What the settle refuses, checked before anything is written.
    enum class Refusal { None, CardShort, CashShort };

    // ---- The bill ------------------------------------------------------------------------------
    Currency discountable;     // D: sum of 金额 over the lines with 参与打折 "是"
    Currency nonDiscountable;  // N: lines with "否" (a line with any other flag is in neither)
    Currency deposit;          // the group's 押金
    QString roundingMode;      // 计算精度

    // ---- The operator's choices ----------------------------------------------------------------
    Currency rate = 10;  // member or overall rate, tenths
    Currency writeOff;   // 抹零
    Tender tender = Tender::Cash;
    Currency balance;        // the card's 储值金额 (card tender)
    Currency cash;           // cash handed over (cash tender)
    bool suspended = false;  // 挂单
    bool free = false;       // 免单
    // A stored 应收 (a suspended bill's) shown as the due, rounded, until the first
    // recalculation clears it.
    std::optional<Currency> storedDue;

    // Adds a line's amount to D or N by its flag.
    void addLine(Currency amount, const QString& discountFlag);

    Currency total() const { return discountable + nonDiscountable; }
    // D × (10 − rate) / 10.
    Currency discount() const;
    // total − discount − write-off, rounded by RoundDue.
    Currency due() const;
    // 实收金额: due − deposit; 0 while the bill is suspended or free.
    Currency toCollect() const;
    // The amount offered in the cash field: 实收, 0 when negative.
    Currency suggestedCash() const;
    // What the card pays: 实收 (0 when negative), at most the balance; 0 when suspended or free.
    Currency cardPayment() const;
    // What the tender pays: the cash handed over or the card payment.
    Currency payment() const {
        return tender == Tender::Card ? cardPayment() : (suspended || free ? Currency() : cash);
    }
    // payment − 实收 (negative: still missing); 0 when suspended or free.
    Currency change() const;
    // The card's balance and the deposit cover the amount due.
    bool cardCovers() const { return due() <= balance + deposit; }
    // Why the settle must stop, or None. A suspended or free bill moves no money and is never
    // refused for it.
    Refusal refusal() const;

    // The money columns of the 消费主表 row (a nullopt column stays null).
    struct Row {
        QString kind;                         // 类型
        Currency received;                    // 实收: due when paid, 0 when free or suspended
        std::optional<Currency> cashTakings;  // 现金收取
        std::optional<Currency> cashHanded;   // 收现金
        std::optional<Currency> cardTakings;  // 会员卡收取
    };
    Row row() const;
};
