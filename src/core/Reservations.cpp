/*
 * Offers the slots of a day, finds the one a given time falls in, and writes a booking with its
 * customer data as one unit. The slots come either from a table or from two fixed texts, and both
 * list and index functions ask isNewMode(), so an index fits the list as long as mode and rows
 * stay the same between the calls. A booking stores the slot's text, which the duplicate check
 * compares exactly.
 */
#include "Reservations.h"

#include "MemberCards.h"

#include "Clock.h"
#include "Udm.h"
#include "WriteLocks.h"

#include <QComboBox>

namespace Reservations {

namespace {
bool isNewMode() { return ReservationSlotsFromTable(); }

struct SlotRow {
    QString text, start, end;
};

// The order of the rows is the order of the slot box, so currentSlotIndex() can return a row
// number as the box index. The raw times are kept beside the text because they are what gets
// compared.
QList<SlotRow> slotRows(TADOConnection& db) {
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select 时段名称, 开始时间, 结束时间 from 预定时间段 order by 编号"));
    q.Open();
    QList<SlotRow> rows;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString start = q.Fields(1).AsString();
        const QString end = q.Fields(2).AsString();
        rows.append({q.Fields(0).AsString() + u':' + start + u'-' + end, start, end});
    }
    return rows;
}

// The day is tested as a half-open range from midnight to the next midnight, so a stored date with
// a time part still counts for its day.
bool exists(TADOConnection& db, const Booking& b) {
    return db.Scalar(QStringLiteral("select count(*) from 预定信息 where 手牌号 = :手牌号 and 预定日期 >= :从 and "
                                    "预定日期 < :到 and 时间段 = :时间段"),
                     {{QStringLiteral("手牌号"), b.tag},
                      {QStringLiteral("从"), b.date.startOfDay()},
                      {QStringLiteral("到"), b.date.addDays(1).startOfDay()},
                      {QStringLiteral("时间段"), b.slot}})
               .toInt() > 0;
}
}  // namespace

QStringList slotTexts(TADOConnection& db) {
    if (!isNewMode()) return {QStringLiteral("午市时段：00:00-15:59"), QStringLiteral("晚市时段：16:00-23:59")};
    QStringList texts;
    for (const SlotRow& r : slotRows(db)) texts << r.text;
    return texts;
}

int currentSlotIndex(TADOConnection& db, const QDateTime& now) {
    // Zero-padded times sort as text in clock order, which the comparisons below rely on. A row
    // whose end sorts before its start can match no time.
    const QString time = now.toString(QString::fromLatin1(Clock::TimeFormat));
    if (!isNewMode()) return time >= QStringLiteral("16:00:00") ? 1 : 0;
    const QList<SlotRow> rows = slotRows(db);
    int found = 0;
    for (int i = 0; i < rows.size(); ++i) {
        // A slot matches only after its start, up to and including its end; the last one wins.
        if (time > rows[i].start && time <= rows[i].end) found = i;
    }
    return found;
}

void fillSlotBox(QComboBox& box, TADOConnection& db, const QDateTime& now) {
    box.clear();
    box.addItems(slotTexts(db));
    box.setCurrentIndex(box.count() > 0 ? currentSlotIndex(db, now) : -1);
}

BookResult book(TADOConnection& db, const Booking& b, QString* newCustomerId) {
    if (newCustomerId) newCustomerId->clear();
    try {
        const bool booked = WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
            // Two workstations booking the same tag wait for each other here; the unique index on
            // (手牌号, 预定日期, 时间段) stands behind it.
            const QString lock = db.dialect().serialLock(QStringLiteral("预定信息"));
            if (!lock.isEmpty()) db.Scalar(lock);
            // Checked under the lock and before the first write, so a taken slot leaves no
            // customer row behind.
            if (exists(db, b)) return false;
            // A chosen customer who did not call falls through all three branches: that row stays
            // as it is.
            if (b.customerId.isEmpty() && b.fromCall) {
                const QString id =
                    MemberCards::insertCustomer(db, {b.name, b.phone, b.address, b.district, b.position});
                if (newCustomerId) *newCustomerId = id;
            } else if (b.customerId.isEmpty()) {
                db.Execute(QStringLiteral("insert into 会员卡表 (姓名, 联系电话) values (:姓名, :电话)"),
                           {{QStringLiteral("姓名"), b.name}, {QStringLiteral("电话"), b.phone}});
            } else if (b.fromCall) {
                db.Execute(QStringLiteral("update 会员卡表 set 联系地址 = :地址 where id = :id"),
                           {{QStringLiteral("地址"), b.address}, {QStringLiteral("id"), b.customerId.toLongLong()}});
            }
            db.Execute(
                QStringLiteral("insert into 预定信息 (手牌号, 宾客姓名, 宾客电话, 人数, 预抵时间, 保留时间, 备注, "
                               "时间段, 预定日期) values (:手牌号, :姓名, :电话, :人数, :预抵, :保留, :备注, "
                               ":时间段, :日期)"),
                {{QStringLiteral("手牌号"), b.tag},
                 {QStringLiteral("姓名"), b.name},
                 {QStringLiteral("电话"), b.phone},
                 {QStringLiteral("人数"), b.guests},
                 {QStringLiteral("预抵"), b.arrival},
                 {QStringLiteral("保留"), b.holdUntil},
                 {QStringLiteral("备注"), b.note},
                 {QStringLiteral("时间段"), b.slot},
                 {QStringLiteral("日期"), b.date.startOfDay()}});
            tx.Commit();
            return true;
        });
        if (!booked) return BookResult::Taken;
    } catch (const DbError&) {
        // The customer row went with the rollback, so its id must not reach the caller.
        if (newCustomerId) newCustomerId->clear();
        // The unique index refused a reservation written meanwhile: the same answer as the check.
        if (exists(db, b)) return BookResult::Taken;
        throw;
    }
    return BookResult::Booked;
}

}  // namespace Reservations
