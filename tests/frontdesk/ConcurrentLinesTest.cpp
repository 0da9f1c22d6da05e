// Writers of open lines and tags racing a settle or each other: a dish ordered or returned while
// its tag is settled ends in a bill or is refused with nothing written, never on a freed tag;
// two cashiers opening the same tables from opposite ends never deadlock. On the server the
// interleaving is forced with a trigger that makes one side sleep holding its locks; SQLite,
// whose writers queue at the start of their transactions, runs the two one after the other.
#include "OrderLines.h"
#include "SettleFixture.h"
#include "Ukaidan.h"
#include "WriteLocks.h"

#include <QListWidget>

using namespace testing_support;

namespace {

class ConcurrentLines : public SettleFixture {
protected:
    void seed() override {
        SettleFixture::seed();
        exec(
            "insert into 手牌表 (手牌号, 使用状态, 主牌, 人数, 押金) values ('C1', '空闲', '', 0, 0), "
            "('C2', '空闲', '', 0, 0)");
        exec("update 店内消费记录 set 可退数量 = 消费数量");
    }
    void reseed() {
        for (const char* table : {"手牌表", "店内消费记录", "消费主表", "消费详细", "服务项目", "会员卡表"})
            exec(QStringLiteral("delete from ") + QString::fromUtf8(table));
        seed();
    }
    bool sawDeadlockText() const {
        for (const QString& t : dialogs.texts())
            if (t.contains("deadlock", Qt::CaseInsensitive) || t.contains("40P01")) return true;
        return false;
    }
};

enum class Write { Order, Return };
enum class When { Before, During, After };  // the other workstation's write, against the settle

// What the other workstation's write came to.
QString orderOrReturn(TADOConnection& c, Write write) {
    try {
        if (write == Write::Order) {
            OrderLine dish;
            dish.tag = "A2";
            dish.mainTag = "A1";
            dish.item = "小菜";
            dish.code = "77";
            dish.price = Currency(7);
            dish.quantity = Currency(1);
            InsertOrderLine(c, dish);
            return "written";
        }
        ReturnRequest r;
        r.lineId = c.Scalar("select id from 店内消费记录 where 手牌号 = 'A2'").toLongLong();
        r.quantity = Currency(1);
        r.reason = "上错";
        return ReturnOrderLine(c, r) ? "written" : "refused";
    } catch (const WriteLocks::TagClosed&) {
        return "closed";
    }
}

TEST_P(ConcurrentLines, ALineWrittenAroundASettleIsInABillOrRefused) {
    if (DM != &dm) return;
    struct Case {
        const char* label;
        Write write;
        When when;
        bool written;   // or refused (the tag closed, the line gone), nothing written
        int openLines;  // left open on A1's group after the settle
        const char* state;
    };
    const Case cases[] = {
        {"dish during", Write::Order, When::During, false, 0, "空闲"},
        {"dish after", Write::Order, When::After, false, 0, "空闲"},
        {"dish before", Write::Order, When::Before, true, 1, "占用"},
        {"return during", Write::Return, When::During, false, 0, "空闲"},
        {"return after", Write::Return, When::After, false, 0, "空闲"},
        {"return before", Write::Return, When::Before, true, 1, "占用"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        reseed();
        dialogs.clear();
        auto w = openCheckout("A1");
        QString outcome;
        auto other = [&](TADOConnection& c) { outcome = orderOrReturn(c, k.write); };
        if (pg && k.when == When::During) {
            // The settle sleeps once it has freed the tags, holding their locks.
            createSleepTrigger(dm.ADOConnection1, "slow_settle", "after update", "手牌表", 1);
            Workstation ws([&] { return pg->connect("other"); },
                           [&](TADOConnection& c) {
                               if (!waitForSleepingSession(c)) throw DbError("the settle never slept");
                               other(c);
                           });
            w->Button1Click();
            EXPECT_EQ(ws.join(), "");
            dropSleepTrigger(dm.ADOConnection1, "slow_settle", "手牌表");
        } else if (pg && k.when == When::Before) {
            // The line's write sleeps holding the tag lock when the settle starts.
            createSleepTrigger(dm.ADOConnection1, "slow_line", "after insert", "店内消费记录", 1);
            Workstation ws([&] { return pg->connect("other"); }, other);
            ASSERT_TRUE(waitForSleepingSession(dm.ADOConnection1));
            w->Button1Click();
            EXPECT_EQ(ws.join(), "");
            dropSleepTrigger(dm.ADOConnection1, "slow_line", "店内消费记录");
        } else if (k.when == When::Before) {
            other(*secondConnection());
            w->Button1Click();
        } else {
            w->Button1Click();
            other(*secondConnection());
        }
        EXPECT_TRUE(dialogs.saw("结帐完毕！！")) << dialogs.texts().join('|').toStdString();
        EXPECT_FALSE(outcome.isEmpty());
        EXPECT_EQ(outcome == "written", k.written) << outcome.toStdString();
        // The bill holds the two lines the checkout showed; nothing lies on a freed tag.
        EXPECT_EQ(scalar("select count(*) from 消费详细").toInt(), 2);
        EXPECT_EQ(scalar("select count(*) from 店内消费记录 where 手牌号 in ('A1', 'A2') or 主牌 = 'A1'").toInt(),
                  k.openLines);
        EXPECT_EQ(tag("A2", "使用状态"), k.state);
        EXPECT_EQ(scalar("select count(*) from 店内消费记录 l join 手牌表 t on t.手牌号 = l.手牌号 where "
                         "t.使用状态 <> '占用' or t.主牌 <> l.主牌")
                      .toInt(),
                  0);
    }
}

// Cashier one opens C1 with C2, cashier two C2 with C1, at once: one opens both, the other is
// told the tag is taken; nobody waits for the other in a circle.
TEST_P(ConcurrentLines, TwoCashiersOpeningTheSameTablesFromOppositeEnds) {
    if (DM != &dm) return;
    Tkaidan w;
    w.TagNo = "C1";
    w.show();
    auto items = w.ListBox1->findItems("C2", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    w.ListBox1->setCurrentItem(items[0]);
    w.Button3Click();
    w.cb1->setChecked(false);
    QString taken;
    auto other = [&](TADOConnection& c) { taken = OpenTags(c, "C2", {"C1"}, 3, Currency(), "2026-12-17 19:00:00"); };
    if (pg) {
        createSleepTrigger(dm.ADOConnection1, "slow_open", "after update", "手牌表", 1);
        Workstation ws([&] { return pg->connect("other"); },
                       [&](TADOConnection& c) {
                           if (!waitForSleepingSession(c)) throw DbError("the opening never slept");
                           other(c);
                       });
        w.Button1Click();
        EXPECT_EQ(ws.join(), "");
        dropSleepTrigger(dm.ADOConnection1, "slow_open", "手牌表");
    } else {
        w.Button1Click();
        other(*secondConnection());
    }
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.texts().join('|').toStdString();
    EXPECT_FALSE(sawDeadlockText());
    EXPECT_EQ(taken, "C2");
    EXPECT_EQ(tag("C1", "主牌"), "C1");
    EXPECT_EQ(tag("C2", "主牌"), "C1");
    EXPECT_EQ(tag("C2", "人数"), "1");

    // The other way round, as the second cashier sees it in the window.
    reseed();
    EXPECT_EQ(OpenTags(*secondConnection(), "C2", {"C1"}, 3, Currency(), "2026-12-17 19:00:00"), "");
    w.show();
    w.Button1Click();
    EXPECT_EQ(dialogs.lastText(), "C1 已被占用，请重新选择");
    EXPECT_EQ(tag("C1", "主牌"), "C2");
    EXPECT_EQ(tag("C1", "人数"), "3");
}

INSTANTIATE_TEST_SUITE_P(Engines, ConcurrentLines, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
