#include "TableOperations.h"

#include "Dialogs.h"
#include "FloorRefresh.h"
#include "WriteLocks.h"

#include <QHash>
#include <QSet>

namespace TableOperations {

namespace {

// Runs `body` as one write (WriteLocks::Transact): committed on Done, rolled back otherwise.
template <class Body>
Result inTransaction(TADOConnection& db, Body body) {
    return WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
        const Result r = body();
        if (r == Result::Done) tx.Commit();
        return r;
    });
}

}  // namespace

Result MergeBills(TADOConnection& db, const QStringList& bills, const QString& target) {
    if (bills.size() < 2 || !bills.contains(target)) return Result::Refused;
    // A bill named twice is regrouped by its first mention and found gone by the second.
    QStringList others;
    for (const QString& g : bills)
        if (g != target) {
            if (others.contains(g)) return Result::Stale;
            others << g;
        }
    return inTransaction(db, [&] {
        const SqlDialect& d = db.dialect();
        const QVariantHash p{{QStringLiteral("目标"), target},
                             {QStringLiteral("占用"), TagStates::Busy},
                             {QStringLiteral("牌"), SqlDialect::textListValue(bills)}};
        const QString ofBills = d.textIn(QStringLiteral("主牌"), QStringLiteral("牌"));
        // Every bill's tags, taken in 手牌号 order (another workstation waits); a bill settled or
        // regrouped meanwhile has no occupied tag left. Then the bills' open lines, then tags and
        // lines re-pointed, one statement each whatever the number of bills.
        QSet<QString> found;
        for (const WriteLocks::TagRow& t : WriteLocks::LockTags(db, {}, bills))
            if (t.state == TagStates::Busy) found.insert(t.mainTag);
        for (const QString& g : bills)
            if (!found.contains(g)) return Result::Stale;
        WriteLocks::LockLines(db, ofBills, p);
        db.Execute(QStringLiteral("update 手牌表 set 主牌 = :目标 where 使用状态 = :占用 and ") + ofBills, p);
        db.Execute(QStringLiteral("update 店内消费记录 set 主牌 = :目标 where ") + ofBills, p);
        return Result::Done;
    });
}

Result SplitTags(TADOConnection& db, const QList<QPair<QString, QString>>& tagsAndMainTags) {
    // A tag named twice is split by its first mention and found changed by the second; a main
    // tag cannot be split from itself.
    QList<QVariantList> pairs;
    QSet<QString> tags;
    for (const auto& [tag, mainTag] : tagsAndMainTags) {
        if (tag == mainTag || tags.contains(tag)) return Result::Stale;
        tags.insert(tag);
        pairs << QVariantList{tag, mainTag};
    }
    return inTransaction(db, [&] {
        if (pairs.isEmpty()) return Result::Done;
        const SqlDialect& d = db.dialect();
        const QString shown = d.rowsOf(QStringLiteral("拆"), {QStringLiteral("t"), QStringLiteral("g")});
        const QVariantHash p{{QStringLiteral("占用"), TagStates::Busy},
                             {QStringLiteral("拆"), SqlDialect::rowsValue(pairs)}};
        const QString asShown =
            QStringLiteral("exists (select 1 from %1 s where s.t = %2.手牌号 and s.g = %2.主牌)").arg(shown);
        // Each tag must still be occupied under the main tag shown: the tags taken (another
        // workstation waits), then tags and their open lines re-pointed in one statement each.
        const QList<WriteLocks::TagRow> rows = WriteLocks::LockTags(db, QStringList(tags.cbegin(), tags.cend()), {});
        for (const auto& [tag, mainTag] : tagsAndMainTags) {
            const WriteLocks::TagRow* r = WriteLocks::Find(rows, tag);
            if (!r || r->state != TagStates::Busy || r->mainTag != mainTag) return Result::Stale;
        }
        WriteLocks::LockLines(db, asShown.arg(QStringLiteral("店内消费记录")), p);
        db.Execute(QStringLiteral("update 手牌表 set 主牌 = 手牌号 where 使用状态 = :占用 and ") +
                       asShown.arg(QStringLiteral("手牌表")),
                   p);
        db.Execute(QStringLiteral("update 店内消费记录 set 主牌 = 手牌号 where ") +
                       asShown.arg(QStringLiteral("店内消费记录")),
                   p);
        return Result::Done;
    });
}

