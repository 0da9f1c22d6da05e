// The dataset layer on both engines: named parameters, money, dates, cursor, sort, Locate,
// editable mode and transactions.
#include "Clock.h"
#include "Currency.h"
#include "Dataset.h"
#include "Harness.h"
#include "SingleInstance.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(NamedParameters, ParsesChineseNamesAndSkipsLiteralsCastsAndComments) {
    // Colons inside string literals, quoted identifiers, casts and both kinds of comment must stay
    // in the text. Only the three real parameters become question marks.
    ParsedSql p = parseNamedParameters(
        "select ':不是', \"a:b\", x::text from t -- :注释\n where 手牌号=:手牌号 and d=:d_1 /* :c */ or 手牌号 = "
        ":手牌号");
    // A name used twice is listed twice, in order of appearance, so the list matches the question
    // marks one to one.
    EXPECT_EQ(p.names, (QStringList{"手牌号", "d_1", "手牌号"}));
    EXPECT_EQ(p.sql,
              "select ':不是', \"a:b\", x::text from t -- :注释\n where 手牌号=? and d=? /* :c */ or 手牌号 = ?");
    // The doubled quote does not end the literal, so :x is still text and only :y counts. The next
    // check does the same for an assignment sign and a lone colon in quotes.
    EXPECT_EQ(parseNamedParameters("select 'it''s :x' , :y").names, QStringList{"y"});
    EXPECT_TRUE(parseNamedParameters("a := 1, ':'").names.isEmpty());
}

// The program's text forms of dates and times, written by hand, against Qt's own formatting,
// at the edges of the four-digit year and of the day, and for values that are not valid.
TEST(DateText, WrittenAsQtFormatsThem) {
    const QDateTime cases[] = {
        QDateTime(QDate(2026, 12, 17), QTime(18, 30, 5)),
        QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)),
        QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)),
        QDateTime(QDate(1, 2, 3), QTime(4, 5, 6)),
        QDateTime(QDate(999, 10, 9), QTime(12, 0, 1)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)),
        QDateTime(QDate(10000, 1, 1), QTime(0, 0, 0)),
        QDateTime(QDate(-5, 1, 1), QTime(0, 0, 0)),
        QDateTime(),
    };
    for (const QDateTime& at : cases) {
        // Names the case in a failure message, since the checks below are the same lines for all
        // the dates.
        SCOPED_TRACE(at.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(Clock::dateTimeText(at), at.toString(QLatin1String(Clock::DateTimeFormat)));
        EXPECT_EQ(Clock::dateText(at.date()), at.date().toString(QLatin1String(Clock::DateFormat)));
        EXPECT_EQ(Clock::asText(at.date()), at.date().toString(QLatin1String(Clock::DateFormat)));
        EXPECT_EQ(Clock::asText(at.time()), at.time().toString(QLatin1String(Clock::TimeFormat)));
    }
    // An invalid time gives empty text, and asText hands back a value that is neither date nor
    // time with its type and content unchanged.
    EXPECT_EQ(Clock::timeText(QTime()), QString());
    EXPECT_EQ(Clock::asText(QVariant(5)), QVariant(5));
}

// Runs each test on both engines against a new table of three rows. The dialect supplies the
// column types, so the test bodies can share their SQL, apart from the one that checks server
// types.
class Dataset : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        if (!openEngineDb(GetParam(), db_)) GTEST_SKIP() << "no PostgreSQL server";
        c = db_.conn.get();
        const SqlDialect& d = c->dialect();
        c->Execute("CREATE TABLE \"手牌表\" (" + d.autoIdDefinition("id") + ", \"手牌号\" TEXT, \"押金\" " +
                   d.columnType(ColumnKind::Money) + " DEFAULT 0, \"开台时间\" " + d.columnType(ColumnKind::DateTime) +
                   ", \"人数\" " + d.columnType(ColumnKind::Integer) + ")");
        // The rows go in as A2, A1, B1, so order by id differs from order by name and a sort can
        // be told from the stored order. The deposits 10.5, 0.1 and 0.2 add up to 10.8, and later
        // tests rely on these numbers.
        for (auto [tag, dep, n] :
             {std::tuple{"A2", "10.5", 2}, std::tuple{"A1", "0.1", 4}, std::tuple{"B1", "0.2", 1}}) {
            c->Execute("insert into 手牌表 (手牌号, 押金, 开台时间, 人数) values (:手牌号, :押金, :时间, :人数)",
                       {{"手牌号", tag},
                        {"押金", QVariant::fromValue(Currency::fromString(dep))},
                        {"时间", QDateTime(QDate(2026, 12, 17), QTime(18, 30, 5))},
                        {"人数", n}});
        }
    }
    EngineDb db_;
    TADOConnection* c = nullptr;
};

