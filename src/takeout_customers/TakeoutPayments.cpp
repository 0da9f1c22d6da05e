/*
 * Settles, lists and deletes stored takeout orders. Payments take a shared lock first, then update
 * 消费主表 only where the order is still unpaid and its 应收 equals the amount the user saw, so the
 * affected rows decide the outcome. Single payments go through inTransaction, which commits only
 * on Paid; the batch locks its orders, compares amounts in memory and reports what it left out.
 * Deletion copies the header and lines into log tables before removing them.
 */
#include "TakeoutPayments.h"

#include "Clock.h"
#include "MemberCards.h"
#include "WriteLocks.h"

#include <QSet>
#include <QSqlField>
#include <QSqlRecord>

namespace {

// Keeps the amount a Currency inside the QVariant, with no detour through double or text on the
// way to a parameter.
QVariant money(Currency c) { return QVariant::fromValue(c); }

// Payers of takeout orders (single and batch) wait for each other, so the batch's view of the
// unpaid orders holds until it commits.
void lockPayments(TADOConnection& db) {
    // The dialect supplies the locking statement; an empty one means there is nothing to run. The
    // name is shared by single and batch payments, so changing it in one place only would stop
    // them waiting for each other.
    const QString lock = db.dialect().serialLock(QStringLiteral("消费主表.外卖收款"));
    if (!lock.isEmpty()) db.Execute(lock);
}

// Runs `work` in a transaction; a result other than Paid rolls back. The order's row is held
// by its update before the card is charged (a hand-over counting it waits, or has marked it and
// the payment opens it again with 交班完毕 "否"). Run once more when the server gave it up for
// contention.
template <class F>
TakeoutPayResult inTransaction(TADOConnection& db, F work) {
    return WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
        // Taken before any order row is touched, so payers queue here and not halfway through
        // their updates.
        lockPayments(db);
        const TakeoutPayResult r = work();
        if (r == TakeoutPayResult::Paid) tx.Commit();
        return r;
    });
}

// The update of one shown, unpaid order; one row or nothing.
const QString kWhereShown = QStringLiteral(" where 流水号 = :流水号 and 交款完毕 = :未付 and 应收 = :应收");

// The columns of `source` that `log` has too, in the source's order.
QStringList sharedColumns(TADOConnection& db, const QString& source, const QString& log) {
    // The column lists come from the live tables, so a column added to only one of them is left
    // out of the copy rather than breaking the insert.
    const QSqlRecord from = db.database().record(source);
    const QSqlRecord to = db.database().record(log);
    QStringList columns;
    for (int i = 0; i < from.count(); ++i)
        if (to.indexOf(from.fieldName(i)) >= 0) columns << from.fieldName(i);
    // With no shared column the insert's column list would start with a comma, so this stops
    // before any SQL is built.
    if (columns.isEmpty()) throw DbError(QStringLiteral("无法读取表 ") + source + QStringLiteral(" 的字段"));
    return columns;
}

}  // namespace

QString TakeoutListSql() {
    // The prefix match takes in unpaid (外卖未收), settled (外卖结账) and on-account (外卖挂单) orders alike.
    // The upper bound is exclusive, so :到 must be the day after the last one wanted.
    return QStringLiteral(
        "select id, 流水号, 结帐日期, 会员姓名, 客户单位, 电话, 地址, 送餐时间, 消费金额, 优惠, 抹零, 应收, 现金收取, "
        "代金卷收取, 信用卡收取, 会员卡收取, 交款完毕 from 消费主表 where 手牌号 is null and 类型 like '外卖%' and "
        "结帐日期 >= :从 and 结帐日期 < :到 order by id");
}

QString TakeoutLinesSql() {
    return QStringLiteral("select 消费项目, 单价, 消费数量, 金额 from 消费详细 where 流水号 = :流水号 order by id");
}

