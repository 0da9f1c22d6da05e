/*
 * Sets up what the tests share. The folder, dialog and modal classes each replace a process-wide
 * hook in their constructor and undo that in their destructor, so their lifetime bounds the
 * effect. Database tests get a fresh SQLite file in such a folder, or a PostgreSQL database of
 * their own that is created and dropped through a separate connection to the database "postgres".
 * The trigger helpers then make chosen statements fail or sleep, and a workstation runs work on a
 * second connection in its own thread, so a test can force two sessions to collide.
 */
#include "Harness.h"

#include "IniFile.h"
#include "ProgramFolder.h"
#include "TextScrambler.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

namespace testing_support {

TempProgramFolder::TempProgramFolder() { ProgramFolder::setOverride(dir_.path()); }
// Clears the override instead of putting an earlier one back, so two of these must not overlap.
TempProgramFolder::~TempProgramFolder() { ProgramFolder::setOverride(QString()); }

void TempProgramFolder::write(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

DialogRecorder::DialogRecorder() { previous_ = Dialogs::setHandler(this); }
DialogRecorder::~DialogRecorder() { Dialogs::setHandler(previous_); }

QStringList DialogRecorder::texts() const {
    QStringList out;
    for (const auto& e : entries_) out << e.text;
    return out;
}

// Only confirmations and questions use up a scripted answer; other boxes are recorded and return
// true. After answer(false), a plain message followed by a confirmation leaves the false for the
// confirmation.
bool DialogRecorder::ask(Dialogs::Kind kind, const QString& caption, const QString& text) {
    entries_.push_back({kind, caption, text, QString()});
    if (kind != Dialogs::Kind::Confirm && kind != Dialogs::Kind::Question) return true;
    if (answers_.empty()) return defaultAnswer;
    bool a = answers_.front();
    answers_.pop_front();
    return a;
}

// The entry has no text, only the caption and start path, so lastText() is empty after a picker.
// An empty result stands for a cancelled picker.
QString DialogRecorder::pick(Dialogs::Kind kind, const QString& caption, const QString& start, const QString&) {
    entries_.push_back({kind, caption, QString(), start});
    if (paths_.empty()) return QString();
    QString p = paths_.front();
    paths_.pop_front();
    return p;
}

ModalScripts::ModalScripts() {
    TForm::setModalHook([this](TForm* f) {
        // Taken off the queue while it runs, so a window the script opens modally gets the next one.
        if (!queue_.empty()) {
            Item item = queue_.front();
            queue_.pop_front();
            if (item.run(f)) return;
            // The window is not of the script's type: the script goes back to the front, which
            // keeps the order, and the scripts behind it are not tried for this window.
            queue_.push_front(item);
        }
        // Reached with an empty queue and also when the first script was for another type, so a
        // window out of order shows up here while allUsed() stays false.
        unexpected_ << f->objectName() + QStringLiteral(" (") + QString::fromLatin1(typeid(*f).name()) + u')';
        f->setModalResult(mrCancel);
    });
}
// The hook holds a pointer to this object, so it must be gone before the queue is.
ModalScripts::~ModalScripts() { TForm::setModalHook(nullptr); }

namespace {
QString env(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }
}  // namespace

bool PgDatabase::available() { return !env("TAVORA_PG_HOST").isEmpty(); }
QString PgDatabase::host() const { return env("TAVORA_PG_HOST"); }
int PgDatabase::port() const { return env("TAVORA_PG_PORT").toInt(); }
QString PgDatabase::user() const {
    QString u = env("TAVORA_PG_USER");
    return u.isEmpty() ? QStringLiteral("postgres") : u;
}

std::unique_ptr<PgDatabase> PgDatabase::create() {
    if (!available()) return nullptr;
    auto db = std::unique_ptr<PgDatabase>(new PgDatabase);
    // "t_" and 20 of the 32 hex digits give 22 characters, well within PostgreSQL's limit of 63
    // bytes for a name. The name is set before the database exists; if creating it throws, the
    // destructor's IF EXISTS copes with that.
    db->name_ = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    TADOConnection admin(QStringLiteral("pg_admin_") + db->name_);
    admin.OpenPostgres(db->host(), db->port(), db->user(), QString(), QStringLiteral("postgres"));
    // CREATE DATABASE has to be sent from a connection to some other database. With template0 the
    // encoding may differ from that of the server's default template.
    admin.Execute(QStringLiteral("CREATE DATABASE \"") + db->name_ +
                  QStringLiteral("\" ENCODING 'UTF8' TEMPLATE template0"));
    return db;
}

PgDatabase::~PgDatabase() {
    try {
        TADOConnection admin(QStringLiteral("pg_admin_drop_") + name_);
        admin.OpenPostgres(host(), port(), user(), QString(), QStringLiteral("postgres"));
        // FORCE ends sessions that are still connected, which would otherwise make the drop fail.
        // A DbError is swallowed because a destructor must not throw; the database then stays on
        // the server.
        admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"") + name_ + QStringLiteral("\" WITH (FORCE)"));
    } catch (const DbError&) {}
}

