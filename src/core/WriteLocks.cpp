#include "WriteLocks.h"

#include "Openers.h"

#include <QSet>

namespace WriteLocks {

namespace {

QString tagCondition(const SqlDialect& d) {
    return QStringLiteral(" where (") + d.textIn(QStringLiteral("手牌号"), QStringLiteral("牌")) +
           QStringLiteral(" or ") + d.textIn(QStringLiteral("主牌"), QStringLiteral("组")) +
           QStringLiteral(") order by 手牌号");
}

}  // namespace

QList<TagRow> LockTags(TADOConnection& db, const QStringList& tags, const QStringList& groups) {
    const SqlDialect& d = db.dialect();
    const QString where = tagCondition(d);
    QStringList wanted = tags;
    QSet<QString> locked;
    QList<TagRow> rows;
    // At most a few rounds: each adds the tags that joined a group while the previous one waited.
    for (int round = 0; round < 4; ++round) {
        const QVariantHash p{{QStringLiteral("牌"), SqlDialect::textListValue(wanted)},
                             {QStringLiteral("组"), SqlDialect::textListValue(groups)}};
        if (!d.forUpdate().isEmpty()) {
            TADOQuery lock(&db);
            lock.setSQL(QStringLiteral("select 手牌号 from 手牌表") + where + d.forUpdate());
            for (auto it = p.begin(); it != p.end(); ++it) lock.ParamByName(it.key()) = it.value();
            lock.Open();
            for (lock.First(); !lock.Eof(); lock.Next()) locked.insert(lock.Fields(0).AsString());
        }
        // Read again once locked: a row that took one of the groups' main tags while this
        // statement waited is seen only by a statement that starts after the wait.
        TADOQuery q(&db);
        q.setSQL(QStringLiteral("select 手牌号, 使用状态, 主牌, 进店时间, 押金 from 手牌表") + where);
        for (auto it = p.begin(); it != p.end(); ++it) q.ParamByName(it.key()) = it.value();
        q.Open();
        rows.clear();
        bool allLocked = true;
        for (q.First(); !q.Eof(); q.Next()) {
            TagRow r{q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString(),
                     q.Fields(4).AsCurrency()};
            if (!d.forUpdate().isEmpty() && !locked.contains(r.tag)) {
                allLocked = false;
                wanted << r.tag;
            }
            rows << r;
        }
        if (allLocked) break;
    }
    return rows;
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

QList<qint64> LockLines(TADOConnection& db, const QString& where, const QVariantHash& params) {
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select id from 店内消费记录 where ") + where + QStringLiteral(" order by id") +
             db.dialect().forUpdate());
    for (auto it = params.begin(); it != params.end(); ++it)
        if (q.ParameterNames().contains(it.key())) q.ParamByName(it.key()) = it.value();
    q.Open();
    QList<qint64> ids;
    for (q.First(); !q.Eof(); q.Next()) ids << q.Fields(0).AsLargeInt();
    return ids;
}

bool IsContention(const DbError& e) {
    // The server's state code closes its text ("ERROR:  deadlock detected ... (40P01)").
    const QString& m = e.message();
    return m.contains(QLatin1String("(40P01)")) || m.contains(QLatin1String("(40001)")) ||
           m.contains(QLatin1String("deadlock detected")) || m.contains(QLatin1String("could not serialize access"));
}

void GiveUp(const DbError& serverError) {
    LogErrorText(kContentionMessage + QStringLiteral("（") + serverError.message() + QStringLiteral("）"));
    throw ContentionError();
}

}  // namespace WriteLocks
