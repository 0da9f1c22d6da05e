/*
 * Moves a party from one tag to another by rewriting rows inside a single WriteLocks transaction.
 * The tag rows are locked and their states tested first, then the old row's values are read, the
 * bill lines locked, and the updates run. Both refusals return before the first write, so they
 * leave nothing to undo.
 */
#include "ChangeTable.h"

#include "Currency.h"
#include "WriteLocks.h"

ChangeTableResult ChangeTable(TADOConnection& db, const QString& oldTag, const QString& newTag) {
    const QVariantHash tags{{QStringLiteral("旧"), oldTag},
                            {QStringLiteral("新"), newTag},
                            {QStringLiteral("占用"), TagStates::Busy},
                            {QStringLiteral("空闲"), TagStates::Free}};
    // With equal tags one row would have to be both busy and free, so this ends before a
    // transaction starts.
    if (oldTag == newTag) return ChangeTableResult::OldNotBusy;
    return WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
        // Both tags and, when the old tag leads a group, the group's tags, in 手牌号 order
        // (another workstation waits); the old tag must still be occupied, the new one free.
        const QList<WriteLocks::TagRow> rows = WriteLocks::LockTags(db, {oldTag, newTag}, {oldTag});
        const WriteLocks::TagRow* old = WriteLocks::Find(rows, oldTag);
        const WriteLocks::TagRow* target = WriteLocks::Find(rows, newTag);
        if (!old || old->state != TagStates::Busy) return ChangeTableResult::OldNotBusy;
        if (!target || target->state != TagStates::Free) return ChangeTableResult::NewTaken;
        TADOQuery values(&db);
        values.setSQL(QStringLiteral("select 进店时间, 人数, 押金 from 手牌表 where 手牌号 = :旧"));
        values.ParamByName(QStringLiteral("旧")) = oldTag;
        values.Open();
        const bool isMain = old->mainTag == oldTag;
        QVariantHash p = tags;
        // If A leads B, moving A to C gives C main tag C; moving B to C gives C main tag A.
        p.insert(QStringLiteral("主牌"), isMain ? newTag : old->mainTag);
        p.insert(QStringLiteral("进店时间"), values.FieldByName(QStringLiteral("进店时间")).Value());
        p.insert(QStringLiteral("人数"), values.FieldByName(QStringLiteral("人数")).Value());
        p.insert(QStringLiteral("押金"), QVariant::fromValue(old->deposit));
        // The condition covers the lines both bill updates below change: the tag's own and those
        // of its group.
        WriteLocks::LockLines(db, QStringLiteral("手牌号 = :旧 or 主牌 = :旧"), tags);

        db.Execute(QStringLiteral("update 手牌表 set 使用状态 = :占用, 主牌 = :主牌, 进店时间 = :进店时间, "
                                  "人数 = :人数, 押金 = :押金 where 手牌号 = :新"),
                   p);
        // The old row is left out because the next update clears its main tag.
        if (isMain) db.Execute(QStringLiteral("update 手牌表 set 主牌 = :新 where 主牌 = :旧 and 手牌号 <> :旧"), tags);
        db.Execute(QStringLiteral("update 手牌表 set 使用状态 = :空闲, 主牌 = '', 进店时间 = null, 人数 = 0, "
                                  "押金 = 0 where 手牌号 = :旧"),
                   tags);
        db.Execute(QStringLiteral("update 店内消费记录 set 手牌号 = :新 where 手牌号 = :旧"), tags);
        // Lines of other group members keep their own tag and change only their main tag.
        if (isMain) db.Execute(QStringLiteral("update 店内消费记录 set 主牌 = :新 where 主牌 = :旧"), tags);
        tx.Commit();
        return ChangeTableResult::Done;
    });
}
