#include "WriteLocks.h"

#include "Openers.h"
#include "TagStates.h"

#include <QSet>

namespace WriteLocks {

namespace {

// The tags named and the tags of the groups, as two lookups that each use their index (an "or"
// of the two would walk the whole table).
QString wantedTags(const SqlDialect& d) {
    return QStringLiteral("手牌号 in (select 手牌号 from 手牌表 where ") +
           d.textIn(QStringLiteral("手牌号"), QStringLiteral("牌")) +
           QStringLiteral(" union select 手牌号 from 手牌表 where ") +
           d.textIn(QStringLiteral("主牌"), QStringLiteral("组")) + u')';
}

void bind(TADOQuery& q, const QVariantHash& params) {
    for (auto it = params.begin(); it != params.end(); ++it)
        if (q.ParameterNames().contains(it.key())) q.ParamByName(it.key()) = it.value();
}

QList<qint64> lockIds(TADOConnection& db, const QString& table, const QString& where, const QVariantHash& params) {
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select id from ") + table + QStringLiteral(" where ") + where +
             QStringLiteral(" order by id") + db.dialect().forUpdate());
    bind(q, params);
    q.Open();
    QList<qint64> ids;
    for (q.First(); !q.Eof(); q.Next()) ids << q.Fields(0).AsLargeInt();
    return ids;
}

}  // namespace

QList<TagRow> LockTags(TADOConnection& db, const QStringList& tags, const QStringList& groups) {
    const SqlDialect& d = db.dialect();
    const QString where = QStringLiteral(" where ") + wantedTags(d) + QStringLiteral(" order by 手牌号");
    const QVariantHash p{{QStringLiteral("牌"), SqlDialect::textListValue(tags)},
                         {QStringLiteral("组"), SqlDialect::textListValue(groups)}};
    const bool locks = !d.forUpdate().isEmpty();
    QSet<QString> locked;
    // Each round locks what the tags and groups are now, then reads them again: a tag that took
    // one of the groups' main tags while the lock waited is seen only by a statement that starts
    // after the wait, and is locked by the next round.
    for (int round = 0; round < 3; ++round) {
        if (locks) {
            TADOQuery lock(&db);
            lock.setSQL(QStringLiteral("select 手牌号 from 手牌表") + where + d.forUpdate());
            bind(lock, p);
            lock.Open();
            for (lock.First(); !lock.Eof(); lock.Next()) locked.insert(lock.Fields(0).AsString());
        }
        TADOQuery q(&db);
        q.setSQL(QStringLiteral("select 手牌号, 使用状态, 主牌, 进店时间, 押金 from 手牌表") + where);
        bind(q, p);
        q.Open();
        QList<TagRow> rows;
        bool allLocked = true;
        for (q.First(); !q.Eof(); q.Next()) {
            TagRow r{q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString(),
                     q.Fields(4).AsCurrency()};
            if (locks && !locked.contains(r.tag)) allLocked = false;
            rows << r;
        }
        if (allLocked) return rows;
    }
    throw TagsMoving();
}

const TagRow* Find(const QList<TagRow>& rows, const QString& tag) {
    for (const TagRow& r : rows)
        if (r.tag == tag) return &r;
    return nullptr;
}

QList<TagRow> GroupOf(const QList<TagRow>& rows, const QString& mainTag) {
    QList<TagRow> group;
    for (const TagRow& r : rows)
        if (!mainTag.isEmpty() && r.mainTag == mainTag) group << r;
    return group;
}

QList<TagRow> LockOpenTags(TADOConnection& db, const QStringList& tags, const QString& mainTag,
                           const QString& arrival) {
    if (mainTag.isEmpty()) throw TagClosed();
    QList<TagRow> rows = LockTags(db, tags, {mainTag});
    for (const QString& tag : tags) {
        const TagRow* r = Find(rows, tag);
        if (!r || r->state != TagStates::Busy || r->mainTag != mainTag) throw TagClosed();
    }
    if (!arrival.isEmpty() && !tags.isEmpty() && Find(rows, tags.first())->arrival != arrival) throw TagClosed();
    return rows;
}

QList<qint64> LockLines(TADOConnection& db, const QString& where, const QVariantHash& params) {
    return lockIds(db, QStringLiteral("店内消费记录"), where, params);
}

QList<qint64> LockBills(TADOConnection& db, const QString& where, const QVariantHash& params) {
    return lockIds(db, QStringLiteral("消费主表"), where, params);
}

bool IsContention(const DbError& e) {
    // The server's state, as the one classification reads it (a deadlock, a serialization failure).
    return ClassifyDbError(DbEngine::Postgres, e.code()) == DbErrorKind::Contention ||
           dynamic_cast<const TagsMoving*>(&e) != nullptr;
}

void GiveUp(const DbError& serverError) {
    LogErrorText(kContentionMessage + QStringLiteral("（") + serverError.logText() + QStringLiteral("）"));
    throw ContentionError();
}

Transaction::Transaction(TADOConnection& db) : db_(db), owner_(!db.InTransaction()) {
    if (owner_) db_.BeginTrans();
    open_ = true;
}

Transaction::~Transaction() {
    if (owner_ && open_) db_.RollbackTrans();
}

void Transaction::Commit() {
    if (!open_) return;
    open_ = false;
    if (owner_) db_.CommitTrans();
}

}  // namespace WriteLocks
