// Bill numbers: the daily serial and the running number, on both engines, and two
// workstations taking numbers at the same time.
#include "BillNumbers.h"
#include "Harness.h"
#include "Schema.h"

#include <gtest/gtest.h>

#include <QSet>

#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// One row that is already in 消费主表 when a case asks for its numbers.
struct StoredRow {
    const char* serial;  // 流水号; "" for a ledger row
    const char* date;    // 结帐日期
    int running;         // 总流水号; 0 for none
};

// A running number of 0 is stored as null, while an empty serial is stored as an empty string. The
// type is always 堂食结账, even where takeout numbers are tested, so no case here depends on it.
void insertRow(TADOConnection& c, const QString& serial, const QString& date, qint64 running) {
    c.Execute("INSERT INTO 消费主表 (流水号, 结帐日期, 总流水号, 类型) VALUES (:s, :d, :r, '堂食结账')",
              {{"s", serial}, {"d", date}, {"r", running ? QVariant(running) : QVariant()}});
}

class BillNumbersTest : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        // The skip ends SetUp here, and the test body is then not run, so db_ is not used without
        // a connection.
        if (!openEngineDb(GetParam(), db_)) GTEST_SKIP() << "no PostgreSQL test server";
        Schema::ensure(*db_.conn, Schema::Database::Main);
    }
    // Takes numbers inside a transaction, which NextBillNumbers demands. No row is inserted, so
    // the numbers are not used up: later cases still get 1 after earlier calls.
    BillNumbers next(BillKind kind) {
        TADOConnection& c = *db_.conn;
        c.BeginTrans();
        BillNumbers n = NextBillNumbers(c, kind);
        c.CommitTrans();
        return n;
    }
    EngineDb db_;
    // Holds the day at 2024-05-01, which fixes the first eight digits of the serials at 20240501.
    testing_support::ClockGuard clock_{QDateTime(QDate(2024, 5, 1), QTime(12, 30))};
};

