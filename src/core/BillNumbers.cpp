#include "BillNumbers.h"

#include "Clock.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr qint64 DayCapacity = 9999;  // four-digit counter

// The counter of `serial` when it belongs to `day` (its first eight characters), else 0.
// A serial of the day whose counter is not four digits is a damaged row: refuse rather than
// number around it.
qint64 counterOfDay(const QString& serial, const QString& day) {
    if (serial.left(8) != day) return 0;
    bool ok = false;
    const qint64 n = serial.mid(8).toLongLong(&ok);
    if (!ok || serial.size() != 12 || n < 0) throw DbError(QStringLiteral("流水号格式错误：") + serial);
    return n;
}

}  // namespace

BillNumbersExhausted::BillNumbersExhausted(const QString& day)
    : DbError(QStringLiteral("今日（%1）的流水号已用完，每天最多%2张单据，无法再生成新的流水号")
                  .arg(day)
                  .arg(DayCapacity)) {}

BillNumbers NextBillNumbers(TADOConnection& conn, BillKind kind) {
    if (!conn.InTransaction()) throw std::logic_error("NextBillNumbers needs the caller's transaction");
    const QString lock = conn.dialect().serialLock(QStringLiteral("消费主表.流水号"));
    if (!lock.isEmpty()) conn.Execute(lock);

    const QDate today = Clock::today();
    const QString day = Clock::dateText(today).remove(u'-');

    // One statement under the lock reads the three numbers: the largest serial the rule looks
    // at (today's settlements, or every row); the largest serial numbered today, since rows
    // numbered today but dated otherwise (an order moved to another day, a clock set ahead and
    // back) still hold their serials and none is handed out again; the largest running number.
    auto numbersSql = [](const QString& largest) {
        return QStringLiteral("SELECT ") + largest +
               QStringLiteral(
                   " AS 最大, (SELECT MAX(流水号) FROM 消费主表 WHERE 流水号 >= :最小 AND 流水号 <= :最大) AS "
                   "今日最大, (SELECT COALESCE(MAX(总流水号), 0) FROM 消费主表) AS 总最大");
    };
    static const QString dineInSql = numbersSql(
        QStringLiteral("(SELECT MAX(流水号) FROM 消费主表 WHERE 流水号 <> '' AND 结帐日期 >= :从 AND 结帐日期 < :到)"));
    static const QString otherSql = numbersSql(QStringLiteral("(SELECT MAX(流水号) FROM 消费主表 WHERE 流水号 <> '')"));
    TADOQuery q(&conn);
    q.setSQL(kind == BillKind::DineIn ? dineInSql : otherSql);
    if (kind == BillKind::DineIn) {
        q.ParamByName(QStringLiteral("从")) = today;
        q.ParamByName(QStringLiteral("到")) = today.addDays(1);
    }
    q.ParamByName(QStringLiteral("最小")) = day + QStringLiteral("0000");
    q.ParamByName(QStringLiteral("最大")) = day + QStringLiteral("9999");
    q.Open();
    const qint64 counter =
        std::max(counterOfDay(q.valueAt(0, 0).toString(), day), counterOfDay(q.valueAt(0, 1).toString(), day));
    const qint64 running = q.valueAt(0, 2).toLongLong();

    if (counter >= DayCapacity) throw BillNumbersExhausted(today.toString(QLatin1String(Clock::DateFormat)));

    BillNumbers out;
    out.serial = day + QStringLiteral("%1").arg(counter + 1, 4, 10, QLatin1Char('0'));
    out.running = running + 1;
    return out;
}

DocumentNumber NextDocumentNumber(TADOConnection& conn, DocumentSeries series) {
    const bool breakage = series == DocumentSeries::Breakage;
    const QString table = breakage ? QStringLiteral("报损主表") : QStringLiteral("采购进货主表");
    if (conn.InTransaction()) {
        const QString lock = conn.dialect().serialLock(table + QStringLiteral(".货单编号"));
        if (!lock.isEmpty()) conn.Execute(lock);
    }
    const QDate today = Clock::today();
    const QString day = today.toString(QStringLiteral("yyyyMMdd"));
    const QString nextDay = today.addDays(1).toString(QStringLiteral("yyyyMMdd"));

    // Every auxiliary number of today (a few dozen rows): their counters compare as numbers, so
    // today's 100th document follows its 99th although "…100" sorts before "…99" as text.
    TADOQuery q(&conn);
    q.setSQL(QStringLiteral("select 货单辅助编号 from ") + table +
             QStringLiteral(" where 货单辅助编号 >= :今天 and 货单辅助编号 < :明天") +
             (series == DocumentSeries::Return ? QStringLiteral(" and 单据类型 = '退货'") : QString()));
    q.ParamByName(QStringLiteral("今天")) = day;
    q.ParamByName(QStringLiteral("明天")) = nextDay;
    q.Open();
    qint64 largest = 0;
    for (int r = 0; r < q.RecordCount(); ++r) {
        const QString aux = q.valueAt(r, 0).toString();
        if (!aux.startsWith(day)) continue;
        bool ok = false;
        const qint64 n = aux.mid(day.size()).toLongLong(&ok);
        if (ok && n > largest) largest = n;  // a damaged number (not digits) is passed over
    }
    const QString prefix = series == DocumentSeries::Receipt  ? QStringLiteral("JH")
                           : series == DocumentSeries::Return ? QStringLiteral("TH")
                                                              : QStringLiteral("BS");
    DocumentNumber out;
    out.auxiliary = day + QStringLiteral("%1").arg(largest + 1, 2, 10, QLatin1Char('0'));
    out.number = prefix + out.auxiliary;
    return out;
}