Result LeaveUnpaid(TADOConnection& db, const QString& tag, const QString& partner, const QString& mainTag) {
    if (tag == partner || partner.isEmpty()) return Result::Refused;
    return inTransaction(db, [&] {
        const QVariantHash p{{QStringLiteral("走"), tag},
                             {QStringLiteral("伙伴"), partner},
                             {QStringLiteral("主牌"), mainTag},
                             {QStringLiteral("占用"), TagStates::Busy},
                             {QStringLiteral("空闲"), TagStates::Free}};
        // The group's tags in 手牌号 order, then the lines that move; both tags must still be
        // occupied under the main tag shown.
        const QList<WriteLocks::TagRow> rows = WriteLocks::LockTags(db, {tag, partner}, {mainTag});
        for (const QString& t : {tag, partner}) {
            const WriteLocks::TagRow* r = WriteLocks::Find(rows, t);
            if (!r || r->mainTag != mainTag || r->state != TagStates::Busy) return Result::Stale;
        }
        WriteLocks::LockLines(db, QStringLiteral("手牌号 = :走 or 主牌 = :走"), p);
        // The leaving tag is freed, its deposit going to the partner.
        db.Execute(QStringLiteral("update 手牌表 set 押金 = coalesce(押金, 0) + (select coalesce(sum(押金), 0) "
                                  "from 手牌表 where 手牌号 = :走) where 手牌号 = :伙伴"),
                   p);
        db.Execute(QStringLiteral("update 手牌表 set 使用状态 = :空闲, 主牌 = '', 人数 = 0, 进店时间 = null, 押金 = 0 "
                                  "where 手牌号 = :走"),
                   p);
        if (tag == mainTag) db.Execute(QStringLiteral("update 手牌表 set 主牌 = :伙伴 where 主牌 = :走"), p);
        db.Execute(QStringLiteral("update 店内消费记录 set 手牌号 = :伙伴 where 手牌号 = :走"), p);
        if (tag == mainTag) db.Execute(QStringLiteral("update 店内消费记录 set 主牌 = :伙伴 where 主牌 = :走"), p);
        return Result::Done;
    });
}

Result ChangeTagState(TADOConnection& db, const QString& tag, const QString& state) {
    return inTransaction(db, [&] {
        WriteLocks::LockTags(db, {tag}, {});
        return db.Execute(QStringLiteral("update 手牌表 set 使用状态 = :状态 where 手牌号 = :手牌号 and "
                                         "coalesce(使用状态, '') <> :占用"),
                          {{QStringLiteral("状态"), state},
                           {QStringLiteral("手牌号"), tag},
                           {QStringLiteral("占用"), TagStates::Busy}}) == 1
                   ? Result::Done
                   : Result::Refused;
    });
}

Result AddDeposit(TADOConnection& db, const QString& tag, Currency amount) {
    return inTransaction(db, [&] {
        const QVariantHash p{{QStringLiteral("额"), QVariant::fromValue(amount)},
                             {QStringLiteral("手牌号"), tag},
                             {QStringLiteral("占用"), TagStates::Busy}};
        WriteLocks::LockTags(db, {tag}, {});
        if (db.Execute(QStringLiteral("update 手牌表 set 押金 = coalesce(押金, 0) + :额 where 手牌号 = :手牌号 and "
                                      "使用状态 = :占用 and coalesce(押金, 0) + :额 >= 0"),
                       p) == 1)
            return Result::Done;
        const bool busy = db.Scalar(QStringLiteral("select count(*) from 手牌表 where 手牌号 = :手牌号 and "
                                                   "使用状态 = :占用"),
                                    p)
                              .toInt() > 0;
        return busy ? Result::Refused : Result::Stale;
    });
}

std::optional<Result> Run(const std::function<Result()>& operation) {
    try {
        return operation();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return std::nullopt;
    }
}

void SayStale() {
    Dialogs::information(QStringLiteral("当前手牌状态没有刷新，该手牌已经在其他地点更换了状态"));
    RefreshFloorAtCurrentSlot();
}

}  // namespace TableOperations
