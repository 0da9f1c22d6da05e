#pragma once
// Writes that several workstations can race take their locks in one order, so that two of them
// never wait for each other in a circle:
//   1. the tag rows of a group (手牌表), by 手牌号 (LockTags, LockOpenTags);
//   2. open lines (店内消费记录), by id (LockLines);
//   3. bill rows (消费主表), by id (LockBills), and the bill numbers;
//   4. member cards and stock;
//   5. the hand-over's own rows.
// Each writer re-reads under these locks what its window showed and refuses, writing nothing,
// when it changed meanwhile. A write runs as one Transact: rolled back unless the body commits,
// and run once more when the server gave it up as a serialization failure or a deadlock. On
// SQLite the transaction's write lock, taken at its start, already excludes every other writer.
//
// Every writer of tags and open lines, and the locks it takes (in this order). "Re-checked": the
// tag is still occupied under the 主牌 the window showed, else nothing is written and the
// operator reads kTagClosedMessage.
//
//   Writer                                         Locks
//   opening one or several tags (开单, 开多台, a     every tag opened, by 手牌号, each still free
//     reserved tag's arrival; handheld opening)     → the tags written → the fee lines (OpenTags)
//   a line ordered (counter, handheld, temporary   the tag's group, re-checked → the line inserted
//     dish)                                          → the technician turned busy (服务员列表)
//   a return (counter and handheld)                the line's tag and group, re-checked → the
//                                                    returned line → the return line
//   ordering window: delete, gift, quantity,       the tag's group, re-checked → the line, by id
//     taste; in-place edits of the floor's and the   and 主牌 (and still new where it must be)
//     checkout's line grids; handheld taste
//   end of ordering (lines marked 老单)             the lines' tags → the new lines → stock
//   the timed room fee brought up to date          the tag, still occupied → its room-fee line
//   checkout and combined checkout                 the group's tags (and the tags shown) → the
//                                                    lines shown → bill number and 消费主表 row →
//                                                    card → stock; the tags are freed by a
//                                                    statement started after every lock is held,
//                                                    so it sees every line committed before
//   merge                                          every tag of the bills → their lines
//   split                                          the tags split off (as shown) → their lines
//   leave unpaid                                   leaving tag, partner and group → the lines
//   change of table (counter and handheld)         old, new and old's group → old's lines
//   change of state (更改状态)                       the tag (must not be occupied)
//   extra deposit (续交押金)                          the tag (must be occupied)
//
// Bill rows (消费主表), each locked first by LockBills or by its own conditional update: the
// suspended bill's settle, the settled-bill editor's save and delete, the takeout order's
// payment, batch payment, edit and delete (after the payment lock), the hand-over (after the
// hand-over lock, every open row counted).
//
// Outside the order, on purpose: the start-up's fix-ups of null columns (before any window
// opens), data initialisation (whole tables emptied, an administrator's action with the venue
// closed), and the base-data editors that create tags or rename an area (they change no state,
// group, deposit or line).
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
// too; when the set does not hold still over a few rounds, throws TagsMoving (nothing is
// returned that is not locked). Throws DbError.
QList<TagRow> LockTags(TADOConnection& db, const QStringList& tags, const QStringList& groups);

// The row of `tag` among `rows`, or null.
const TagRow* Find(const QList<TagRow>& rows, const QString& tag);
// The rows whose 主牌 is `mainTag`, in the order given.
QList<TagRow> GroupOf(const QList<TagRow>& rows, const QString& mainTag);

// What the operator reads when the tag a write was meant for was settled, moved or regrouped
// on another workstation.
inline const QString kTagClosedMessage = QStringLiteral("该餐台已经结帐，请重新选台!");

// The tag is no longer occupied under the main tag the window showed: nothing was written.
class TagClosed : public DbError {
public:
    TagClosed() : DbError(kTagClosedMessage) {}
};

// Inside the caller's transaction: the tag lock of the group `mainTag` and of `tags` (LockTags),
// then the check that each of `tags` is still occupied under `mainTag` and, when `arrival` is
// given, that the first of them is still the guest who arrived then (not a table settled and
// opened again for the next guest meanwhile). Throws TagClosed when one is not.
QList<TagRow> LockOpenTags(TADOConnection& db, const QStringList& tags, const QString& mainTag,
                           const QString& arrival = QString());

// Inside the caller's transaction: locks the open lines that `where` (a condition on
// 店内消费记录 with named parameters `params`) selects, in id order, and returns their ids.
// Throws DbError.
QList<qint64> LockLines(TADOConnection& db, const QString& where, const QVariantHash& params);

// Inside the caller's transaction: locks the bill rows (消费主表) that `where` selects, in id
// order, and returns their ids. Throws DbError.
QList<qint64> LockBills(TADOConnection& db, const QString& where, const QVariantHash& params);

// What the operator reads when another workstation kept the action from finishing twice.
inline const QString kContentionMessage = DbErrorKindText(DbErrorKind::Contention);

// Thrown when the action met contention twice: its message is kContentionMessage; the
// server's own text goes to the error log.
class ContentionError : public DbError {
public:
    ContentionError() : DbError(kContentionMessage) {}
};

// LockTags could not lock a stable set of tags (groups kept changing while it waited).
class TagsMoving : public ContentionError {};

// The server gave the transaction up because of another one: a serialization failure (40001)
// or a deadlock (40P01); or the tags kept moving.
bool IsContention(const DbError& e);

// Logs the server's text and throws ContentionError.
[[noreturn]] void GiveUp(const DbError& serverError);

// One transaction on `db`: begun when made (or, inside a transaction already open, joined:
// then its owner commits or rolls back), rolled back when it goes out of scope uncommitted.
class Transaction {
public:
    explicit Transaction(TADOConnection& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    TADOConnection& db_;
    bool owner_ = false;
    bool open_ = false;
};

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

// The one way to run a write: `body(Transaction&)` runs in a transaction that is rolled back
// unless the body commits it (a refusal just returns or throws), and the whole of it runs once
// more on contention (RetryOnContention). Inside a transaction already open it joins it.
template <class Body>
auto Transact(TADOConnection& db, Body&& body) -> decltype(body(std::declval<Transaction&>())) {
    return RetryOnContention(db, [&] {
        Transaction tx(db);
        return body(tx);
    });
}

// A write on an open tag: Transact with LockOpenTags({tag}, mainTag) first, then `body()`;
// committed when the body returns. Throws TagClosed (nothing written) when the tag is no longer
// occupied under `mainTag`.
// `arrival`, when given, is the tag's 进店时间 as the window read it (LockOpenTags).
template <class Body>
auto OnOpenTag(TADOConnection& db, const QString& tag, const QString& mainTag, Body&& body,
               const QString& arrival = QString()) -> decltype(body()) {
    return Transact(db, [&](Transaction& tx) {
        LockOpenTags(db, {tag}, mainTag, arrival);
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            tx.Commit();
        } else {
            auto result = body();
            tx.Commit();
            return result;
        }
    });
}

}  // namespace WriteLocks