TEST_P(Dataset, ReadsMoneyExactlyAndDatesAsText) {
    TADOQuery q(c);
    q.setSQL("select * from 手牌表 where 手牌号 = :手牌号");
    // The value is bound by name before Open; the query then yields the single row A1 with its
    // deposit 0.1 and count 4.
    q.ParamByName("手牌号") = "A1";
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("押金").AsString(), "0.1");
    EXPECT_EQ(q.FieldByName("开台时间").AsString(), "2026-12-17 18:30:05");
    EXPECT_EQ(q.FieldByName("人数").AsInteger(), 4);
    // Sums in SQL stay exact after the layer's rounding.
    Currency sum = Currency::fromVariant(c->Scalar("select sum(押金) from 手牌表"));
    EXPECT_EQ(sum.toString(), "10.8");
    // Relative updates with a money parameter.
    c->Execute("update 手牌表 set 押金 = 押金 - :n where 手牌号 = 'A1'",
               {{"n", QVariant::fromValue(Currency::fromString("0.3"))}});
    // 0.1 less 0.3 must be exactly -0.2, a result that plain double arithmetic misses by a tiny
    // amount.
    EXPECT_EQ(Currency::fromVariant(c->Scalar("select 押金 from 手牌表 where 手牌号='A1'")).toString(), "-0.2");
    // An unknown parameter or field name throws instead of giving an empty value, so a misspelt
    // name shows up at once.
    EXPECT_THROW(q.ParamByName("没有"), DbError);
    EXPECT_THROW(q.FieldByName("没有"), DbError);
}

// The server's values as the rows keep them, whether read from the driver's text or the
// driver's way: money exact to four decimals (rounded past them), nulls of the column's type,
// timestamps and days as text (fractions of a second dropped), text as it stands.
TEST_P(Dataset, ServerValuesReadAsTheRowsKeepThem) {
    if (GetParam() != DbEngine::Postgres) GTEST_SKIP() << "server types";
    // Typed nulls, in the order string, int, double, date and time, date. The cases refer to them
    // by index, so a new one belongs at the end.
    const QVariant nullOf[] = {QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<int>()),
                               QVariant(QMetaType::fromType<double>()), QVariant(QMetaType::fromType<QDateTime>()),
                               QVariant(QMetaType::fromType<QDate>())};
    // Numerics come back as doubles rounded half to even at the fourth place: 123.45675 becomes
    // 123.4568 and 123.45665 becomes 123.4566. NaN is the exception and comes back as text.
    const struct {
        const char* expr;
        QVariant expected;
    } cases[] = {
        {"'汉字 abc'::text", QString("汉字 abc")},
        {"''::text", QString("")},
        {"'ab'::char(4)", QString("ab  ")},
        {"'码'::varchar(5)", QString("码")},
        {"null::text", nullOf[0]},
        {"42", 42},
        {"(-7)::smallint", -7},
        {"null::integer", nullOf[1]},
        {"12.5::numeric(12, 2)", 12.5},
        {"(-0.0001)::numeric", -0.0001},
        {"(-0.00)::numeric", 0.0},
        {"0.1::numeric(12, 4)", 0.1},
        {"99999999999999.9999::numeric", 99999999999999.9999},
        {"123.45675::numeric", 123.4568},
        {"123.45665::numeric", 123.4566},
        {"123456789012345.5::numeric", 123456789012345.5},
        {"'NaN'::numeric", QString("NaN")},
        {"null::numeric", nullOf[2]},
        {"sum(x) over ()", 3.75},
        {"timestamp '2026-12-17 18:30:05'", QString("2026-12-17 18:30:05")},
        {"timestamp '2026-01-01 10:00:00.6'", QString("2026-01-01 10:00:00")},
        {"timestamp '0999-03-01 00:00:00'", QString("0999-03-01 00:00:00")},
        {"null::timestamp", nullOf[3]},
        {"date '2026-02-28'", QString("2026-02-28")},
        {"null::date", nullOf[4]},
        {"time '10:11:12'", QString("10:11:12")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.expr);
        TADOQuery q(c);
        // The inner query gives i as 1 and 2 and x as 1.25 and 2.5, so the window sum is 3.75 on
        // both rows. The column i after the tested value shows that reading it does not disturb
        // what follows.
        q.setSQL(QStringLiteral("select %1 as v, i from (select i, i * 1.25 as x from generate_series(1, 2) i) n "
                                "order by i")
                     .arg(QString::fromUtf8(k.expr)));
        q.Open();
        ASSERT_EQ(q.RecordCount(), 2);
        for (int row = 0; row < 2; ++row) {
            const QVariant v = q.valueAt(row, 0);
            // QVariant compares numbers of different types by value, so 42 would equal 42.0. The
            // type is therefore checked on its own, and so is null, which an equality check could
            // blur.
            EXPECT_EQ(v.metaType(), k.expected.metaType());
            EXPECT_EQ(v.isNull(), k.expected.isNull());
            if (!k.expected.isNull()) {
                EXPECT_EQ(v, k.expected);
            }
            EXPECT_EQ(q.valueAt(row, 1).toInt(), row + 1);
        }
    }

    // Where the local clock changes, a wall time in the gap reads as the driver's date and time
    // makes it; the days around read as they stand.
    const QByteArray zone = qgetenv("TZ");
    // The zone applies to the whole process, so the old value is kept first and put back after the
    // loop. tzset makes the C library take up the change each time.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    for (const char* at : {"2026-03-29 02:30:00", "2026-03-29 03:30:00", "2026-03-28 02:30:00", "2026-10-25 02:30:00",
                           "2026-03-30 02:30:00"}) {
        SCOPED_TRACE(at);
        TADOQuery q(c);
        q.setSQL(QStringLiteral("select timestamp '%1' as v").arg(at));
        q.Open();
        // In Berlin 02:30 on 29 March 2026 does not exist, and 02:30 on 25 October occurs twice.
        // The expected text is built through a local QDateTime, so both sides must resolve such
        // times alike. EXPECT rather than ASSERT lets the test go on to restore the zone.
        EXPECT_EQ(q.Fields(0).Value(), Clock::asText(QDateTime::fromString(QString::fromLatin1(at), Qt::ISODate)));
    }
    // A null array means the variable was not set at all, which differs from set but empty, so it
    // is removed rather than set to nothing.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