TEST_P(BillNumbersTest, RulesOfBothKinds) {
    struct Case {
        const char* name;
        std::vector<StoredRow> rows;
        BillKind kind;
        const char* serial;
        qint64 running;
    };
    // A serial is the date plus four digits that restart each day, while the running number goes
    // on across days. After 202404309999 and 41 the next bill gets 202405010001 and 42.
    const std::vector<Case> cases = {
        {"first bill ever", {}, BillKind::DineIn, "202405010001", 1},
        {"first of the day after a previous day's last",
         {{"202404309999", "2024-04-30", 41}},
         BillKind::DineIn,
         "202405010001",
         42},
        {"ninth to tenth", {{"202405010009", "2024-05-01", 9}}, BillKind::DineIn, "202405010010", 10},
        {"takeout continues the day's dine-in count",
         {{"202405010003", "2024-05-01", 7}},
         BillKind::Takeout,
         "202405010004",
         8},
        {"takeout of an earlier day does not carry over",
         {{"202404300042", "2024-04-30", 50}},
         BillKind::Takeout,
         "202405010001",
         51},
        {"ledger rows are never counted",
         {{"", "2024-05-01", 0}, {"", "2024-05-01", 0}},
         BillKind::DineIn,
         "202405010001",
         1},
        // The dine-in rule reads today's settlements only; an order of today moved to another
        // date still holds its serial.
        {"a serial of today dated otherwise",
         {{"202405010005", "2024-05-02", 5}, {"202405010002", "2024-05-01", 2}},
         BillKind::DineIn,
         "202405010006",
         6},
        // The takeout rule reads all rows: a row numbered for a later day must not restart today.
        {"a later day's row beside today's",
         {{"202405010003", "2024-05-01", 3}, {"202405020001", "2024-05-02", 4}},
         BillKind::Takeout,
         "202405010004",
         5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Every case must see only its own rows; left-over ones would raise both numbers.
        db_.conn->Execute("DELETE FROM 消费主表");
        for (const StoredRow& r : k.rows) insertRow(*db_.conn, r.serial, r.date, r.running);
        const BillNumbers n = next(k.kind);
        EXPECT_EQ(n.serial, k.serial);
        EXPECT_EQ(n.running, k.running);
    }
}

TEST_P(BillNumbersTest, TheDaysLimitIsRefusedNotWrapped) {
    // 9999 is the last serial that four digits can hold, and both kinds share the day's count, so
    // both must be refused.
    insertRow(*db_.conn, "202405019999", "2024-05-01", 9999);
    for (BillKind kind : {BillKind::DineIn, BillKind::Takeout}) {
        // next() is not used because the exception would skip its commit and leave the transaction
        // open. Here the rollback after the catch closes it, so the second kind can begin its own.
        db_.conn->BeginTrans();
        try {
            NextBillNumbers(*db_.conn, kind);
            ADD_FAILURE() << "the 10,000th serial of a day was handed out";
        } catch (const BillNumbersExhausted& e) {
            EXPECT_TRUE(e.message().contains("2024-05-01")) << e.message().toStdString();
        }
        db_.conn->RollbackTrans();
    }
    // The next day starts again.
    testing_support::ClockGuard tomorrow(QDateTime(QDate(2024, 5, 2), QTime(8, 0)));
    // The full day's row is still stored, yet the new date starts again at 0001.
    EXPECT_EQ(next(BillKind::DineIn).serial, "202405020001");
}

TEST_P(BillNumbersTest, NeedsTheCallersTransaction) {
    // No BeginTrans precedes this call. Reading the highest number and storing the bill have to
    // fall in one transaction, so calling without one counts as a programming error.
    EXPECT_THROW(NextBillNumbers(*db_.conn, BillKind::DineIn), std::logic_error);
}

// Two workstations settle and save at the same time: every bill gets its own numbers.
TEST_P(BillNumbersTest, TwoConnectionsNeverShareANumber) {
    constexpr int PerStation = 25;
    // Guards the three collections below, which both threads write.
    std::mutex lock;
    QStringList serials;
    QSet<qint64> runnings;
    QStringList errors;
    auto station = [&](int id) {
        const QString name = QStringLiteral("station%1").arg(id);
        // Declared outside the try so that the handler can roll back. It is still null if
        // connecting itself failed, hence the check there.
        std::unique_ptr<TADOConnection> c;
        try {
            // Each thread opens its own connection, because a Qt database connection may be used
            // only by the thread that created it.
            c = connectAgain(db_, name);
            for (int i = 0; i < PerStation; ++i) {
                c->BeginTrans();
                // Alternating the kinds makes dine-in and takeout compete for the same daily
                // count.
                const BillNumbers n = NextBillNumbers(*c, i % 2 ? BillKind::Takeout : BillKind::DineIn);
                // The row has to be stored before the commit: it is what makes the number taken
                // for the other station.
                insertRow(*c, n.serial, "2024-05-01", n.running);
                c->CommitTrans();
                std::lock_guard<std::mutex> g(lock);
                serials << n.serial;
                runnings.insert(n.running);
            }
        } catch (const DbError& e) {
            if (c) c->RollbackTrans();
            std::lock_guard<std::mutex> g(lock);
            errors << e.message();
        }
        // Closes the connection while still on the thread that opened it.
        c.reset();
    };
    std::thread a(station, 1), b(station, 2);
    // After both joins no other thread touches the collections, so they are read without the lock.
    a.join();
    b.join();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(serials.size(), 2 * PerStation);
    // The list shows that all 50 bills were made; a set of the same size shows that none share a
    // serial.
    EXPECT_EQ(QSet<QString>(serials.begin(), serials.end()).size(), 2 * PerStation);
    EXPECT_EQ(runnings.size(), 2 * PerStation);
    // With 50 bills the highest serial must be 202405010050, so no number was skipped. Text
    // comparison is enough for MAX because all serials have the same length.
    EXPECT_EQ(db_.conn->Scalar("SELECT MAX(流水号) FROM 消费主表").toString(),
              QStringLiteral("20240501%1").arg(2 * PerStation, 4, 10, QLatin1Char('0')));
}

// On both engines, since each has its own way of making simultaneous transactions wait.
INSTANTIATE_TEST_SUITE_P(Engines, BillNumbersTest, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
