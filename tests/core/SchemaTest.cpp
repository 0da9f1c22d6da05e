// The schema of the three databases on both engines: every table, the shipped rows, the
// defaults and unique keys the windows rely on, and a second build that changes nothing.
#include "Currency.h"
#include "Harness.h"
#include "IniFile.h"
#include "Password.h"
#include "ProgramFolder.h"
#include "Schema.h"

#include <gtest/gtest.h>

#include <QSet>

using Schema::Database;

namespace {

// Takes the listing statement from the connection's own dialect, so one helper serves both
// engines; the names are in column 0.
QSet<QString> tableSet(TADOConnection& conn) {
    TADOQuery q(&conn);
    q.setSQL(conn.dialect().listTablesSql());
    q.Open();
    QSet<QString> out;
    for (int r = 0; r < q.RecordCount(); ++r) out.insert(q.valueAt(r, 0).toString());
    return out;
}

// A null reads as empty text here, so expecting "" does not tell a null from an empty string.
QString text(TADOConnection& conn, const QString& sql) { return conn.Scalar(sql).toString(); }
// The argument is pasted behind FROM as it stands, which lets a caller append a WHERE clause to
// count only some rows. Pass only literals from the tests.
qint64 count(TADOConnection& conn, const QString& table) {
    return conn.Scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong();
}

// Every row of every table of `which`, as text: what "unchanged" compares.
QStringList dump(TADOConnection& conn, Database which) {
    // Each row becomes one string, the table name, a colon and the cells joined by bars. The
    // SELECT has no ORDER BY, so comparing two dumps also compares the order in which the engine
    // returns the rows.
    QStringList out;
    for (const QString& t : Schema::tables(which)) {
        TADOQuery q(&conn);
        q.setSQL(QStringLiteral("SELECT * FROM ") + t);
        q.Open();
        for (int r = 0; r < q.RecordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < q.FieldCount(); ++c) cells << q.valueAt(r, c).toString();
            out << t + u':' + cells.join(u'|');
        }
    }
    return out;
}

// There is no SetUp because the tests differ in how many databases they open and in what they put
// there before the schema is built.
class SchemaTest : public ::testing::TestWithParam<DbEngine> {
protected:
    // A fresh database of the engine holding the schema of `which`.
    bool build(EngineDb& db, Database which, const QString& connection = QStringLiteral("test")) {
        // False means the engine could not be opened and no schema was built; the caller turns
        // that into a skip.
        if (!openEngineDb(GetParam(), db, connection)) return false;
        Schema::ensure(*db.conn, which);
        return true;
    }
};

