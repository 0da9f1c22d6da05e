// Stock document numbers: the three series, a new day, returns beside receipts and the hundredth
// document of a day, on both engines.
#include "BillNumbers.h"
#include "Harness.h"
#include "Schema.h"

#include <gtest/gtest.h>

namespace {

// Opens the engine under test, builds the Main schema on it and holds the clock at 12:30 on
// 2024-05-01, so the day part of each expected number is 20240501 whenever the suite runs.
class DocumentNumbersTest : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so an engine that can't be
        // opened is skipped rather than failed.
        if (!openEngineDb(GetParam(), db_)) GTEST_SKIP() << "no PostgreSQL test server";
        Schema::ensure(*db_.conn, Schema::Database::Main);
    }
    EngineDb db_;
    testing_support::ClockGuard clock_{QDateTime(QDate(2024, 5, 1), QTime(12, 30))};
};

TEST_P(DocumentNumbersTest, SeriesAsATable) {
    struct Head {
        const char* table;
        const char* number;
        const char* type;  // 单据类型 (purchase heads)
    };
    struct Case {
        const char* name;
        std::vector<Head> heads;
        DocumentSeries series;
        const char* expected;
    };
    const QString P = QStringLiteral("采购进货主表");
    using S = DocumentSeries;
    // Receipts continue from the highest number of the day in either purchase series: JH..05 and
    // TH..07 give JH..08. Returns look at TH alone: JH..09 and TH..03 give TH..04. The counter is
    // padded to two digits and grows to three at 100, where text order would put 100 below 99.
    const std::vector<Case> cases = {
        {"first ever", {}, S::Receipt, "JH2024050101"},
        {"a new day", {{"采购进货主表", "JH2024043007", "进货"}}, S::Receipt, "JH2024050101"},
        {"receipts count on from returns",
         {{"采购进货主表", "JH2024050105", "进货"}, {"采购进货主表", "TH2024050107", "退货"}},
         S::Receipt,
         "JH2024050108"},
        {"returns follow their own maximum",
         {{"采购进货主表", "JH2024050109", "进货"}, {"采购进货主表", "TH2024050103", "退货"}},
         S::Return,
         "TH2024050104"},
        {"breakage has its own table", {{"报损主表", "BS2024050111", ""}}, S::Breakage, "BS2024050112"},
        {"breakage ignores purchases", {{"采购进货主表", "JH2024050111", "进货"}}, S::Breakage, "BS2024050101"},
        {"the hundredth of a day", {{"采购进货主表", "JH2024050199", "进货"}}, S::Receipt, "JH20240501100"},
        {"past one hundred, by value not text",
         {{"采购进货主表", "JH2024050199", "进货"}, {"采购进货主表", "JH20240501100", "进货"}},
         S::Receipt,
         "JH20240501101"},
        {"a later day is not today", {{"采购进货主表", "JH2024050203", "进货"}}, S::Receipt, "JH2024050101"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // All cases share one database, so both tables are emptied first; a leftover 99 would
        // raise the maximum the next case sees.
        db_.conn->Execute("delete from 采购进货主表");
        db_.conn->Execute("delete from 报损主表");
        for (const Head& h : k.heads) {
            const QString table = QString::fromUtf8(h.table);
            const QString number = QString::fromUtf8(h.number);
            // The auxiliary number is the number without its two-letter prefix. Only purchase
            // heads have a type column, so the breakage statement has no :t although the map still
            // carries it.
            db_.conn->Execute("insert into " + table + " (货单编号, 货单辅助编号" +
                                  (table == P ? QStringLiteral(", 单据类型) values (:n, :a, :t)")
                                              : QStringLiteral(") values (:n, :a)")),
                              {{"n", number}, {"a", number.mid(2)}, {"t", QString::fromUtf8(h.type)}});
        }
        const DocumentNumber n = NextDocumentNumber(*db_.conn, k.series);
        EXPECT_EQ(n.number, QString::fromUtf8(k.expected));
        EXPECT_EQ(n.auxiliary, n.number.mid(2));
    }
}

// Names each run after its engine instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Engines, DocumentNumbersTest, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
