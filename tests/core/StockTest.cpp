// The stock rule: an item and its ingredients by recipe or by name, return lines, missing
// names, rounding, and two workstations deducting the same items at once.
#include "Harness.h"
#include "Schema.h"
#include "Stock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

// Each test seeds a few items and one recipe, lets the stock calls change them, and reads stock
// and value back as exact text. fill() resets the two tables, so a case starts from the same
// figures whatever ran before it. The fixture opens a fresh database per test and engine, and the
// parameterised tests run on SQLite and on PostgreSQL. Batched deduction is checked against the
// line-by-line calls, and concurrent deduction against totals worked out by hand. The rounding of
// a product is checked last, without a database.
const QString kRecipe = QStringLiteral("按配料表");
const QString kByName = QStringLiteral("按菜品名称");

// The amounts are compared as text with Currency::toString(), so they must be written in its form:
// "3.5", not "3.50".
struct Expected {
    const char* item;
    const char* stock;  // 当前库存; nullptr: the item must not exist
    const char* value;  // 库存总额
};

class StockTest : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and GoogleTest then leaves out the test body, so db_.conn
        // is not dereferenced when the server is absent.
        if (!openEngineDb(GetParam(), db_)) GTEST_SKIP() << "no PostgreSQL test server";
        Schema::ensure(*db_.conn, Schema::Database::Main);
    }
    void fill() {
        TADOConnection& c = *db_.conn;
        c.Execute("delete from 服务项目");
        c.Execute("delete from 菜品配料表");
        struct Item {
            const char* name;
            const char* category;
            const char* stock;
            const char* value;
            const char* cost;
        };
        // The rows are picked for their edge cases: 花生酱 contains the name 花生, 花生 has a cost that
        // does not round evenly, 冰水 has a value but no cost, and the nameless ingredient would
        // match any dish if an empty name counted as part of it.
        const Item items[] = {
            {"宫保鸡丁", "热菜", "10", "100", "10"}, {"鸡丁", "配料", "5", "50", "10"},
            {"花生", "配料", "3", "10", "1.0001"},   {"花生酱", "配料", "4", "8", "2"},
            {"冰水", "饮料", "4", "7", "0"},         {"", "配料", "9", "9", "1"},
            {"房间费", "", "0", "0", "0"},
        };
        for (const Item& i : items)
            c.Execute(
                "insert into 服务项目 (项目名称, 项目类别, 当前库存, 库存总额, 单位成本) values (:n, :c, :s, :v, :u)",
                {{"n", i.name}, {"c", i.category}, {"s", i.stock}, {"v", i.value}, {"u", i.cost}});
        // 缺料 has no row in the item table, so using it must create one below zero. The nameless
        // recipe row must leave the nameless item at 9 and 9.
        for (auto [ingredient, usage] :
             {std::pair{"鸡丁", "0.5"}, std::pair{"花生", "0.5"}, std::pair{"缺料", "1"}, std::pair{"", "1"}})
            c.Execute("insert into 菜品配料表 (菜品名称, 配料名称, 使用量) values ('宫保鸡丁', :i, :u)",
                      {{"i", ingredient}, {"u", usage}});
    }
    void expectStock(const std::vector<Expected>& expected, const std::string& label) {
        for (const Expected& e : expected) {
            TADOQuery q(db_.conn.get());
            q.setSQL("select 当前库存, 库存总额 from 服务项目 where 项目名称 = :n");
            q.ParamByName("n") = QString::fromUtf8(e.item);
            q.Open();
            // A null stock means the row must not have been created; value is then not read.
            if (!e.stock) {
                EXPECT_TRUE(q.IsEmpty()) << label << " " << e.item;
                continue;
            }
            // A failed ASSERT returns from this helper only: the rest of the list is skipped, but
            // the calling test goes on with its next case.
            ASSERT_EQ(q.RecordCount(), 1) << label << " " << e.item;
            EXPECT_EQ(q.FieldByName("当前库存").AsCurrency().toString(), e.stock) << label << " " << e.item;
            EXPECT_EQ(q.FieldByName("库存总额").AsCurrency().toString(), e.value) << label << " " << e.item;
        }
    }
    EngineDb db_;
};

