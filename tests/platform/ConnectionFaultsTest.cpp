// Faults of the environment under the dataset layer: a server connection ended between and
// inside actions, the server restarted, a statement held past its time limit, a server that does
// not answer, and SQLite files locked or deleted under a running program.
#include "Harness.h"
#include "Relay.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <optional>

using testing_support::PgDatabase;
using testing_support::Relay;
using testing_support::TempProgramFolder;

namespace {

// Ends a connection's server process from outside (as an administrator or a crash does) and waits
// until it is gone.
void terminateBackend(TADOConnection& victim, TADOConnection& admin) {
    const QVariant pid = victim.Scalar("select pg_backend_pid()");
    ASSERT_TRUE(admin.Scalar("select pg_terminate_backend(:p::int, 10000)", {{"p", pid}}).toBool());
}

// Notes of the connections (the program's error log) while the test runs.
struct FaultLog {
    FaultLog() {
        TADOConnection::LogFault = [this](const QString& t) { texts << t; };
    }
    ~FaultLog() { TADOConnection::LogFault = nullptr; }
    QStringList texts;
};

class ServerConnection : public ::testing::Test {
protected:
    void SetUp() override {
        pg = PgDatabase::create();
        if (!pg) GTEST_SKIP() << "no PostgreSQL server";
        ws = pg->connect("workstation");
        admin = pg->connect("admin");
        ws->Execute("create table t (id serial primary key, v int)");
    }
    int rows() { return admin->Scalar("select count(*) from t").toInt(); }
    std::unique_ptr<PgDatabase> pg;
    std::unique_ptr<TADOConnection> ws;
    std::unique_ptr<TADOConnection> admin;
    FaultLog log;
};

TEST_F(ServerConnection, EndedBetweenTwoActionsTheNextOneRunsOnANewConnection) {
    TADOQuery q(ws.get());
    q.setSQL("select count(*) from t where v = :v");  // prepared on the first connection
    q.ParamByName("v") = 1;
    q.Open();
    terminateBackend(*ws, *admin);

    q.ParamByName("v") = 1;
    ASSERT_NO_THROW(q.Open());  // prepared again on the new connection
    EXPECT_EQ(q.Fields(0).AsInteger(), 0);
    EXPECT_EQ(ws->Reconnects(), 1);
    // Found lost before the statement went (the server's farewell was waiting on the line), and
    // logged with the client library's text.
    ASSERT_TRUE(log.texts.join('|').contains("与服务器的连接已断开")) << log.texts.join('|').toStdString();

    // A transaction whose first statement finds the connection gone also runs.
    terminateBackend(*ws, *admin);
    ASSERT_NO_THROW({
        ws->BeginTrans();
        ws->Execute("insert into t (v) values (1)");
        ws->CommitTrans();
    });
    EXPECT_EQ(ws->Reconnects(), 2);
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(ws->InTransaction());
}

TEST_F(ServerConnection, EndedInsideATransactionTheActionFailsWholeAndTheNextOneWorks) {
    ws->BeginTrans();
    ws->Execute("insert into t (v) values (1)");
    terminateBackend(*ws, *admin);
    for (int i = 0; i < 2; ++i) {  // never carried on silently on a new connection
        try {
            ws->Execute("insert into t (v) values (2)");
            FAIL() << "the statement ran";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbErrorKind::ConnectionLost);
            EXPECT_EQ(e.message(), DbErrorKindText(DbErrorKind::ConnectionLost));  // the server's text: log only
            EXPECT_NE(e.logText(), e.message());  // the server's text, in whatever language it speaks
        }
    }
    ws->RollbackTrans();
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(ws->Scalar("select count(*) from t").toInt(), 0);
    ws->BeginTrans();
    ws->Execute("insert into t (v) values (3)");
    ws->CommitTrans();
    EXPECT_EQ(rows(), 1);
}

TEST_F(ServerConnection, AStatementHeldByALockPastTheLimitEndsWithTheTimeoutMessage) {
    TADOConnection limited("limited");
    limited.setServerLimits({1, 10, 10});
    limited.OpenPostgres(pg->host(), pg->port(), pg->user(), {}, pg->name());
    admin->BeginTrans();
    admin->Execute("lock table t in access exclusive mode");
    try {
        limited.Execute("insert into t (v) values (1)");
        FAIL() << "the statement ran";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::Timeout);
        EXPECT_EQ(e.message(), DbErrorKindText(DbErrorKind::Timeout));
    }
    admin->RollbackTrans();
    EXPECT_EQ(limited.Scalar("select count(*) from t").toInt(), 0);
    EXPECT_EQ(limited.Reconnects(), 0);  // the server ended the statement; the connection stays
}

