#include "ChangeTable.h"

#include "Currency.h"

ChangeTableResult ChangeTable(TADOConnection& db, const QString& oldTag, const QString& newTag) {
    const QVariantHash tags{{QStringLiteral("旧"), oldTag},
                            {QStringLiteral("新"), newTag},
                            {QStringLiteral("占用"), TagStates::Busy},
                            {QStringLiteral("空闲"), TagStates::Free}};
    try {
        db.BeginTrans();
        // Takes the old tag's row (another workstation waits) and checks it is still occupied.
        if (oldTag == newTag ||
            db.Execute(QStringLiteral("update 手牌表 set 使用状态 = 使用状态 where 手牌号 = :旧 and 使用状态 = :占用"),
                       tags) != 1) {
            db.RollbackTrans();
            return ChangeTableResult::OldNotBusy;
        }
        TADOQuery old(&db);
        old.setSQL(QStringLiteral("select 进店时间, 人数, 押金, 主牌 from 手牌表 where 手牌号 = :旧"));
        old.ParamByName(QStringLiteral("旧")) = oldTag;
        old.Open();
        const QString mainTag = old.FieldByName(QStringLiteral("主牌")).AsString();
        const bool isMain = mainTag == oldTag;
        QVariantHash p = tags;
        p.insert(QStringLiteral("主牌"), isMain ? newTag : mainTag);
        p.insert(QStringLiteral("进店时间"), old.FieldByName(QStringLiteral("进店时间")).Value());
        p.insert(QStringLiteral("人数"), old.FieldByName(QStringLiteral("人数")).Value());
        p.insert(QStringLiteral("押金"), QVariant::fromValue(old.FieldByName(QStringLiteral("押金")).AsCurrency()));

        if (db.Execute(QStringLiteral("update 手牌表 set 使用状态 = :占用, 主牌 = :主牌, 进店时间 = :进店时间, "
                                      "人数 = :人数, 押金 = :押金 where 手牌号 = :新 and 使用状态 = :空闲"),
                       p) != 1) {
            db.RollbackTrans();
            return ChangeTableResult::NewTaken;
        }
        if (isMain) db.Execute(QStringLiteral("update 手牌表 set 主牌 = :新 where 主牌 = :旧 and 手牌号 <> :旧"), tags);
        db.Execute(QStringLiteral("update 手牌表 set 使用状态 = :空闲, 主牌 = '', 进店时间 = null, 人数 = 0, 押金 = 0 "
                                  "where 手牌号 = :旧"),
                   tags);
        db.Execute(QStringLiteral("update 店内消费记录 set 手牌号 = :新 where 手牌号 = :旧"), tags);
        if (isMain) db.Execute(QStringLiteral("update 店内消费记录 set 主牌 = :新 where 主牌 = :旧"), tags);
        db.CommitTrans();
    } catch (const DbError&) {
        db.RollbackTrans();
        throw;
    }
    return ChangeTableResult::Done;
}