TakeoutPayResult PayTakeoutOrder(TADOConnection& db, const QString& orderNo, Currency shownDue,
                                 const TakeoutTenders& t) {
    return inTransaction(db, [&] {
        const QVariantHash params{
            {QStringLiteral("流水号"), orderNo},       {QStringLiteral("未付"), false},
            {QStringLiteral("应收"), money(shownDue)}, {QStringLiteral("付"), true},
            {QStringLiteral("现金"), money(t.cash)},   {QStringLiteral("代金卷"), money(t.voucher)},
            {QStringLiteral("储值"), money(t.stored)}, {QStringLiteral("信用卡"), money(t.card)},
            {QStringLiteral("支票"), money(t.cheque)}};
        // Testing and marking the order are one statement, so no other payment can slip in
        // between. If the list showed 应收 50 and the order has since become 60, no row matches and
        // the result is Changed.
        if (db.Execute(
                QStringLiteral("update 消费主表 set 类型 = '外卖结账', 交款完毕 = :付, 实收 = 应收, 现金收取 = :现金, "
                               "代金卷收取 = :代金卷, 会员卡收取 = :储值, 信用卡收取 = :信用卡, 支票支付 = :支票, "
                               "交班完毕 = '否'") +
                    kWhereShown,
                params) != 1)
            return TakeoutPayResult::Changed;
        if (t.stored > Currency()) {
            // The card is found through the order's 客户自动编号. An order without a customer, or a
            // customer without a card number, ends up with empty text here.
            const QString cardNo =
                db.Scalar(
                      QStringLiteral("select 卡号 from 会员卡表 where id = (select 客户自动编号 from 消费主表 where "
                                     "流水号 = :流水号)"),
                      {{QStringLiteral("流水号"), orderNo}})
                    .toString();
            // The empty check comes first, so payFromBalance is never called without a card
            // number. Returning CardShort skips the commit, which also undoes the update above and
            // leaves the order unpaid.
            if (cardNo.trimmed().isEmpty() || !MemberCards::payFromBalance(db, cardNo, t.stored))
                return TakeoutPayResult::CardShort;
            // Written only once the charge has succeeded, so 会员卡号 names the card that actually
            // paid.
            db.Execute(QStringLiteral("update 消费主表 set 会员卡号 = :卡号 where 流水号 = :流水号"),
                       {{QStringLiteral("卡号"), cardNo}, {QStringLiteral("流水号"), orderNo}});
        }
        return TakeoutPayResult::Paid;
    });
}

TakeoutPayResult PutTakeoutOrderOnAccount(TADOConnection& db, const QString& orderNo, Currency shownDue) {
    return inTransaction(db, [&] {
        // 应收 keeps its amount while 实收 becomes 0, so the difference shows what is owed. 交款完毕 is
        // set all the same, which makes later payment attempts return Changed.
        const int n =
            db.Execute(QStringLiteral("update 消费主表 set 类型 = '外卖挂单', 交款完毕 = :付, 实收 = 0, 现金收取 = 0, "
                                      "会员卡收取 = 0, 代金卷收取 = 0, 信用卡收取 = 0, 交班完毕 = '否'") +
                           kWhereShown,
                       {{QStringLiteral("流水号"), orderNo},
                        {QStringLiteral("未付"), false},
                        {QStringLiteral("应收"), money(shownDue)},
                        {QStringLiteral("付"), true}});
        return n == 1 ? TakeoutPayResult::Paid : TakeoutPayResult::Changed;
    });
}