TEST_P(Dataset, CursorSortAndLocate) {
    TADOQuery q(c);
    q.setSQL("select 手牌号, 人数 from 手牌表 order by id");
    q.Open();
    QStringList seen;
    for (q.First(); !q.Eof(); q.Next()) seen << q.FieldByName("手牌号").AsString();
    EXPECT_EQ(seen, (QStringList{"A2", "A1", "B1"}));
    // Sorting works on the open query without running it again by hand. By name A1 comes first; by
    // count descending it is A1 again with 4; an empty sort goes back to the order of the select,
    // with A2 first.
    q.setSort("手牌号");
    q.First();
    EXPECT_EQ(q.FieldByName("手牌号").AsString(), "A1");
    q.setSort("人数 DESC");
    q.First();
    EXPECT_EQ(q.FieldByName("手牌号").AsString(), "A1");
    q.setSort("");
    q.First();
    EXPECT_EQ(q.FieldByName("手牌号").AsString(), "A2");
    // The lower-case b1 finds B1 only because of the option. A successful Locate moves the cursor,
    // which the count of 1 confirms.
    EXPECT_TRUE(q.Locate("手牌号", "b1", TADOQuery::CaseInsensitive));
    EXPECT_EQ(q.FieldByName("人数").AsInteger(), 1);
    EXPECT_FALSE(q.Locate("手牌号", "C"));
    EXPECT_EQ(q.FieldByName("人数").AsInteger(), 1);  // the cursor stays
    // With PartialKey the beginning of a value is enough, so A matches although no row holds just
    // that.
    EXPECT_TRUE(q.Locate("手牌号", "A", TADOQuery::PartialKey));
}

TEST_P(Dataset, EditableModeAppendsEditsAndDeletes) {
    TADOQuery q(c);
    q.setSQL("select * from 手牌表 order by id");
    q.setEditTable("手牌表", "id");
    q.Open();
    q.Append();
    q.FieldByName("手牌号") = "C1";
    q.FieldByName("押金") = QVariant::fromValue(Currency::fromString("5.55"));
    q.Post();
    // The fixture's rows took ids 1 to 3, so a greater one shows that Post read the generated key
    // back into the current row.
    EXPECT_GT(q.FieldByName("id").AsInteger(), 3);
    EXPECT_EQ(q.FieldByName("押金").AsString(), "5.55");
    EXPECT_TRUE(q.Locate("手牌号", "A2"));
    q.Edit();
    q.FieldByName("人数") = 9;
    q.Post();
    EXPECT_EQ(c->Scalar("select 人数 from 手牌表 where 手牌号='A2'").toInt(), 9);
    // The cursor is still on A2 after Post, so that row goes. Three rows plus one appended less
    // one deleted leaves 3, in the table and in the open query alike.
    q.Delete();
    EXPECT_EQ(c->Scalar("select count(*) from 手牌表").toInt(), 3);
    EXPECT_EQ(q.RecordCount(), 3);
}

