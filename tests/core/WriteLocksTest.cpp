// The retry of a write the server gave up for contention: once more, then a Chinese message with
// the server's own text only in the error log; any other failure is not retried.
#include "Harness.h"
#include "Openers.h"
#include "Schema.h"
#include "WriteLocks.h"

#include <gtest/gtest.h>

namespace {

TEST(WriteLocks, ContentionIsRetriedOnceThenShownInChinese) {
    EngineDb db;
    if (!openEngineDb(DbEngine::Postgres, db)) return;
    TADOConnection& c = *db.conn;
    Schema::ensure(c, Schema::Database::Main);
    // Every insert of an area fails as a serialization failure does (state 40001), or, for the
    // area named "坏", as an ordinary error.
    c.Execute(
        "create function refuse_fn() returns trigger language plpgsql as $body$ begin if new.包房区域 = '坏' then "
        "raise exception 'disk full'; end if; raise exception 'stale row' using errcode = "
        "'serialization_failure'; end $body$");
    c.Execute("create trigger refuse before insert on 包房区域 for each row execute function refuse_fn()");
    QStringList logged;
    const auto previousLog = Open.logError;
    Open.logError = [&](const QString& text) { logged << text; };
    struct Case {
        const char* area;
        int runs;
        bool contention;
    };
    for (const Case k : {Case{"大厅", 2, true}, Case{"坏", 1, false}}) {
        SCOPED_TRACE(k.area);
        logged.clear();
        int runs = 0;
        QString shown;
        try {
            WriteLocks::RetryOnContention(c, [&] {
                ++runs;
                c.BeginTrans();
                try {
                    c.Execute("insert into 包房区域 (包房区域) values (:a)", {{"a", QString::fromUtf8(k.area)}});
                    c.CommitTrans();
                } catch (...) {
                    c.RollbackTrans();
                    throw;
                }
            });
        } catch (const DbError& e) {
            shown = e.message();
            EXPECT_EQ(dynamic_cast<const WriteLocks::ContentionError*>(&e) != nullptr, k.contention);
        }
        EXPECT_EQ(runs, k.runs);
        EXPECT_FALSE(c.InTransaction());
        if (k.contention) {
            EXPECT_EQ(shown, WriteLocks::kContentionMessage);
            ASSERT_EQ(logged.size(), 1);
            EXPECT_TRUE(logged[0].contains("40001")) << logged[0].toStdString();
        } else {
            EXPECT_TRUE(shown.contains("disk full")) << shown.toStdString();
            EXPECT_TRUE(logged.isEmpty());
        }
    }
    Open.logError = previousLog;
}

// A write keeps what it wrote only when its body commits; a refusal (a return without commit) and
// a failure leave nothing; inside a transaction already open it joins it and leaves the outcome
// to the owner.
TEST(WriteLocks, ATransactionKeepsOnlyWhatItsBodyCommits) {
    for (DbEngine engine : {DbEngine::Sqlite, DbEngine::Postgres}) {
        SCOPED_TRACE(engineName(engine));
        EngineDb db;
        if (!openEngineDb(engine, db)) continue;
        TADOConnection& c = *db.conn;
        Schema::ensure(c, Schema::Database::Main);
        enum class End { Commit, Return, Throw };
        struct Case {
            const char* area;
            End end;
            bool kept;
        };
        for (const Case k :
             {Case{"大厅", End::Commit, true}, Case{"包房", End::Return, false}, Case{"雅座", End::Throw, false}}) {
            SCOPED_TRACE(k.area);
            try {
                WriteLocks::Transact(c, [&](WriteLocks::Transaction& tx) {
                    c.Execute("insert into 包房区域 (包房区域) values (:a)", {{"a", QString::fromUtf8(k.area)}});
                    if (k.end == End::Throw) throw DbError("停电");
                    if (k.end == End::Commit) tx.Commit();
                });
            } catch (const DbError& e) {
                EXPECT_EQ(e.message(), "停电");
            }
            EXPECT_FALSE(c.InTransaction());
            EXPECT_EQ(c.Scalar("select count(*) from 包房区域 where 包房区域 = :a", {{"a", QString::fromUtf8(k.area)}})
                          .toInt(),
                      k.kept ? 1 : 0);
        }
        // Joined: the inner commit is the owner's to make.
        c.BeginTrans();
        WriteLocks::Transact(c, [&](WriteLocks::Transaction& tx) {
            c.Execute("insert into 包房区域 (包房区域) values ('外间')");
            tx.Commit();
        });
        EXPECT_TRUE(c.InTransaction());
        c.RollbackTrans();
        EXPECT_EQ(c.Scalar("select count(*) from 包房区域 where 包房区域 = '外间'").toInt(), 0);
    }
}

// The tags named and every tag of the groups named, in 手牌号 order, each locked: another
// workstation cannot change one until the transaction ends.
TEST(WriteLocks, LockTagsTakesTheTagsAndTheirGroupsInOrder) {
    EngineDb db;
    if (!openEngineDb(DbEngine::Postgres, db)) return;
    TADOConnection& c = *db.conn;
    Schema::ensure(c, Schema::Database::Main);
    c.Execute(
        "insert into 手牌表 (手牌号, 使用状态, 主牌) values ('B2', '占用', 'A1'), ('A1', '占用', 'A1'), "
        "('C1', '空闲', ''), ('D1', '占用', 'D1')");
    auto other = connectAgain(db, "other");
    other->Execute("set lock_timeout = 200");
    c.BeginTrans();
    QStringList got;
    for (const WriteLocks::TagRow& r : WriteLocks::LockTags(c, {"C1"}, {"A1"})) got << r.tag;
    EXPECT_EQ(got, QStringList({"A1", "B2", "C1"}));
    for (const char* tag : {"A1", "B2", "C1"}) {
        SCOPED_TRACE(tag);
        EXPECT_THROW(other->Execute("update 手牌表 set 人数 = 1 where 手牌号 = :t", {{"t", QString::fromUtf8(tag)}}),
                     DbError);
    }
    EXPECT_EQ(other->Execute("update 手牌表 set 人数 = 1 where 手牌号 = 'D1'"), 1);
    c.RollbackTrans();
}

}  // namespace
