#pragma once
// Writes that several workstations can race take their locks in one order, so that two of them
// never wait for each other in a circle:
//   1. the tag rows of a group (手牌表), by 手牌号 (LockTags);
//   2. open lines (店内消费记录), by id (LockLines);
//   3. bill rows (消费主表) and the bill numbers;
//   4. member cards and stock;
//   5. the hand-over's own rows.
// Each writer re-reads under these locks what its window showed and refuses, writing nothing,
// when it changed meanwhile. Whatever the server still gives up as a serialization failure or
// a deadlock is run once more (RetryOnContention). On SQLite the transaction's write lock,
// taken at its start, already excludes every other writer.
#include "Currency.h"
#include "Dataset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>

namespace WriteLocks {

// A tag row as it stands once locked.
struct TagRow {
    QString tag;       // 手牌号
    QString state;     // 使用状态
    QString mainTag;   // 主牌
    QString arrival;   // 进店时间
    Currency deposit;  // 押金
};

// Inside the caller's transaction: locks the 手牌表 rows of `tags` and of every tag whose 主牌
// is one of `groups`, in 手牌号 order, and returns them (in 手牌号 order) as they stand once
// locked. A tag that joined one of the groups while the locks were taken is locked and read
// too. Throws DbError.
QList<TagRow> LockTags(TADOConnection& db, const QStringList& tags, const QStringList& groups);

// The row of `tag` among `rows`, or null.
const TagRow* Find(const QList<TagRow>& rows, const QString& tag);
// The rows whose 主牌 is `mainTag`, in the order given.
QList<TagRow> GroupOf(const QList<TagRow>& rows, const QString& mainTag);

// Inside the caller's transaction: locks the open lines that `where` (a condition on
// 店内消费记录 with named parameters `params`) selects, in id order, and returns their ids.
// Throws DbError.
QList<qint64> LockLines(TADOConnection& db, const QString& where, const QVariantHash& params);

// What the operator reads when another workstation kept the action from finishing twice.
inline const QString kContentionMessage =
    QStringLiteral("其他工作站正在同时修改相同的数据，本次操作没有完成，请稍后重试！！");

// The server gave the transaction up because of another one: a serialization failure (40001)
// or a deadlock (40P01).
bool IsContention(const DbError& e);

// Thrown when the action met contention twice: its message is kContentionMessage; the
// server's own text goes to the error log.
class ContentionError : public DbError {
public:
    ContentionError() : DbError(kContentionMessage) {}
};
// Logs the server's text and throws ContentionError.
[[noreturn]] void GiveUp(const DbError& serverError);

// Runs `body`, a whole transaction that rolls itself back on failure, and runs it once more
// when the server gave it up for contention; a second such failure throws ContentionError.
// Inside a transaction already open nothing is retried: its owner decides.
template <class Body>
auto RetryOnContention(TADOConnection& db, Body&& body) -> decltype(body()) {
    if (db.InTransaction()) return body();
    try {
        return body();
    } catch (const DbError& e) {
        if (!IsContention(e)) throw;
    }
    try {
        return body();
    } catch (const DbError& e) {
        if (!IsContention(e)) throw;
        GiveUp(e);
    }
}

}  // namespace WriteLocks