TEST_P(Dataset, RollbackLeavesNothingAndErrorsCarryTheDatabaseText) {
    c->BeginTrans();
    c->Execute("delete from 手牌表");
    // The delete succeeded inside the transaction, so the count of 3 below can only come from the
    // rollback.
    c->RollbackTrans();
    EXPECT_EQ(c->Scalar("select count(*) from 手牌表").toInt(), 3);
    try {
        c->Execute("select * from 没有这个表");
        // Reached only if the statement did not throw; it fails the test and returns.
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("没有这个表")) << e.message().toStdString();
    }
}

TEST_P(Dataset, RowsPastABlockKeepTheirPlacesAndFixedQueriesRunAgainSeeTheRowsOfTheMoment) {
    // Adds N1 to N2500 with 人数 equal to the number. The filter on N below leaves out the fixture's
    // three rows, so row index r must hold number r + 1.
    c->Execute(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2500) "
        "insert into 手牌表 (手牌号, 人数) select 'N' || i, i from n");
    TADOQuery q(c);
    q.setSQL("select 手牌号, 人数 from 手牌表 where 手牌号 like 'N%' order by 人数");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2500);
    // Both ends and the rows on either side of 1024 and 2048, where an error in splitting rows
    // into blocks would shift or repeat a value.
    for (int row : {0, 1023, 1024, 2047, 2048, 2499}) {
        EXPECT_EQ(q.valueAt(row, 0).toString(), QStringLiteral("N%1").arg(row + 1));
        EXPECT_EQ(q.valueAt(row, 1).toInt(), row + 1);
    }
    q.setSort("人数 DESC");
    q.First();
    EXPECT_EQ(q.FieldByName("人数").AsInteger(), 2500);

    // A statement without parameters runs prepared from its second run on: each run still
    // reads the rows as they are then.
    for (int n = 2503; n < 2506; ++n) {
        // Starts at 2503, the fixture's 3 rows plus 2500. Each pass inserts one row after
        // counting, so a stale result from the run before would be one short.
        EXPECT_EQ(c->Scalar("select count(*) from 手牌表").toInt(), n);
        c->Execute("insert into 手牌表 (手牌号) values ('X')");
    }
    // A failing one is dropped and prepared anew once it can run.
    const QString missing = "select count(*) from 押金表";
    EXPECT_THROW(c->Scalar(missing), DbError);
    // The second failure repeats the same text on purpose: neither attempt may leave something
    // behind that blocks the run after the table is created.
    EXPECT_THROW(c->Scalar(missing), DbError);
    c->Execute("create table 押金表 (id integer)");
    // The new table is empty, so 0 is right here, and 1 after the insert shows that the statement
    // reads afresh.
    EXPECT_EQ(c->Scalar(missing).toInt(), 0);
    c->Execute("insert into 押金表 (id) values (1)");
    EXPECT_EQ(c->Scalar(missing).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, Dataset, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

TEST(SqliteFile, NotADatabaseIsReportedAndLeftUntouched) {
    testing_support::TempProgramFolder dir;
    // Content long enough to be read as a header but with no valid one, so opening must fail.
    const QByteArray junk(4096, 'x');
    dir.write("mr.mdb", junk);
    TADOConnection c("junk");
    EXPECT_THROW(c.OpenSqlite(dir.file("mr.mdb")), DbError);
    QFile f(dir.file("mr.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The byte-for-byte comparison shows that the failed open neither created a new database in
    // the file nor cut it short.
    EXPECT_EQ(f.readAll(), junk);
}

TEST(SingleInstance, SecondHolderOfTheNameIsRefused) {
    testing_support::TempProgramFolder dir;
    SingleInstance first("能代表程序特点的字符串", dir.path());
    EXPECT_FALSE(first.alreadyRunning());
    {
        // The first holder is still alive here, so the second is refused. It lives in its own
        // block and is gone before the next check.
        SingleInstance second("能代表程序特点的字符串", dir.path());
        EXPECT_TRUE(second.alreadyRunning());
    }
    // A different name in the same folder is free, so the lock depends on the name and not on the
    // folder alone.
    SingleInstance other("another name", dir.path());
    EXPECT_FALSE(other.alreadyRunning());
}