TEST_P(SchemaTest, EveryDatabaseHoldsItsTablesAndShippedRows) {
    EngineDb main, local, patch;
    // The three databases are open at the same time, so each gets its own connection name.
    if (!build(main, Database::Main, "main") || !build(local, Database::Local, "local") ||
        !build(patch, Database::Patch, "patch"))
        GTEST_SKIP() << "no PostgreSQL test server";

    // Only missing tables fail this check; a table beyond the described list is accepted.
    for (auto [db, which] : {std::pair{&main, Database::Main}, {&local, Database::Local}, {&patch, Database::Patch}}) {
        const QSet<QString> present = tableSet(*db->conn);
        for (const QString& t : Schema::tables(which)) EXPECT_TRUE(present.contains(t)) << t.toStdString();
    }
    TADOConnection& m = *main.conn;
    // A lower bound, so adding tables needs no change here, while a list that came back empty or
    // cut short can't let the loop above pass unnoticed.
    EXPECT_GE(Schema::tables(Database::Main).size(), 45);
    EXPECT_EQ(text(m, "SELECT 项目编号 FROM 服务项目 WHERE 项目名称 = '房间费'"), "9999");
    EXPECT_EQ(text(m, "SELECT 当前库存 FROM 服务项目 WHERE 项目名称 = '房间费'"), "0");
    EXPECT_EQ(count(m, "美容类别 WHERE 类别 = '配料'"), 1);
    for (const char* oneRow : {"库存减少模式", "酒店设置", "提醒设置", "版本号"})
        EXPECT_EQ(count(m, oneRow), 1) << oneRow;
    EXPECT_EQ(text(m, "SELECT 模式 FROM 库存减少模式"), "点单");
    EXPECT_EQ(count(m, "技师提成设置"), 3);
    // Verifying shows that the shipped password works; the isHash check on the next line shows
    // that it is not stored as plain text.
    EXPECT_TRUE(Password::verify(text(m, "SELECT 高级管理密码 FROM 酒店设置"), "540618"));
    EXPECT_TRUE(Password::isHash(text(m, "SELECT 高级管理密码 FROM 酒店设置")));

    TADOQuery op(&m);
    op.setSQL("SELECT * FROM 登陆");
    op.Open();
    ASSERT_EQ(op.RecordCount(), 1);
    EXPECT_EQ(op.FieldByName("用户").AsString(), "admin");
    EXPECT_TRUE(Password::isHash(op.FieldByName("密码").AsString()));
    EXPECT_TRUE(Password::verify(op.FieldByName("密码").AsString(), "admin"));
    // right1 to right9 must each hold exactly 34 ones, so a change in the length of these strings
    // has to be made here too.
    for (int g = 1; g <= 9; ++g)
        EXPECT_EQ(op.FieldByName(QStringLiteral("right%1").arg(g)).AsString(), QString(34, u'1'));

    TADOConnection& l = *local.conn;
    EXPECT_EQ(text(l, "SELECT 编号 FROM 串口编号"), "0");
    EXPECT_EQ(count(l, "来电路数"), 1);
    EXPECT_EQ(text(l, "SELECT 录音设备 FROM 录音设备"), "");

    // The patch-up finds nothing to run on a fresh install: the version reached is the target.
    TADOConnection& p = *patch.conn;
    // Both command sets are checked whichever engine the test runs on. The highest version in the
    // Patch database must equal the one in Main, so raising one without the other fails here.
    for (const QString& engine : {QStringLiteral("access"), QStringLiteral("sql")})
        EXPECT_EQ(p.Scalar("SELECT max(版本号) FROM 命令表 WHERE 数据库 = :e", {{"e", engine}}).toString(),
                  text(m, "SELECT 版本号 FROM 版本号"));
}