TEST_F(ServerConnection, AWriteTheServerGivesUpForAnotherWorkstationsIsContention) {
    ws->Execute("insert into t (v) values (1)");
    ws->BeginTrans();
    ws->Execute("set transaction isolation level repeatable read");
    ws->Scalar("select v from t");
    admin->Execute("update t set v = 2");  // another workstation changes the row meanwhile
    try {
        ws->Execute("update t set v = 3");
        FAIL() << "the change ran";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::Contention);
        EXPECT_EQ(e.code(), "40001");
        EXPECT_EQ(e.message(), "其他工作站正在同时修改相同的数据，本次操作没有完成，请稍后重试！！");
        EXPECT_NE(e.logText(), e.message());  // the server's text: log only
    }
    ws->RollbackTrans();
    EXPECT_EQ(admin->Scalar("select v from t").toInt(), 2);
}

TEST_F(ServerConnection, AReadThatFailsPartWayIsAFailureNotAShorterList) {
    // Rows come row by row: thousands have arrived when the server ends the statement at its time
    // limit.
    TADOConnection limited("limited");
    limited.setServerLimits({1, 10, 10});
    limited.OpenPostgres(pg->host(), pg->port(), pg->user(), {}, pg->name());
    TADOQuery q(&limited);
    q.setSQL(
        "select g, repeat('x', 200) as pad, case when g = 4000 then pg_sleep(3) end as pause "
        "from generate_series(1, 5000) g");
    try {
        q.Open();
        FAIL() << "read " << q.RecordCount() << " rows";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::Timeout);
    }
    EXPECT_EQ(limited.Scalar("select count(*) from generate_series(1, 3)").toInt(), 3);
}

TEST_F(ServerConnection, AGridChangeWhoseAnswerIsLostIsOfUnknownOutcomeAndMadeOnce) {
    Relay relay(pg->port());
    ASSERT_GT(relay.port(), 0);
    TADOConnection line("through_relay");
    line.OpenPostgres(pg->host(), relay.port(), pg->user(), {}, pg->name());
    ws->Execute("insert into t (v) values (1)");
    TADOQuery grid(&line);
    grid.setSQL("select * from t order by id");
    grid.setEditTable("t");
    grid.Open();
    const QString unknown = "与服务器的连接在保存时中断，无法确定本次操作是否已经保存，请查询后再继续。";
    const struct {
        const char* change;
        std::function<void()> start;  // the grid's change up to its Post or Delete
        std::function<void()> send;
        const char* count;  // rows the change made, counted by another workstation
        int made;
    } cases[] = {
        {"insert",
         [&] {
             grid.Append();
             grid.FieldByName("v") = 7;
         },
         [&] { grid.Post(); }, "select count(*) from t where v = 7", 1},
        {"edit",
         [&] {
             ASSERT_TRUE(grid.Locate("v", 1));
             grid.Edit();
             grid.FieldByName("v") = 8;
         },
         [&] { grid.Post(); }, "select count(*) from t where v = 8", 1},
        {"delete", [&] { ASSERT_TRUE(grid.Locate("v", 8)); }, [&] { grid.Delete(); },
         "select count(*) from t where v = 8", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        ASSERT_NO_THROW(grid.Requery());  // the next action after a loss runs on a new connection
        c.start();
        relay.loseNextChangeAnswer();
        try {
            c.send();
            FAIL() << "the lost answer went unnoticed";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbErrorKind::ConnectionLost);
            EXPECT_EQ(e.message(), unknown) << e.message().toStdString();
        }
        EXPECT_TRUE(relay.lostOne());
        EXPECT_EQ(admin->Scalar(c.count).toInt(), c.made);  // made by the server, and not sent again
        grid.Cancel();
    }
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(line.Reconnects(), 2);
}