TEST_P(StockTest, TheRuleByModeAndLine) {
    struct Case {
        const char* label;
        QString mode;
        bool restore;
        const char* item;
        const char* quantity;
        std::vector<Expected> expected;
    };
    // Stock falls by quantity × usage and value by that times the unit cost: 3 dishes use 0.5 × 3
    // = 1.5 鸡丁, so 5 becomes 3.5 and 50 becomes 35. A negative quantity or a restore adds instead.
    // A name outside the table starts from zero with no cost, so its value stays 0 while its stock
    // goes negative.
    const Case cases[] = {
        // 花生: 1.0001 × 0.5 × 3 = 1.50015, rounded once to 1.5002 (rounding 1.0001 × 0.5 first gives 1.5).
        {"recipe",
         kRecipe,
         false,
         "宫保鸡丁",
         "3",
         {{"宫保鸡丁", "7", "70"},
          {"鸡丁", "3.5", "35"},
          {"花生", "1.5", "8.4998"},
          {"缺料", "-3", "0"},
          {"", "9", "9"}}},
        {"recipe, return line",
         kRecipe,
         false,
         "宫保鸡丁",
         "-2",
         {{"宫保鸡丁", "12", "120"}, {"鸡丁", "6", "60"}, {"花生", "4", "11.0001"}, {"缺料", "2", "0"}}},
        {"recipe, restore",
         kRecipe,
         true,
         "宫保鸡丁",
         "2",
         {{"宫保鸡丁", "12", "120"}, {"鸡丁", "6", "60"}, {"花生", "4", "11.0001"}, {"缺料", "2", "0"}}},
        {"recipe, no recipe rows", kRecipe, false, "冰水", "1", {{"冰水", "3", "7"}, {"鸡丁", "5", "50"}}},
        // By name: both ingredients in the name go down; 花生酱 and the nameless row do not.
        {"by name, missing dish",
         kByName,
         false,
         "鸡丁花生饭",
         "2",
         {{"鸡丁花生饭", "-2", "0"},
          {"鸡丁", "3", "30"},
          {"花生", "1", "7.9998"},
          {"花生酱", "4", "8"},
          {"", "9", "9"}}},
        {"by name, return line", kByName, false, "花生鸡丁", "-1", {{"鸡丁", "6", "60"}, {"花生", "4", "11.0001"}}},
        {"by name, restore", kByName, true, "花生鸡丁", "1", {{"鸡丁", "6", "60"}, {"花生", "4", "11.0001"}}},
        {"fee lines take no stock", kRecipe, false, "房间费", "2", {{"房间费", "0", "0"}}},
        {"bath fee", kByName, false, "浴资", "1", {{"浴资", nullptr, nullptr}}},
    };
    for (const Case& c : cases) {
        fill();
        const Currency qty = Currency::fromString(QString::fromUtf8(c.quantity));
        if (c.restore)
            RestoreStock(*db_.conn, QString::fromUtf8(c.item), qty, c.mode);
        else
            DeductStock(*db_.conn, QString::fromUtf8(c.item), qty, c.mode);
        expectStock(c.expected, c.label);
    }
}

TEST_P(StockTest, StockRuleDecidesWhereALineIsDeducted) {
    TADOConnection& c = *db_.conn;
    struct Case {
        const char* mode;
        const char* negative;
        bool atCheckout;
        bool refuses;
    };
    for (const Case& k :
         {Case{"点单", "否", false, true}, Case{"点单", "是", false, false}, Case{"结帐", "否", true, false}}) {
        // There is no where clause, so the setting is overwritten for each case and nothing of the
        // previous one remains.
        c.Execute("update 库存减少模式 set 模式 = :m, 允许负数 = :n", {{"m", k.mode}, {"n", k.negative}});
        const StockRule rule = ReadStockRule(c);
        EXPECT_EQ(rule.deductsAtCheckout(), k.atCheckout) << k.mode;
        // Exactly one of the two moments may deduct; if both answered yes a line would be taken
        // off twice, if neither, not at all.
        EXPECT_NE(rule.deductsAtEndOfOrdering(), k.atCheckout) << k.mode;
        // Only ordering with negatives forbidden refuses here; the checkout mode answers false
        // even with 允许负数 at 否.
        EXPECT_EQ(rule.refusesAboveStock(), k.refuses) << k.mode << k.negative;
    }
}

