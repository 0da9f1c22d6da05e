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

}  // namespace