std::unique_ptr<TADOConnection> PgDatabase::connect(const QString& connectionName) const {
    auto c = std::make_unique<TADOConnection>(connectionName);
    c->OpenPostgres(host(), port(), user(), QString(), name_);
    return c;
}

}  // namespace testing_support

const char* engineName(DbEngine e) { return e == DbEngine::Sqlite ? "sqlite" : "postgres"; }

// The members of EngineDb are destroyed in reverse order, so the connection closes before its
// database is dropped or its folder removed. Keep conn declared last. Without a server this
// returns false, and it marks the test failed only when TAVORA_PG_REQUIRED is set.
bool openEngineDb(DbEngine engine, EngineDb& out, const QString& connectionName) {
    using namespace testing_support;
    if (engine == DbEngine::Sqlite) {
        out.folder = std::make_unique<TempProgramFolder>();
        out.conn = std::make_unique<TADOConnection>(connectionName);
        out.conn->OpenSqlite(out.folder->file(QStringLiteral("test.db")));
        return true;
    }
    if (!PgDatabase::available()) {
        if (!qgetenv("TAVORA_PG_REQUIRED").isEmpty()) ADD_FAILURE() << "the test PostgreSQL server is not running";
        return false;
    }
    out.pg = PgDatabase::create();
    out.conn = out.pg->connect(connectionName);
    return true;
}

std::unique_ptr<TADOConnection> connectAgain(const EngineDb& db, const QString& connectionName) {
    if (db.pg) return db.pg->connect(connectionName);
    auto c = std::make_unique<TADOConnection>(connectionName);
    // Takes the file name from the open connection, so db.conn must still be there; the PostgreSQL
    // branch needs only db.pg.
    c->OpenSqlite(db.conn->fileName());
    return c;
}

bool prepareDataModuleEngine(testing_support::TempProgramFolder& folder, DbEngine engine,
                             std::unique_ptr<testing_support::PgDatabase>& pg) {
    using namespace testing_support;
    if (engine == DbEngine::Sqlite) return true;
    pg = PgDatabase::create();
    // FAIL and GTEST_SKIP expand to a return without a value, which a function returning bool
    // cannot contain, hence the lambdas. They end only the lambda, so the return false below is
    // still needed.
    if (!pg) {
        // Fatal (or a skip), so that the test body does not run.
        if (!qgetenv("TAVORA_PG_REQUIRED").isEmpty())
            [] { FAIL() << "the test PostgreSQL server is not running"; }();
        else
            [] { GTEST_SKIP() << "no PostgreSQL server"; }();
        return false;
    }
    writeNetworkEdition(folder, *pg);
    return true;
}

void writeNetworkEdition(const testing_support::TempProgramFolder& folder, const testing_support::PgDatabase& db) {
    const testing_support::PgDatabase* pg = &db;
    IniFile kf(folder.file(QStringLiteral("kf.ini")));
    kf.writeString(QStringLiteral("运行模式"), QStringLiteral("值"), QStringLiteral("网络版"));
    // Host and port share one value: localhost and 5433 become "localhost:5433".
    kf.writeString(QStringLiteral("服务器"), QStringLiteral("值"), pg->host() + u':' + QString::number(pg->port()));
    kf.writeString(QStringLiteral("用户名"), QStringLiteral("值"), pg->user());
    kf.writeString(QStringLiteral("密码"), QStringLiteral("值"), EncodeText(QString()));
    kf.writeString(QStringLiteral("数据库名"), QStringLiteral("值"), pg->name());
}