TEST_P(SchemaTest, DefaultsTypesAndUniqueKeys) {
    EngineDb db;
    if (!build(db, Database::Main)) GTEST_SKIP() << "no PostgreSQL test server";
    TADOConnection& c = *db.conn;

    // Writers that leave these columns out rely on the defaults.
    c.Execute("INSERT INTO 消费主表 (类型, 结帐日期) VALUES ('会员卡充值', :d)", {{"d", QDate(2024, 5, 1)}});
    TADOQuery q(&c);
    q.setSQL("SELECT * FROM 消费主表");
    q.Open();
    // The insert above named only two columns, so what is read from here on, apart from the date,
    // was filled in by the schema.
    EXPECT_EQ(q.FieldByName("交班完毕").AsString(), "否");
    EXPECT_FALSE(q.FieldByName("交款完毕").AsBoolean());
    // Shows that the false read above is a stored value and not a null.
    EXPECT_FALSE(q.FieldByName("交款完毕").IsNull());
    // Compared as text, so the form counts as well: "0" passes, "0.0000" would not.
    for (const char* money : {"现金收取", "押金", "会员卡收取", "代金卷收取", "信用卡收取", "应收"})
        EXPECT_EQ(q.FieldByName(money).AsString(), "0") << money;
    // Only the date part is compared, which leaves room for a time behind it.
    EXPECT_TRUE(q.FieldByName("结帐日期").AsString().startsWith("2024-05-01"));

    c.Execute("INSERT INTO 手牌表 (手牌号) VALUES ('A1')");
    EXPECT_EQ(text(c, "SELECT 使用状态 FROM 手牌表"), "空闲");
    EXPECT_EQ(text(c, "SELECT 押金 FROM 手牌表"), "0");
    c.Execute("INSERT INTO 预定信息 (手牌号) VALUES ('A1')");
    // The flag is bound as a parameter instead of written into the SQL, so the statement does not
    // depend on how an engine spells false.
    EXPECT_EQ(c.Scalar("SELECT count(*) FROM 预定信息 WHERE 作废 = :f", {{"f", false}}).toInt(), 1);

    // Money keeps four decimals exactly.
    c.Execute("INSERT INTO 服务项目 (项目名称, 项目价格) VALUES ('茶', :p)",
              {{"p", QVariant::fromValue(Currency::fromString("12.3456"))}});
    EXPECT_EQ(text(c, "SELECT 项目价格 FROM 服务项目 WHERE 项目名称 = '茶'"), "12.3456");

    // Two inserts with the same key value: the first has to succeed, the second has to be refused.
    struct Refused {
        const char* first;
        const char* second;
    };
    for (const Refused& r :
         {Refused{"INSERT INTO 登陆 (用户) VALUES ('x')", "INSERT INTO 登陆 (用户) VALUES ('x')"},
          {"INSERT INTO 服务项目 (项目名称) VALUES ('汤')", "INSERT INTO 服务项目 (项目名称) VALUES ('汤')"},
          {"INSERT INTO 消费主表 (流水号) VALUES ('202405010001')",
           "INSERT INTO 消费主表 (流水号) VALUES ('202405010001')"},
          {"INSERT INTO 会员卡表 (卡号) VALUES ('8001')", "INSERT INTO 会员卡表 (卡号) VALUES ('8001')"}}) {
        // Stands outside the EXPECT_THROW, so an error in the first insert fails the test instead
        // of passing for the expected refusal.
        c.Execute(r.first);
        EXPECT_THROW(c.Execute(r.second), DbError) << r.second;
    }
    // Ledger rows (no serial) and customers without a card repeat freely.
    for (int i = 0; i < 2; ++i) {
        // The second round is the real check: a unique key that also covered empty text would
        // throw there. The last insert of the round leaves the card number out altogether, so the
        // default or null must repeat too.
        c.Execute("INSERT INTO 消费主表 (流水号) VALUES ('')");
        c.Execute("INSERT INTO 会员卡表 (卡号, 姓名) VALUES ('', '张三')");
        c.Execute("INSERT INTO 会员卡表 (姓名) VALUES ('李四')");
    }
}

// The columns that hold date-times are timestamps on the server (ISO text in SQLite).
TEST(SchemaOnServer, DateTimeColumnsAreTimestamps) {
    EngineDb db;
    if (!openEngineDb(DbEngine::Postgres, db)) GTEST_SKIP() << "no PostgreSQL test server";
    Schema::ensure(*db.conn, Database::Main);
    const QStringList datetimes = {
        "手牌表.进店时间",         "店内消费记录.消费时间",   "消费主表.时间",           "消费主表.结帐日期",
        "消费主表.送餐日期",       "消费主表.进店时间",       "消费详细.消费日期",       "预定信息.预定日期",
        "预定信息.预抵时间",       "预定信息.保留时间",       "订单删除主表.时间",       "订单删除主表.结帐日期",
        "订单删除主表.送餐日期",   "订单删除主表.进店时间",   "订单删除明细表.消费日期", "积分兑换记录.兑换日期",
        "回访记录.回访日期",       "来电历史记录表.来电日期", "来电历史记录表.来电时间", "采购进货主表.填表日期",
        "采购进货明细表.填表日期", "采购退货明细表.填表日期", "报损主表.填表日期",       "报损明细表.填表日期",
        "交班管理.交班时间",       "交班管理.交班日期",       "费用登记表.时间"};
    // Guards the hand-written list against a dropped or added entry.
    ASSERT_EQ(datetimes.size(), 27);
    TADOQuery q(db.conn.get());
    // current_schema() keeps out tables of other schemas on the same server, and the LIKE pattern
    // matches timestamps with and without a time zone. The joined name has the same table.column
    // form as the list above.
    q.setSQL(
        "SELECT table_name || '.' || column_name FROM information_schema.columns "
        "WHERE table_schema = current_schema() AND data_type LIKE 'timestamp%'");
    q.Open();
    QStringList found;
    for (int r = 0; r < q.RecordCount(); ++r) found << q.valueAt(r, 0).toString();
    // The query promises no order, so both lists are sorted here before comparing. Equality works
    // both ways: a timestamp column absent from the list fails just like a listed column of
    // another type.
    found.sort();
    QStringList want = datetimes;
    want.sort();
    EXPECT_EQ(found, want);
}

