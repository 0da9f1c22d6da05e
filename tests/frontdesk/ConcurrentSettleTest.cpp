// A checkout's settle while another workstation regroups the same tags: the group changed after
// the window opened is refused with nothing written, every deposit stays on a tag or goes into a
// bill, and a settle and a merge started together never deadlock. On the server the
// interleaving is forced with a trigger that makes one side sleep holding its locks; SQLite,
// whose writers queue at the start of their transactions, runs the two one after the other.
#include "ChangeTable.h"
#include "SettleFixture.h"
#include "TableOperations.h"

using namespace testing_support;

namespace {

const QString kChanged = QStringLiteral("该帐单在结帐窗口打开后已被结帐或更改，请重新打开结帐窗口！！");
const QString kRegrouped = QStringLiteral("该帐单在结帐窗口打开后已有餐台并入、拆出或换台，请重新打开结帐窗口");

class ConcurrentSettle : public SettleFixture {
protected:
    void seed() override {
        SettleFixture::seed();
        // Deposits on every tag (A1's group holds 25), and a free tag to move to.
        exec("update 手牌表 set 押金 = 20 where 手牌号 = 'A1'");
        exec("update 手牌表 set 押金 = 5 where 手牌号 = 'A2'");
        exec("update 手牌表 set 押金 = 30 where 手牌号 = 'B1'");
        exec("insert into 手牌表 (手牌号, 使用状态, 主牌, 人数, 押金) values ('C1', '空闲', '', 0, 0)");
    }
    // Every deposit is on a tag or in a bill.
    QString depositsKept() {
        return (Currency::fromVariant(scalar("select coalesce(sum(押金), 0) from 手牌表")) +
                Currency::fromVariant(scalar("select coalesce(sum(押金), 0) from 消费主表")))
            .toString();
    }
    // Settles the checkout shown with the cash it proposes.
    void settle(Tjiezhang& w) { w.Button1Click(); }
    bool sawDeadlockText() const {
        for (const QString& t : dialogs.texts())
            if (t.contains("deadlock", Qt::CaseInsensitive) || t.contains("40P01")) return true;
        return false;
    }
};

TEST_P(ConcurrentSettle, AGroupChangedAfterTheCheckoutOpenedIsRefusedAndKeepsEveryDeposit) {
    if (DM != &dm) return;
    struct Case {
        const char* label;
        std::function<void(TADOConnection&)> elsewhere;
        const char* total;        // every deposit after the change
        const char* billDeposit;  // the deposit of the bill settled after reopening
        const QString& refusal;
    };
    using TableOperations::Result;
    const Case cases[] = {
        {"B1 merged in",
         [](TADOConnection& c) {
             EXPECT_EQ(TableOperations::MergeBills(c, {"A1", "B1"}, "A1"), Result::Done);
         },
         "55", "55", kRegrouped},
        {"A2 split off",
         [](TADOConnection& c) {
             EXPECT_EQ(TableOperations::SplitTags(c, {{"A2", "A1"}}), Result::Done);
         },
         "55", "20", kRegrouped},
        {"A2 moved to C1", [](TADOConnection& c) { EXPECT_EQ(ChangeTable(c, "A2", "C1"), ChangeTableResult::Done); },
         "55", "25", kRegrouped},
        {"a deposit added on A2",
         [](TADOConnection& c) { EXPECT_EQ(TableOperations::AddDeposit(c, "A2", Currency(10)), Result::Done); }, "65",
         "35", kChanged},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        exec("delete from 手牌表");
        exec("delete from 店内消费记录");
        exec("delete from 消费主表");
        exec("delete from 消费详细");
        exec("delete from 服务项目");
        exec("delete from 会员卡表");
        seed();
        auto w = openCheckout("A1");
        EXPECT_EQ(w->Edit15->text(), "25");
        k.elsewhere(*secondConnection());
        dialogs.clear();
        settle(*w);
        EXPECT_EQ(dialogs.lastText(), k.refusal);
        EXPECT_EQ(count("消费主表"), 0);
        EXPECT_EQ(count("店内消费记录"), 3);
        EXPECT_EQ(depositsKept(), k.total);
        // Opened again, the checkout shows the whole bill and takes every deposit of its group.
        auto again = openCheckout("A1");
        settle(*again);
        EXPECT_TRUE(dialogs.saw("结帐完毕！！"));
        EXPECT_EQ(money("select 押金 from 消费主表"), k.billDeposit);
        EXPECT_EQ(depositsKept(), k.total);
    }
}

// The settle holds the group's tags and lines (its delete of the lines sleeps on the server)
// when a merge of the same tags starts: the merge waits, then finds A1's bill settled.
TEST_P(ConcurrentSettle, ASettleThenAMergeOfTheSameTagsBothEndCleanly) {
    if (DM != &dm) return;
    auto w = openCheckout("A1");
    TableOperations::Result merged = TableOperations::Result::Done;
    auto merge = [&](TADOConnection& c) { merged = TableOperations::MergeBills(c, {"A1", "B1"}, "A1"); };
    if (pg) {
        createSleepTrigger(dm.ADOConnection1, "slow_settle", "after delete", "店内消费记录", 1);
        Workstation other([&] { return pg->connect("other"); },
                          [&](TADOConnection& c) {
                              if (!waitForSleepingSession(c)) throw DbError("the settle never slept");
                              merge(c);
                          });
        settle(*w);
        EXPECT_EQ(other.join(), "");
        dropSleepTrigger(dm.ADOConnection1, "slow_settle", "店内消费记录");
    } else {
        settle(*w);
        merge(*secondConnection());
    }
    EXPECT_TRUE(dialogs.saw("结帐完毕！！")) << dialogs.texts().join('|').toStdString();
    EXPECT_FALSE(sawDeadlockText());
    EXPECT_EQ(merged, TableOperations::Result::Stale);
    EXPECT_EQ(money("select 押金 from 消费主表"), "25");
    EXPECT_EQ(tag("B1", "押金"), "30");
    EXPECT_EQ(tag("B1", "主牌"), "B1");
    EXPECT_EQ(depositsKept(), "55");
}

// The merge holds the tags and lines (its update of the lines sleeps on the server) when the
// settle starts: the settle waits, then finds its group grown and refuses with nothing written.
TEST_P(ConcurrentSettle, AMergeThenASettleOfTheSameTagsBothEndCleanly) {
    if (DM != &dm) return;
    auto w = openCheckout("A1");
    TableOperations::Result merged = TableOperations::Result::Stale;
    auto merge = [&](TADOConnection& c) { merged = TableOperations::MergeBills(c, {"A1", "B1"}, "A1"); };
    if (pg) {
        createSleepTrigger(dm.ADOConnection1, "slow_merge", "after update", "店内消费记录", 1);
        Workstation other([&] { return pg->connect("other"); }, merge);
        ASSERT_TRUE(waitForSleepingSession(dm.ADOConnection1));
        settle(*w);
        EXPECT_EQ(other.join(), "");
        dropSleepTrigger(dm.ADOConnection1, "slow_merge", "店内消费记录");
    } else {
        merge(*secondConnection());
        settle(*w);
    }
    EXPECT_EQ(merged, TableOperations::Result::Done);
    EXPECT_EQ(dialogs.lastText(), kRegrouped);
    EXPECT_FALSE(sawDeadlockText());
    EXPECT_EQ(count("消费主表"), 0);
    EXPECT_EQ(count("店内消费记录"), 3);
    EXPECT_EQ(tag("B1", "主牌"), "A1");
    EXPECT_EQ(depositsKept(), "55");
}

INSTANTIATE_TEST_SUITE_P(Engines, ConcurrentSettle, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
