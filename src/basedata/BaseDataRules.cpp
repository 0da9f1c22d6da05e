/*
 * Checks and bulk writes on items, tags and areas, run as plain functions over the caller's
 * connection. The clash functions return a message text, empty when there is no objection, so a
 * caller can show the result as it is. The two bulk writers read what is stored, work out the new
 * values in memory and then write them in chunks inside one transaction. A database error rolls
 * that transaction back and is thrown on to the caller.
 */
#include "BaseDataRules.h"

#include "Clock.h"

#include <QSet>
#include <QTime>

#include <vector>

namespace BaseData {

namespace {
// Rows per multi-row statement (bound values stay well below the engines' limits).
constexpr int kChunk = 200;
// More tags than this in one batch is taken for a typing error.
constexpr qint64 kMaxBatch = 10000;
}  // namespace

void ClearItemCodes(TADOConnection& db) {
    // The null test is needed because in SQL a null name compared with <> is not true, so items
    // without a name would otherwise keep their codes.
    db.Execute(QStringLiteral("update 服务项目 set 项目编号 = '' where 项目名称 <> :保留 or 项目名称 is null"),
               {{QStringLiteral("保留"), kRoomFeeItem}});
}

int FillEmptyItemCodes(TADOConnection& db) {
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select id, 项目编号 from 服务项目 order by id"));
    q.Open();
    QSet<QString> taken;
    std::vector<qint64> empty;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString code = q.FieldByName(QStringLiteral("项目编号")).AsString();
        if (code.isEmpty())
            empty.push_back(q.FieldByName(QStringLiteral("id")).AsLargeInt());
        else
            taken.insert(code);
    }
    // With nothing to number, the function leaves before a transaction is opened.
    if (empty.empty()) return 0;
    // One counter for the whole run: each item takes the lowest number not yet taken.
    std::vector<QString> codes;
    // The counter is not reset between items. With 0001 and 0003 taken and three items empty, they
    // get 0002, 0004 and 0005. Four is the least number of digits, so 9999 is followed by 10000.
    int n = 1;
    for (size_t i = 0; i < empty.size(); ++i) {
        while (taken.contains(QString::asprintf("%.4d", n))) ++n;
        codes.push_back(QString::asprintf("%.4d", n));
        taken.insert(codes.back());
    }
    db.BeginTrans();
    try {
        // 450 items make three statements, of 200, 200 and 50 rows.
        for (size_t start = 0; start < empty.size(); start += kChunk) {
            const size_t end = std::min(empty.size(), start + kChunk);
            QString cases, ids;
            QVariantHash p;
            for (size_t i = start; i < end; ++i) {
                // The suffix restarts at 0 in each statement, so names run from :i0 to :i199 at
                // most, while empty and codes are read with the running index i.
                const QString k = QString::number(i - start);
                cases += QStringLiteral(" when :i") + k + QStringLiteral(" then :c") + k;
                ids += (i == start ? QString() : QStringLiteral(",")) + QStringLiteral(":i") + k;
                p.insert(QStringLiteral("i") + k, empty[i]);
                p.insert(QStringLiteral("c") + k, codes[i]);
            }
            // The id list matters as much as the case: a row that matched no branch would get
            // null, so the where clause keeps the update to the ids that have one.
            db.Execute(QStringLiteral("update 服务项目 set 项目编号 = case id") + cases +
                           QStringLiteral(" end where id in (") + ids + u')',
                       p);
        }
        db.CommitTrans();
    } catch (...) {
        db.RollbackTrans();
        throw;
    }
    return static_cast<int>(empty.size());
}

bool TagHasOpenLines(TADOConnection& db, const QString& tagNo) {
    return db.Scalar(QStringLiteral("select count(*) from 店内消费记录 where 手牌号 = :t"),
                     {{QStringLiteral("t"), tagNo}})
               .toInt() > 0;
}

bool TagInUse(TADOConnection& db, const QString& tagNo) {
    if (TagHasOpenLines(db, tagNo)) return true;
    // The second condition finds other tags that name this one as their 主牌. A tag that names
    // itself does not count as in use for that reason.
    return db.Scalar(QStringLiteral("select count(*) from 手牌表 where (手牌号 = :t and 使用状态 = '占用') or "
                                    "(主牌 = :t and 手牌号 <> :t)"),
                     {{QStringLiteral("t"), tagNo}})
               .toInt() > 0;
}

