/*
 * Counts what the open shift took and records its hand-over. Both entry points go through take():
 * Take() reads the figures for showing, and Confirm() has record() read them again under locks,
 * compare them with the ones shown, insert one row into 交班管理 and mark the counted ids in 消费主表. The
 * recount, the insert and the marking share one transaction, so a failure leaves neither a record
 * without marks nor marks without a record. Each record also feeds the next shift, because take()
 * reads its 交班时间 and 交接金额 back as the new start and carried balance.
 */
#include "ShiftHandOver.h"

#include "Clock.h"
#include "Dataset.h"
#include "SalesQueries.h"
#include "WriteLocks.h"

namespace ShiftHandOver {

namespace {

// Ids marked per statement.
constexpr int kMarkChunk = 500;

// Binds each id as its own parameter, so a statement holds at most kMarkChunk of them. With 1200
// ids the loop runs three times, for 500, 500 and 200 ids, and the names start again at i0 each
// time. With no ids no statement is sent, which also avoids an empty `in ()`. The caller must hold
// the transaction, since the chunks commit nothing themselves.
void markHandedOver(TADOConnection& db, const QVector<qint64>& ids) {
    for (int start = 0; start < ids.size(); start += kMarkChunk) {
        QStringList names;
        QVariantHash params;
        for (int i = start; i < std::min<int>(ids.size(), start + kMarkChunk); ++i) {
            const QString name = QStringLiteral("i%1").arg(i - start);
            names << u':' + name;
            params.insert(name, ids[i]);
        }
        db.Execute(QStringLiteral("update 消费主表 set 交班完毕 = '是' where id in (%1)").arg(names.join(u',')),
                   params);
    }
}

}  // namespace

QString Snapshot::period(const QDateTime& end) const {
    return periodStart + QStringLiteral(" 至 ") + end.toString(QString::fromLatin1(Clock::DateTimeFormat));
}

// With 200 carried, takings of 1500, 1000 handed up and 100 handed down, 200 + 1500 + 100 - 1000
// leaves 800 for the next shift.
Currency HandedOn(Currency carried, Currency takings, Currency handedUp, Currency handedDown) {
    return carried + takings + handedDown - handedUp;
}

namespace {

// The latest hand-over and the open rows; `lock`: the rows counted are locked until the end of
// the caller's transaction, so every writer of their amounts or of 交班完毕 (a payment, the
// settlement of a suspended bill, a bill edit or delete) either went before and is counted, or
// waits and writes after the marking.
Snapshot take(TADOConnection& db, bool lock) {
    Snapshot s;
    TADOQuery latest(&db);
    // The highest 编号 is taken as the latest hand-over; no time is compared.
    latest.setSQL(QStringLiteral("select 交班时间, 交接金额 from 交班管理 order by 编号 desc") + db.dialect().limit(1));
    latest.Open();
    if (latest.IsEmpty()) {
        s.periodStart = QString::fromLatin1(FirstShiftStart);
    } else {
        s.periodStart = latest.FieldByName(QStringLiteral("交班时间")).AsString();
        s.carried = latest.FieldByName(QStringLiteral("交接金额")).AsCurrency();
    }
    TADOQuery rows;
    SalesQueries::Statement counted = SalesQueries::shiftRows();
    // The lock clause is added to the same statement that Take() runs, so the shown and the
    // confirmed figures come from one definition of an open row.
    if (lock) counted.sql += db.dialect().forUpdate();
    SalesQueries::open(rows, db, counted);
    const QString suspended = QStringLiteral("挂单");
    // The columns found once; each reads the current row.
    const TField deposit = rows.FieldByName(QStringLiteral("押金")),
                 cash = rows.FieldByName(QStringLiteral("现金收取")),
                 card = rows.FieldByName(QStringLiteral("会员卡收取")),
                 voucher = rows.FieldByName(QStringLiteral("代金卷收取")),
                 credit = rows.FieldByName(QStringLiteral("信用卡收取")),
                 kind = rows.FieldByName(QStringLiteral("类型")), due = rows.FieldByName(QStringLiteral("应收")),
                 id = rows.FieldByName(QStringLiteral("id"));
    s.sums.ids.reserve(rows.RecordCount());
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // The deposit counts as cash already received, so it is taken off the amount on account. A
        // suspended bill with 应收 100, 押金 30 and no other payment adds 30 to cash and 70 to
        // onAccount.
        const Currency held = deposit.AsCurrency();
        s.sums.cash += cash.AsCurrency() + held;
        s.sums.card += card.AsCurrency();
        s.sums.voucher += voucher.AsCurrency();
        s.sums.credit += credit.AsCurrency();
        if (kind.AsString().contains(suspended)) s.sums.onAccount += due.AsCurrency() - held;
        s.sums.ids << id.AsLargeInt();
    }
    return s;
}

// Everything is read inside the lambda, so a repeated attempt starts from fresh figures.
Outcome record(TADOConnection& db, const Confirmation& c) {
    return WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
        // Hand-overs wait for each other; then the open rows, counted and marked under their
        // row locks.
        const QString lock = db.dialect().serialLock(QStringLiteral("交班管理"));
        // An empty text means the dialect has no such statement to run. The lock has to come
        // before take(), which reads the latest hand-over that a competing confirmation would
        // replace.
        if (!lock.isEmpty()) db.Execute(lock);
        const Snapshot now = take(db, true);
        // A changed start or balance shows that another hand-over came in between, and a changed
        // sum that bills moved. The ids are not compared: rows that differ but give equal sums
        // still pass, and the ids marked below are those of this recount, not the shown ones. This
        // return leaves without Commit().
        if (now.periodStart != c.shown.periodStart || now.carried != c.shown.carried ||
            !now.sums.sameAmounts(c.shown.sums))
            return Outcome::Changed;
        const Sums& s = now.sums;
        auto v = [](Currency x) { return QVariant::fromValue(x); };
        // The period text and 交班时间 come from the confirmation, so the record carries the time the
        // window showed and not the moment of the insert. That time becomes the next shift's
        // periodStart.
        db.Execute(
            QStringLiteral(
                "insert into 交班管理 (当班时间, 前班结余, 现金收入, 挂帐金额, 储值卡收入, 代金卷收入, 信用卡收入, "
                "营业款总额, 上交营业款, 下放营业款, 交接金额, 交接员工, 交班时间, 交班日期) values (:当班时间, "
                ":前班结余, :现金收入, :挂帐金额, :储值卡收入, :代金卷收入, :信用卡收入, :营业款总额, :上交营业款, "
                ":下放营业款, :交接金额, :交接员工, :交班时间, :交班日期)"),
            {{QStringLiteral("当班时间"), c.period},
             {QStringLiteral("前班结余"), v(now.carried)},
             {QStringLiteral("现金收入"), v(s.cash)},
             {QStringLiteral("挂帐金额"), v(s.onAccount)},
             {QStringLiteral("储值卡收入"), v(s.card)},
             {QStringLiteral("代金卷收入"), v(s.voucher)},
             {QStringLiteral("信用卡收入"), v(s.credit)},
             {QStringLiteral("营业款总额"), v(s.takings())},
             {QStringLiteral("上交营业款"), v(c.handedUp)},
             {QStringLiteral("下放营业款"), v(c.handedDown)},
             {QStringLiteral("交接金额"), v(HandedOn(now.carried, s.takings(), c.handedUp, c.handedDown))},
             {QStringLiteral("交接员工"), c.handler},
             {QStringLiteral("交班时间"), c.shownAt},
             {QStringLiteral("交班日期"), c.day}});
        markHandedOver(db, s.ids);
        tx.Commit();
        return Outcome::Recorded;
    });
}

}  // namespace

// Adds no lock clause, so the figures may be out of date by the time they are confirmed; Confirm()
// therefore counts again.
Snapshot Take(TADOConnection& db) { return take(db, false); }

Outcome Confirm(TADOConnection& db, const Confirmation& c) { return record(db, c); }

}  // namespace ShiftHandOver