// Many lines at once leave the item table as the lines one by one do (the same dish and the same
// missing name twice, a return line, a fee line, an ingredient sold on its own), and cost the
// same statements for 5 lines as for 50.
TEST_P(StockTest, ManyLinesAtOnceAsOneByOne) {
    TADOConnection& c = *db_.conn;
    // 项目名称, 当前库存, 库存总额 and 单位成本 of every row, in the order the rows were added.
    auto items = [&] {
        TADOQuery q(&c);
        q.setSQL("select 项目名称, 当前库存, 库存总额, 单位成本 from 服务项目 order by id");
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next())
            rows << q.Fields(0).AsString() + '|' + q.Fields(1).AsCurrency().toString() + '|' +
                        q.Fields(2).AsCurrency().toString() + '|' + q.Fields(3).AsCurrency().toString();
        return rows;
    };
    // The repeated dish shows why a batch cannot simply net its lines: for 花生 the line of 1 costs
    // 0.50005, rounded to 0.5, and the line of -2 gives back 1.0001, together 0.5001. Netted to -1
    // it would give back 0.5.
    const QList<StockQuantity> lines{
        {"宫保鸡丁", Currency(1)},  {"手写菜", Currency(2)},  {"鸡丁花生饭", Currency::fromString("1.5")},
        {"宫保鸡丁", Currency(-2)}, {"房间费", Currency(5)},  {"手写菜", Currency(1)},
        {"花生", Currency(3)},      {"另一道菜", Currency(1)}};
    for (const QString& mode : {kRecipe, kByName})
        for (bool restore : {false, true}) {
            const std::string label = mode.toStdString() + (restore ? " restore" : " deduct");
            fill();
            for (const StockQuantity& l : lines)
                restore ? RestoreStock(c, l.item, l.quantity, mode) : DeductStock(c, l.item, l.quantity, mode);
            const QStringList oneByOne = items();
            fill();
            restore ? RestoreStock(c, lines, mode) : DeductStock(c, lines, mode);
            // Comparing whole lists also checks that rows created for missing names come in the
            // same order.
            EXPECT_EQ(items(), oneByOne) << label;
        }
    fill();
    const qint64 empty = c.StatementCount();
    DeductStock(c, QList<StockQuantity>{{"房间费", Currency(1)}, {"浴资", Currency(1)}}, kRecipe);
    EXPECT_EQ(c.StatementCount(), empty);  // nothing that takes stock: nothing sent

    qint64 cost[2] = {0, 0};
    int round = 0;
    for (int n : {5, 50}) {
        fill();
        QList<StockQuantity> many;
        // Odd numbers repeat one known dish and even ones are new names, so both updates and
        // created rows grow with n. 5 lines hold 2 of the dish (10 - 2 = 8), 50 hold 25 (10 - 25 =
        // -15).
        for (int i = 0; i < n; ++i)
            many << StockQuantity{i % 2 ? QStringLiteral("宫保鸡丁") : QStringLiteral("新菜%1").arg(i), Currency(1)};
        const qint64 before = c.StatementCount();
        DeductStock(c, many, kRecipe);
        cost[round++] = c.StatementCount() - before;
        expectStock({{"宫保鸡丁", n == 5 ? "8" : "-15", n == 5 ? "80" : "-150"}, {"新菜4", "-1", "0"}},
                    std::to_string(n) + " lines");
    }
    EXPECT_EQ(cost[0], cost[1]);
}

// Two workstations deduct the same item, ingredient and a name outside the item table at the
// same time: every deduction counts.
TEST_P(StockTest, TwoWorkstationsLoseNothing) {
    fill();
    constexpr int PerStation = 25;
    std::mutex lock;
    QStringList errors;
    // Each thread opens its own connection under its own name and closes it before it ends.
    // DbError is caught inside because an exception leaving a std::thread ends the whole process.
    auto station = [&](int id) {
        const QString name = QStringLiteral("stock_station%1").arg(id);
        std::unique_ptr<TADOConnection> c;
        try {
            c = connectAgain(db_, name);
            for (int i = 0; i < PerStation; ++i) {
                DeductStock(*c, "宫保鸡丁", Currency(1), kRecipe);
                DeductStock(*c, "手写菜", Currency(2), kRecipe);
            }
        } catch (const DbError& e) {
            std::lock_guard<std::mutex> g(lock);
            errors << e.message();
        }
        c.reset();
    };
    std::thread a(station, 1), b(station, 2);
    // Both joins come before errors is read, so that read needs no lock.
    a.join();
    b.join();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    // 50 dishes in all: 10 - 50 = -40. 花生 loses 50 × 0.5 = 25 in stock, and in value 50 times the
    // rounded 0.5, so 10 - 25 = -15; a lost update would leave a higher figure.
    expectStock({{"宫保鸡丁", "-40", "-400"},
                 {"鸡丁", "-20", "-200"},
                 {"花生", "-22", "-15"},
                 {"手写菜", "-100", "0"},
                 {"缺料", "-50", "0"}},
                "two stations");
}

// The generator puts the engine's name into the test name, so a failure shows which database it
// came from.
INSTANTIATE_TEST_SUITE_P(Engines, StockTest, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

TEST(Stock, ProductRoundedOnce) {
    EXPECT_EQ(ProductRoundedOnce(Currency::fromString("1.0001"), Currency::fromString("0.5"), Currency(3)).toString(),
              "1.5002");
    EXPECT_EQ(ProductRoundedOnce(Currency::fromString("1.0001"), Currency::fromString("0.5"), Currency(-3)).toString(),
              "-1.5002");
    // Exact halves go to the even last digit: 0.00005 becomes 0, while 0.00015 below becomes
    // 0.0002.
    EXPECT_EQ(ProductRoundedOnce(Currency::fromString("0.0001"), Currency::fromString("0.5"), Currency(1)).toString(),
              "0");
    EXPECT_EQ(ProductRoundedOnce(Currency::fromString("0.0003"), Currency::fromString("0.5"), Currency(1)).toString(),
              "0.0002");
}

}  // namespace