QStringList PayTakeoutBatch(TADOConnection& db, const QList<BatchOrder>& orders) {
    QHash<QString, Currency> shown;
    QStringList wanted;
    for (const BatchOrder& o : orders) {
        // An order listed twice is wanted once, but the later amount wins: A at 20 followed by A
        // at 25 is checked against 25.
        if (!shown.contains(o.orderNo)) wanted << o.orderNo;
        shown.insert(o.orderNo, o.due);
    }
    QSet<QString> paid;
    const SqlDialect& d = db.dialect();
    WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
        // The work may run a second time after contention, so results of the abandoned run must be
        // dropped.
        paid.clear();
        {
            lockPayments(db);
            // The orders still unpaid with the 应收 shown, locked (the order editor replacing one
            // waits), then those paid in one update, each statement once whatever the number of
            // orders; the update stays conditional.
            const QList<qint64> held = WriteLocks::LockBills(
                db,
                QStringLiteral("交款完毕 = :未付 and ") + d.textIn(QStringLiteral("流水号"), QStringLiteral("单号")),
                {{QStringLiteral("未付"), false}, {QStringLiteral("单号"), SqlDialect::textListValue(wanted)}});
            // Amounts are read after the lock, by the ids actually held, so the 应收 compared below
            // cannot change before the update.
            TADOQuery q(&db);
            q.setSQL(QStringLiteral("select 流水号, 应收 from 消费主表 where ") +
                     d.idIn(QStringLiteral("id"), QStringLiteral("ids")));
            q.ParamByName(QStringLiteral("ids")) = SqlDialect::idListValue(held);
            q.Open();
            QStringList matching;
            for (q.First(); !q.Eof(); q.Next()) {
                const QString no = q.FieldByName(QStringLiteral("流水号")).AsString();
                // An order whose amount differs is simply not collected; it stays unpaid and is
                // reported as skipped, without stopping the others.
                if (q.FieldByName(QStringLiteral("应收")).AsCurrency() == shown.value(no)) matching << no;
            }
            // When nothing matches, the update is left out and the transaction still commits.
            if (!matching.isEmpty())
                db.Execute(QStringLiteral(
                               "update 消费主表 set 类型 = '外卖结账', 交款完毕 = :付, 实收 = 应收, 现金收取 = 应收, "
                               "交班完毕 = '否' where 交款完毕 = :未付 and ") +
                               d.textIn(QStringLiteral("流水号"), QStringLiteral("单号")),
                           {{QStringLiteral("未付"), false},
                            {QStringLiteral("付"), true},
                            {QStringLiteral("单号"), SqlDialect::textListValue(matching)}});
            for (const QString& no : matching) paid.insert(no);
            tx.Commit();
        }
    });
    QStringList skipped;
    // Walking `wanted` keeps the caller's order and also catches orders that were already paid or
    // no longer exist, since neither got into `paid`.
    for (const QString& no : wanted)
        if (!paid.contains(no)) skipped << no;
    return skipped;
}

bool DeleteTakeoutOrder(TADOConnection& db, const QString& orderNo) {
    // Header and lines have separate logs, so each pair of tables gets its own column list.
    const QString master = sharedColumns(db, QStringLiteral("消费主表"), QStringLiteral("订单删除主表")).join(u',');
    const QString lines = sharedColumns(db, QStringLiteral("消费详细"), QStringLiteral("订单删除明细表")).join(u',');
    return WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
        // The condition names only the 流水号, so a paid order is deleted too. The id returned by the
        // lock becomes 删除编号.
        const QList<qint64> held =
            WriteLocks::LockBills(db, QStringLiteral("流水号 = :流水号"), {{QStringLiteral("流水号"), orderNo}});
        if (held.isEmpty()) return false;
        // Both inserts use these same values, so the logged header and its lines carry one 删除编号
        // and one 删除时间 and can be matched up later.
        const QVariantHash params{{QStringLiteral("流水号"), orderNo},
                                  {QStringLiteral("编号"), held.first()},
                                  {QStringLiteral("时间"), Clock::nowText()}};
        // Typed, so the server knows what the bound values are in the select list.
        const QString stamp =
            QStringLiteral("cast(:编号 as %1), cast(:时间 as %2)")
                .arg(db.dialect().columnType(ColumnKind::Integer), db.dialect().columnType(ColumnKind::Text));
        // %1 fills both the target and the select list, keeping columns aligned; the two casts in
        // %2 supply 删除编号 and 删除时间 in that order. The copies must run before the deletes, which
        // remove their source rows.
        db.Execute(QStringLiteral("insert into 订单删除主表 (%1, 删除编号, 删除时间) select %1, %2 from 消费主表 "
                                  "where 流水号 = :流水号")
                       .arg(master, stamp),
                   params);
        db.Execute(QStringLiteral("insert into 订单删除明细表 (%1, 删除编号, 删除时间) select %1, %2 from 消费详细 "
                                  "where 流水号 = :流水号")
                       .arg(lines, stamp),
                   params);
        db.Execute(QStringLiteral("delete from 消费详细 where 流水号 = :流水号"),
                   {{QStringLiteral("流水号"), orderNo}});
        db.Execute(QStringLiteral("delete from 消费主表 where 流水号 = :流水号"),
                   {{QStringLiteral("流水号"), orderNo}});
        tx.Commit();
        return true;
    });
}