QString TagClash(TADOConnection& db, qint64 id, const QString& tagNo, const QString& handheldNo) {
    if (tagNo.trimmed().isEmpty()) return kTagNameEmpty;
    if (db.Scalar(QStringLiteral("select count(*) from 手牌表 where 手牌号 = :t and id <> :id"),
                  {{QStringLiteral("t"), tagNo}, {QStringLiteral("id"), id}})
            .toInt() > 0)
        return kTagNameTaken;
    // An empty 名称 is not compared, so several tags may go without one.
    if (!handheldNo.isEmpty() && db.Scalar(QStringLiteral("select count(*) from 手牌表 where 名称 = :n and id <> :id"),
                                           {{QStringLiteral("n"), handheldNo}, {QStringLiteral("id"), id}})
                                         .toInt() > 0)
        return kTagNumberTaken;
    return {};
}

QString AreaClash(TADOConnection& db, qint64 id, const QString& name) {
    if (name.trimmed().isEmpty()) return kAreaNameEmpty;
    if (db.Scalar(QStringLiteral("select count(*) from 包房区域 where 包房区域 = :n and id <> :id"),
                  {{QStringLiteral("n"), name}, {QStringLiteral("id"), id}})
            .toInt() > 0)
        return kAreaNameTaken;
    return {};
}

QString AddTagBatch(TADOConnection& db, const QString& from, const QString& to, const QString& prefix,
                    const QString& area) {
    if (from.trimmed().isEmpty() || to.trimmed().isEmpty()) return kBatchRangeWrong;
    if (area.trimmed().isEmpty()) return kBatchAreaWrong;
    bool ok1 = false, ok2 = false;
    const qint64 a = from.trimmed().toLongLong(&ok1), b = to.trimmed().toLongLong(&ok2);
    if (!ok1 || !ok2) return kBatchRangeWrong;
    // This stands after the number check and before the size check: "9" to "3" succeeds with
    // nothing inserted, while "9" to "x" is refused.
    if (b < a) return {};
    // The difference is one less than the number of tags: 1 to 10000 gives 9999 and passes, 1 to
    // 10001 gives 10000 and is refused.
    if (b - a >= kMaxBatch) return kBatchRangeWrong;
    QStringList names;
    // Leading zeros are lost in the conversion: prefix A with "01" to "03" gives A1, A2 and A3.
    for (qint64 n = a; n <= b; ++n) names << prefix + QString::number(n);

    // Every name is both the tag and its handheld number: none may be held by another tag.
    QSet<QString> held;
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select 手牌号, 名称 from 手牌表"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        held.insert(q.FieldByName(QStringLiteral("手牌号")).AsString());
        const QString h = q.FieldByName(QStringLiteral("名称")).AsString();
        if (!h.isEmpty()) held.insert(h);
    }
    QStringList clashes;
    for (const QString& n : names)
        if (held.contains(n)) clashes << n;
    // The message lists every clashing name, so the user sees them together rather than one per
    // attempt.
    if (!clashes.isEmpty()) return kTagNameTaken + QStringLiteral("\n") + clashes.join(QStringLiteral("，"));

    db.BeginTrans();
    try {
        for (qsizetype start = 0; start < names.size(); start += kChunk) {
            const qsizetype end = std::min(names.size(), start + kChunk);
            QStringList rows;
            QVariantHash p{{QStringLiteral("区域"), area}};
            for (qsizetype i = start; i < end; ++i) {
                const QString k = QStringLiteral("n") + QString::number(i - start);
                // One parameter serves both 手牌号 and 名称 of a row, and the area is bound once for
                // the statement, so 200 rows need 201 values.
                rows << QStringLiteral("(:") + k + QStringLiteral(", :") + k + QStringLiteral(", :区域, '空闲', 0)");
                p.insert(k, names[i]);
            }
            db.Execute(QStringLiteral("insert into 手牌表 (手牌号, 名称, 包房区域, 使用状态, 押金) values ") +
                           rows.join(QStringLiteral(", ")),
                       p);
        }
        db.CommitTrans();
    } catch (...) {
        db.RollbackTrans();
        throw;
    }
    return {};
}

// Empty text, "1.5" and numbers beyond 64 bits are refused; blanks around the number are not.
bool IsInteger(const QString& text) {
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

bool IsTimeOfDay(const QString& text, bool endOfDay) {
    const QString t = text.trimmed();
    // QTime has no hour 24, so the end of the day is matched as text before parsing.
    if (endOfDay && t == QLatin1String("24:00:00")) return true;
    // The length test insists on two digits per part: "9:30:00" has seven characters and is
    // refused.
    return t.size() == 8 && QTime::fromString(t, QLatin1String(Clock::TimeFormat)).isValid();
}

}  // namespace BaseData
