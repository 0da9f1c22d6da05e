#include "TableOperations.h"

#include "Dialogs.h"
#include "FloorRefresh.h"

namespace TableOperations {

namespace {

// Runs `body` in a transaction: commits on Done, rolls back otherwise and on DbError.
template <class Body>
Result inTransaction(TADOConnection& db, Body body) {
    Result r = Result::Done;
    try {
        db.BeginTrans();
        r = body();
        if (r == Result::Done)
            db.CommitTrans();
        else
            db.RollbackTrans();
    } catch (const DbError&) {
        db.RollbackTrans();
        throw;
    }
    return r;
}

// ":名0, :名1, …" with the values added to `params`.
QString boundList(const QString& prefix, const QStringList& values, QVariantHash& params) {
    QStringList names;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = prefix + QString::number(i);
        names << u':' + name;
        params.insert(name, values[i]);
    }
    return names.join(QStringLiteral(", "));
}

}  // namespace

Result MergeBills(TADOConnection& db, const QStringList& bills, const QString& target) {
    if (bills.size() < 2 || !bills.contains(target)) return Result::Refused;
    return inTransaction(db, [&] {
        QVariantHash p{{QStringLiteral("目标"), target}, {QStringLiteral("占用"), TagStates::Busy}};
        // Each bill's occupied tags, taken (another workstation waits) and re-pointed, the
        // target's own first; a bill settled or regrouped meanwhile has none left.
        QStringList order{target};
        for (const QString& g : bills)
            if (g != target) order << g;
        for (const QString& g : order) {
            p.insert(QStringLiteral("主牌"), g);
            if (db.Execute(QStringLiteral("update 手牌表 set 主牌 = :目标 where 主牌 = :主牌 and 使用状态 = :占用"),
                           p) < 1)
                return Result::Stale;
        }
        const QString list = boundList(QStringLiteral("g"), bills, p);
        db.Execute(QStringLiteral("update 店内消费记录 set 主牌 = :目标 where 主牌 in (") + list + u')', p);
        return Result::Done;
    });
}

Result SplitTags(TADOConnection& db, const QList<QPair<QString, QString>>& tagsAndMainTags) {
    return inTransaction(db, [&] {
        for (const auto& [tag, mainTag] : tagsAndMainTags) {
            if (tag == mainTag) return Result::Stale;
            const QVariantHash p{{QStringLiteral("手牌号"), tag},
                                 {QStringLiteral("主牌"), mainTag},
                                 {QStringLiteral("占用"), TagStates::Busy}};
            if (db.Execute(
                    QStringLiteral("update 手牌表 set 主牌 = :手牌号 where 手牌号 = :手牌号 and 主牌 = :主牌 and "
                                   "使用状态 = :占用"),
                    p) != 1)
                return Result::Stale;
            db.Execute(QStringLiteral("update 店内消费记录 set 主牌 = :手牌号 where 手牌号 = :手牌号 and 主牌 = :主牌"),
                       p);
        }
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
        // The leaving tag is freed first (its row is then held), its deposit still on it.
        if (db.Execute(QStringLiteral("update 手牌表 set 使用状态 = :空闲, 主牌 = '', 人数 = 0, 进店时间 = null "
                                      "where 手牌号 = :走 and 主牌 = :主牌 and 使用状态 = :占用"),
                       p) != 1)
            return Result::Stale;
        if (db.Execute(QStringLiteral("update 手牌表 set 押金 = coalesce(押金, 0) + (select coalesce(sum(押金), 0) "
                                      "from 手牌表 where 手牌号 = :走) where 手牌号 = :伙伴 and 主牌 = :主牌 and "
                                      "使用状态 = :占用"),
                       p) != 1)
            return Result::Stale;
        db.Execute(QStringLiteral("update 手牌表 set 押金 = 0 where 手牌号 = :走"), p);
        db.Execute(QStringLiteral("update 店内消费记录 set 手牌号 = :伙伴 where 手牌号 = :走"), p);
        if (tag == mainTag) {
            db.Execute(QStringLiteral("update 店内消费记录 set 主牌 = :伙伴 where 主牌 = :走"), p);
            db.Execute(QStringLiteral("update 手牌表 set 主牌 = :伙伴 where 主牌 = :走"), p);
        }
        return Result::Done;
    });
}

Result ChangeTagState(TADOConnection& db, const QString& tag, const QString& state) {
    return inTransaction(db, [&] {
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