TEST_P(SchemaTest, BuildingTwiceChangesNothingAndAddsMissingColumns) {
    EngineDb db;
    if (!openEngineDb(GetParam(), db)) GTEST_SKIP() << "no PostgreSQL test server";
    TADOConnection& c = *db.conn;
    // A table made before some of its columns were described.
    c.Execute("CREATE TABLE 手牌表 (id INTEGER PRIMARY KEY, 手牌号 TEXT)");
    // This row must survive the build and receive the defaults of the columns added to its table;
    // the last check reads 空闲 from it.
    c.Execute("INSERT INTO 手牌表 (id, 手牌号) VALUES (1, 'A1')");
    Schema::ensure(c, Database::Main);
    // Removes one of the three shipped rows, as a user might. The second build must not bring it
    // back, so the count stays at 2.
    c.Execute("DELETE FROM 技师提成设置 WHERE 技师称号 = '高级技师'");
    // Taken after the deletion, so the comparison covers the second build alone.
    const QStringList before = dump(c, Database::Main);

    Schema::ensure(c, Database::Main);
    EXPECT_EQ(dump(c, Database::Main), before);
    EXPECT_EQ(count(c, "技师提成设置"), 2);
    EXPECT_EQ(text(c, "SELECT 使用状态 FROM 手牌表 WHERE 手牌号 = 'A1'"), "空闲");
}

// The settings behind the shipped accounts, and a fresh program folder with its three files.
TEST(SchemaSettings, InitialAccountsComeFromTheSettings) {
    testing_support::TempProgramFolder folder;
    IniFile ini(folder.file("sz.ini"));
    // The settings must be in place before Schema::ensure runs, since the accounts are created
    // from them during the build.
    ini.writeString("初始操作员", "类型", "老板");
    ini.writeString("初始密码", "类型", "8888");
    ini.writeString("初始管理密码", "类型", "123456");
    for (auto [file, which] :
         {std::pair{"mr.mdb", Database::Main}, {"bendi.mdb", Database::Local}, {"buding.mdb", Database::Patch}}) {
        TADOConnection conn(QString::fromUtf8(file));
        // Despite the .mdb ending these are SQLite files. The path comes from ProgramFolder, and
        // the check below finds the file in the temporary folder, so both must point to the same
        // place.
        conn.OpenSqlite(ProgramFolder::file(QString::fromUtf8(file)));
        Schema::ensure(conn, which);
        EXPECT_TRUE(QFile::exists(folder.file(QString::fromUtf8(file))));
        // The accounts are in the Main database; for the other two the existing file is all that
        // is checked.
        if (which != Database::Main) continue;
        EXPECT_TRUE(Password::verify(text(conn, "SELECT 密码 FROM 登陆 WHERE 用户 = '老板'"), "8888"));
        EXPECT_TRUE(Password::verify(text(conn, "SELECT 高级管理密码 FROM 酒店设置"), "123456"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