// A server of the test's own, to restart or freeze (the shared test server serves other tests
// meanwhile: a frozen server process would hold up their databases' removal).
class PrivateServer {
public:
    PrivateServer() {
        if (!PgDatabase::available() || !dir_.isValid()) return;
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                               QFileDevice::ExeGroup);
        const auto m = QRegularExpression("PORT=(\\d+)").match(script({"start", cluster()}).value_or(QString()));
        if (m.hasMatch()) port_ = m.captured(1).toInt();
    }
    ~PrivateServer() {
        if (port_ > 0) script({"stop", cluster()});
    }
    bool running() const { return port_ > 0; }
    bool restart(const QString& mode) { return script({"restart", cluster(), mode}).has_value(); }
    void open(TADOConnection& c) { c.OpenPostgres("127.0.0.1", port_, "postgres", {}, "postgres"); }

private:
    QString cluster() const { return dir_.path() + "/pg"; }
    static std::optional<QString> script(const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start("bash", QStringList{TAVORA_PG_SCRIPT} + args);
        p.waitForFinished(120000);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QTemporaryDir dir_;
    int port_ = 0;
};

TEST(PrivateServerFaults, TheNextActionAfterARestartSucceeds) {
    PrivateServer server;
    if (!server.running()) GTEST_SKIP() << "no private server could be started";
    FaultLog log;
    TADOConnection ws("restarted");
    server.open(ws);
    ws.Execute("create table t (id serial primary key, v int)");
    int reconnects = 0;
    for (const char* mode : {"fast", "immediate"}) {
        ASSERT_TRUE(server.restart(mode)) << mode;
        ASSERT_NO_THROW(ws.Execute("insert into t (v) values (1)")) << mode;
        EXPECT_EQ(ws.Reconnects(), ++reconnects) << mode;
    }
    EXPECT_EQ(ws.Scalar("select count(*) from t").toInt(), 2);  // each once
}

TEST(PrivateServerFaults, AServerThatDoesNotAnswerIsCutOffAndReachedAgainLater) {
    PrivateServer server;
    if (!server.running()) GTEST_SKIP() << "no private server could be started";
    TADOConnection limited("limited");
    limited.setServerLimits({1, 10, 10});
    server.open(limited);
    limited.Execute("create table t (id serial primary key, v int)");
    const int pid = limited.Scalar("select pg_backend_pid()").toInt();
    limited.BeginTrans();
    if (::kill(pid, SIGSTOP) != 0) GTEST_SKIP() << "the server's processes cannot be stopped from here";
    struct Resume {
        int pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{pid};
    try {
        limited.Execute("insert into t (v) values (1)");
        FAIL() << "the statement ran";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::Timeout);
        EXPECT_EQ(e.message(), DbErrorKindText(DbErrorKind::Timeout));
    }
    limited.RollbackTrans();
    ::kill(pid, SIGCONT);
    EXPECT_EQ(limited.Scalar("select count(*) from t").toInt(), 0);
    EXPECT_EQ(limited.Reconnects(), 1);
}

// ---- SQLite files ------------------------------------------------------------------------------

TEST(SqliteFaults, ALockHeldByAnotherProgramIsBusyWithTheDriversTextAsDetail) {
    TempProgramFolder dir;
    TADOConnection::setSqliteBusyTimeout(100);
    TADOConnection holder("holder"), ws("ws");
    holder.OpenSqlite(dir.file("a.db"));
    holder.Execute("create table t (v int)");
    ws.OpenSqlite(dir.file("a.db"));
    TADOConnection::setSqliteBusyTimeout(10000);
    holder.Execute("begin exclusive");
    try {
        ws.Scalar("select count(*) from t");
        FAIL() << "read through an exclusive lock";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::Busy);
        EXPECT_TRUE(e.message().startsWith(DbErrorKindText(DbErrorKind::Busy))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("详细信息：") && e.message().contains("locked")) << e.message().toStdString();
    }
    holder.Execute("rollback");
    EXPECT_EQ(ws.Scalar("select count(*) from t").toInt(), 0);
}

TEST(SqliteFaults, AFileDeletedWhileOpenSaysSoOnTheNextWrite) {
    TempProgramFolder dir;
    TADOConnection local("local");
    local.OpenSqlite(dir.file("bendi.mdb"));
    local.Execute("create table t (v int)");
    ASSERT_TRUE(QFile::remove(dir.file("bendi.mdb")));
    try {
        local.Execute("insert into t (v) values (1)");
        FAIL() << "wrote to a deleted file";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::FileGone);
        EXPECT_TRUE(e.message().startsWith(DbErrorKindText(DbErrorKind::FileGone))) << e.message().toStdString();
    }
}

}  // namespace