// All arguments go into the SQL as they are, so the caller supplies valid names and a message
// without single quotes; for PostgreSQL also without percent signs, which RAISE reads as
// placeholders. The condition "new.qty < 0" becomes "when new.qty < 0" for SQLite and "when
// (new.qty < 0)" for PostgreSQL, which requires the parentheses.
void createFailingTrigger(TADOConnection& conn, const QString& name, const QString& event, const QString& table,
                          const QString& condition, const QString& message) {
    if (conn.engine() == DbEngine::Sqlite) {
        conn.Execute(QStringLiteral("create trigger %1 %2 on %3 %4 begin select raise(abort, '%5'); end")
                         .arg(name, event, table, condition.isEmpty() ? QString() : QStringLiteral("when ") + condition,
                              message));
        return;
    }
    // A PostgreSQL trigger can only call a function, so one is made beside it as <name>_fn.
    // Dropping the trigger leaves the function behind, and "or replace" lets the same name be used
    // again.
    conn.Execute(QStringLiteral("create or replace function %1_fn() returns trigger language plpgsql as "
                                "$body$ begin raise exception '%2'; end $body$")
                     .arg(name, message));
    conn.Execute(
        QStringLiteral("create trigger %1 %2 on %3 for each row %4 execute function %1_fn()")
            .arg(name, event, table, condition.isEmpty() ? QString() : QStringLiteral("when (") + condition + u')'));
}

// SQLite finds a trigger by its name alone, while PostgreSQL trigger names belong to a table, so
// `table` matters only there.
void dropFailingTrigger(TADOConnection& conn, const QString& name, const QString& table) {
    if (conn.engine() == DbEngine::Sqlite)
        conn.Execute(QStringLiteral("drop trigger %1").arg(name));
    else
        conn.Execute(QStringLiteral("drop trigger %1 on %2").arg(name, table));
}

void createSleepTrigger(TADOConnection& conn, const QString& name, const QString& event, const QString& table,
                        double seconds) {
    conn.Execute(QStringLiteral("create or replace function %1_fn() returns trigger language plpgsql as "
                                "$body$ begin perform pg_sleep(%2); return null; end $body$")
                     .arg(name)
                     .arg(seconds));
    // Per statement, not per row: an update of 500 rows sleeps once, and one that matches no row
    // still sleeps. The null the function returns is ignored for this kind of trigger.
    conn.Execute(QStringLiteral("create trigger %1 %2 on %3 for each statement execute function %1_fn()")
                     .arg(name, event, table));
}

void dropSleepTrigger(TADOConnection& conn, const QString& name, const QString& table) {
    conn.Execute(QStringLiteral("drop trigger %1 on %2").arg(name, table));
}

bool waitForSleepingSession(TADOConnection& conn, int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        // Limited to this database, so sleepers in other tests' databases do not count, and the
        // asking session is left out. With `ms` at 0 the loop ends before the first query.
        if (conn.Scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                                       "and pid <> pg_backend_pid() and wait_event = 'PgSleep'"))
                .toInt() > 0)
            return true;
        QThread::msleep(10);
    }
    return false;
}

Workstation::Workstation(std::function<std::unique_ptr<TADOConnection>()> connect,
                         std::function<void(TADOConnection&)> work)
    : thread_([this, connect = std::move(connect), work = std::move(work)] {
          try {
              // Connecting is inside the outer try as well, so a failure to connect also comes
              // back as the text from join().
              std::unique_ptr<TADOConnection> c = connect();
              try {
                  work(*c);
              } catch (...) {
                  // Rolls back while the connection is still open, so its locks are released, then
                  // rethrows so that the outer handlers keep the message.
                  if (c->InTransaction()) c->RollbackTrans();
                  throw;
              }
          } catch (const DbError& e) {
              error_ = e.message();
          } catch (const std::exception& e) {
              error_ = QString::fromUtf8(e.what());
          }
      }) {}

Workstation::~Workstation() {
    // Destroying a thread that is still joinable would terminate the process.
    if (thread_.joinable()) thread_.join();
}

QString Workstation::join() {
    // error_ may be read only after the thread has ended. Later calls skip the wait and return the
    // same text.
    if (thread_.joinable()) thread_.join();
    return error_;
}
