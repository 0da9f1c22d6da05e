#pragma once
// The shift hand-over's rule: what the current shift took by tender (every row of the money
// ledger 消费主表 not yet handed over), what the previous hand-over carried over, and the
// confirmation that records the hand-over and marks exactly the rows it counted.
#include "Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

class TADOConnection;

namespace ShiftHandOver {

// The period start of the very first shift.
inline constexpr const char* FirstShiftStart = "2000-01-01 01:00:00";

// The sums of the open rows, each a Currency sum of the counted rows.
struct Sums {
    Currency cash;        // 现金收入: 现金收取 + 押金
    Currency onAccount;   // 挂帐金额: 应收 − 押金 of the rows whose 类型 contains "挂单"
    Currency card;        // 储值卡收入: 会员卡收取
    Currency voucher;     // 代金卷收入: 代金卷收取
    Currency credit;      // 信用卡收入: 信用卡收取
    QVector<qint64> ids;  // the rows counted
    // 营业款总额: cash + vouchers + credit card (card takings and bills on account stay out).
    Currency takings() const { return cash + voucher + credit; }
    bool sameAmounts(const Sums& o) const {
        return cash == o.cash && onAccount == o.onAccount && card == o.card && voucher == o.voucher &&
               credit == o.credit;
    }
};

// What the window shows at its showing.
struct Snapshot {
    QString periodStart;  // the latest hand-over's 交班时间, or FirstShiftStart
    Currency carried;     // 前班结余: the latest hand-over's 交接金额, or 0
    Sums sums;
    // The period text: start, " 至 " and the end.
    QString period(const QDateTime& end) const;
};

// 交接金额 = 前班结余 + 营业款总额 + 下放营业款 − 上交营业款.
Currency HandedOn(Currency carried, Currency takings, Currency handedUp, Currency handedDown);

// Reads the latest hand-over and sums the open rows. Throws DbError.
Snapshot Take(TADOConnection& db);

// One confirmed hand-over as the window shows it.
struct Confirmation {
    Snapshot shown;
    QString period;       // 当班时间 as shown
    QDateTime shownAt;    // 交班时间: when the window was shown
    QDate day;            // 交班日期
    Currency handedUp;    // 上交营业款
    Currency handedDown;  // 下放营业款
    QString handler;      // 交接员工
};

enum class Outcome { Recorded, Changed };

// In one transaction under the hand-over lock: recounts the open rows with each row locked
// (every writer of a row's amounts or 交班完毕 takes that row's lock before it writes, so a row is
// counted here with the amounts it keeps, or written after the marking and left open); when the
// carried balance, the period start or any sum differs from what was shown, rolls back and
// answers Changed. Otherwise inserts the record and marks exactly the counted rows as handed
// over. Contention with another workstation is retried once. Throws DbError.
Outcome Confirm(TADOConnection& db, const Confirmation& c);

}  // namespace ShiftHandOver
