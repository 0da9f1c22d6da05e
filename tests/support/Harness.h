#pragma once
// The shared test harness: a temporary program folder, the dialog recorder with scripted
// answers, scripts for modal windows, the settable clock, and databases on both engines.
#include "Clock.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "TForm.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <typeinfo>
#include <vector>

namespace testing_support {

// A fresh, empty program folder for the life of the object (ProgramFolder points at it).
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.path() + u'/' + name; }
    // Writes a file in the folder (bytes as given).
    void write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
};

// Records every message box and picker; answers from scripted queues.
class DialogRecorder : public Dialogs::Handler {
public:
    struct Entry {
        Dialogs::Kind kind;
        QString caption;
        QString text;
        QString start;  // pickers: where the picker starts
    };
    DialogRecorder();
    ~DialogRecorder() override;

    // Answers for the next confirmations/questions (true = OK/Yes); when the queue is empty the
    // answer is `defaultAnswer`.
    void answer(bool yes) { answers_.push_back(yes); }
    bool defaultAnswer = true;
    // Paths for the next pickers; empty queue: cancelled.
    void pickPath(const QString& path) { paths_.push_back(path); }

    const std::vector<Entry>& entries() const { return entries_; }
    QStringList texts() const;
    QString lastText() const { return entries_.empty() ? QString() : entries_.back().text; }
    bool saw(const QString& text) const { return texts().contains(text); }
    void clear() { entries_.clear(); }

    bool ask(Dialogs::Kind kind, const QString& caption, const QString& text) override;
    QString pick(Dialogs::Kind kind, const QString& caption, const QString& start, const QString& filter) override;

private:
    std::vector<Entry> entries_;
    std::deque<bool> answers_;
    std::deque<QString> paths_;
    Dialogs::Handler* previous_ = nullptr;
};

// Scripts for the windows that ShowModal opens: each script runs once, for the next modal
// showing of a window of its type, in the order they were queued.
class ModalScripts {
public:
    ModalScripts();
    ~ModalScripts();
    template <class W>
    void expect(std::function<void(W*)> script) {
        queue_.push_back({[script](TForm* f) {
                              if (auto* w = dynamic_cast<W*>(f)) {
                                  script(w);
                                  return true;
                              }
                              return false;
                          },
                          typeid(W).name()});
    }
    // Windows shown modally with no script waiting (they return with mrCancel).
    const QStringList& unexpected() const { return unexpected_; }
    bool allUsed() const { return queue_.empty(); }

private:
    struct Item {
        std::function<bool(TForm*)> run;
        const char* type;
    };
    std::deque<Item> queue_;
    QStringList unexpected_;
};

// Freezes the clock for the life of the object.
class ClockGuard {
public:
    explicit ClockGuard(const QDateTime& at) { Clock::setFixed(at); }
    ~ClockGuard() { Clock::reset(); }
};

// The test PostgreSQL server started by the test command (TAVORA_PG_HOST, TAVORA_PG_PORT,
// TAVORA_PG_USER). Each call makes a new, empty database, dropped when the handle goes.
class PgDatabase {
public:
    static bool available();
    // Skips the calling test (or fails it when TAVORA_PG_REQUIRED is set) without a server.
    static std::unique_ptr<PgDatabase> create();
    ~PgDatabase();
    const QString& name() const { return name_; }
    QString host() const;
    int port() const;
    QString user() const;
    // A new connection to this database.
    std::unique_ptr<TADOConnection> connect(const QString& connectionName) const;

private:
    QString name_;
};

}  // namespace testing_support

// Opens a connection of the given engine on a fresh database; for tests that run on both.
struct EngineDb {
    std::unique_ptr<testing_support::TempProgramFolder> folder;
    std::unique_ptr<testing_support::PgDatabase> pg;
    std::unique_ptr<TADOConnection> conn;
};
// Returns false (and the test should return) when the engine is not available.
bool openEngineDb(DbEngine engine, EngineDb& out, const QString& connectionName = QStringLiteral("test"));
const char* engineName(DbEngine e);
// Another connection to the same database (a second workstation).
std::unique_ptr<TADOConnection> connectAgain(const EngineDb& db, const QString& connectionName);

// Prepares the program folder so that TDM::DataModuleCreate opens the given engine: nothing for
// SQLite; for PostgreSQL a fresh database in `pg` and kf.ini (network edition) pointing at it.
// Returns false when there is no server: the test is then skipped (or failed when
// TAVORA_PG_REQUIRED is set) and the caller should return. Close the data module's connection
// before `pg` goes.
bool prepareDataModuleEngine(testing_support::TempProgramFolder& folder, DbEngine engine,
                             std::unique_ptr<testing_support::PgDatabase>& pg);
// Writes kf.ini of the network edition on `db` into the folder.
void writeNetworkEdition(const testing_support::TempProgramFolder& folder, const testing_support::PgDatabase& db);
// A trigger that makes `event` ("before insert", "before update") on `table` fail with
// `message` when `condition` (on new.*, empty: always) holds; and its removal. Both engines.
void createFailingTrigger(TADOConnection& conn, const QString& name, const QString& event, const QString& table,
                          const QString& condition, const QString& message);
void dropFailingTrigger(TADOConnection& conn, const QString& name, const QString& table);

// A forced interleaving on the test server (PostgreSQL only): a trigger that makes every `event`
// statement ("after insert", "after delete", ...) on `table` sleep `seconds` (pg_sleep), so the
// transaction running it holds its locks meanwhile; and its removal.
void createSleepTrigger(TADOConnection& conn, const QString& name, const QString& event, const QString& table,
                        double seconds);
void dropSleepTrigger(TADOConnection& conn, const QString& name, const QString& table);
// Waits until another session of the same database sleeps in such a trigger. False when none
// did within `ms`.
bool waitForSleepingSession(TADOConnection& conn, int ms = 30000);

// Another workstation: runs `work` on a connection of its own (made by `connect` in its own
// thread, as a connection belongs to the thread that opened it).
class Workstation {
public:
    Workstation(std::function<std::unique_ptr<TADOConnection>()> connect, std::function<void(TADOConnection&)> work);
    ~Workstation();
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;
    // Waits for the end: the text of the exception `work` threw, empty when none.
    QString join();

private:
    QString error_;  // before the thread that writes it
    std::thread thread_;
};
