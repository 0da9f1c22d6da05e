#include "Dataset.h"

#include "Clock.h"
#include "Currency.h"
#include "PgClient.h"

#include <QDateTime>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>

// ---------------------------------------------------------------------------------------------
// Named parameters

namespace {

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

QString errorText(const QSqlError& e) {
    QString db = e.databaseText().trimmed();
    QString drv = e.driverText().trimmed();
    if (db.isEmpty()) return drv;
    if (drv.isEmpty() || db.contains(drv)) return db;
    return db + QStringLiteral(" (") + drv + u')';
}

// Values as the windows see them: whole numbers stay whole, fractions are rounded to four
// decimals, dates and times are ISO text.
QVariant normalize(QVariant v, int fieldTypeId) {
    if (v.isNull()) return v;
    switch (v.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return Currency::fromDouble(v.toDouble()).toDouble();
        case QMetaType::QString:
            if (fieldTypeId == QMetaType::Double) {  // PostgreSQL numeric read exactly as text
                if (auto c = Currency::parse(v.toString())) {
                    return c->toDouble();
                }
            }
            return v;
        default:
            return Clock::asText(v);
    }
}

// A value set in editable mode as the row keeps it after posting.
QVariant stored(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toDouble();
    return normalize(v, QMetaType::UnknownType);
}

// ---- Reading rows straight from SQLite ------------------------------------------------------
// Rows read through QSqlQuery cost a driver row cache, a virtual call and a QVariant copy per
// value before the layer normalises and keeps them. Reading SQLite's statement directly puts
// each value in its row once, with the same types the driver gives (whole numbers qint64, floating
// numbers double, text QString, null a null QString) and the same normalisation.

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

// The driver's own type of a column from its declared type (what normalisation looks at).
int sqliteColumnType(const char* declared, int firstValueType) {
    if (!declared) return firstValueType == SQLITE_FLOAT ? QMetaType::Double : QMetaType::QString;
    const QByteArray t = QByteArray(declared).toLower();
    if (t == "integer" || t == "int") return QMetaType::Int;
    if (t == "double" || t == "float" || t == "real" || t.startsWith("numeric")) return QMetaType::Double;
    if (t == "blob") return QMetaType::QByteArray;
    if (t == "boolean" || t == "bool") return QMetaType::Bool;
    return QMetaType::QString;
}

// Null as the driver binds it: also a null string, byte array or date.
bool boundAsNull(const QVariant& v) {
    if (v.isNull()) return true;
    switch (v.metaType().id()) {
        case QMetaType::QString:
            return static_cast<const QString*>(v.constData())->isNull();
        case QMetaType::QByteArray:
            return static_cast<const QByteArray*>(v.constData())->isNull();
        case QMetaType::QDateTime:
            return static_cast<const QDateTime*>(v.constData())->isNull();
        case QMetaType::QDate:
            return static_cast<const QDate*>(v.constData())->isNull();
        case QMetaType::QTime:
            return static_cast<const QTime*>(v.constData())->isNull();
        default:
            return false;
    }
}

int sqliteBind(sqlite3_stmt* st, int i, const QVariant& v) {
    if (boundAsNull(v)) return sqlite3_bind_null(st, i);
    switch (v.metaType().id()) {
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            return sqlite3_bind_blob(st, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        }
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return sqlite3_bind_int64(st, i, v.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(st, i, v.toDouble());
        default: {
            const QByteArray text = v.toString().toUtf8();
            return sqlite3_bind_text(st, i, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
    }
}

// One statement's value, normalised as normalize() does for the driver's value.
QVariant sqliteValue(sqlite3_stmt* st, int c, int fieldTypeId) {
    switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, c)));
        case SQLITE_FLOAT:
            return QVariant(Currency::fromDouble(sqlite3_column_double(st, c)).toDouble());
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB: {
            const char* b = static_cast<const char*>(sqlite3_column_blob(st, c));
            return QVariant(QByteArray(b, sqlite3_column_bytes(st, c)));
        }
        default: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            const int bytes = sqlite3_column_bytes(st, c);
            if (bytes == 0) return QVariant(QStringLiteral(""));
            QString text = QString::fromUtf8(t, bytes);
            if (fieldTypeId == QMetaType::Double) return normalize(QVariant(std::move(text)), fieldTypeId);
            return QVariant(std::move(text));
        }
    }
}

// A statement read through: finalized when it was made for this run, reset for the next when
// the connection keeps it.
struct SqliteStatement {
    sqlite3_stmt* st = nullptr;
    bool kept = false;
    ~SqliteStatement() {
        if (kept)
            sqlite3_reset(st);
        else
            sqlite3_finalize(st);
    }
};

DbError sqliteError(sqlite3* db, const char* driverText) {
    const QString text =
        QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" (") + QLatin1String(driverText) + u')';
    const QString code = QString::number(sqlite3_extended_errcode(db));
    return DbError(ClassifyDbError(DbEngine::Sqlite, code), text, code);
}

std::atomic<int> g_sqliteBusyMs{10000};

// Cuts a server connection that has not answered a statement in time: the server's own statement
// timeout cannot help when the server (or the line to it) does not run at all. One thread for the
// program, which looks at the statement's deadline on its own schedule (every second): a
// statement only writes its deadline and clears it, with no lock and no wake-up, so the watch
// costs nothing per statement. The deadline lies seconds beyond the server's own limit, so a
// second's lateness in cutting does not matter.
class ServerWatchdog {
public:
    ~ServerWatchdog() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    void arm(int socket, int seconds) {
        std::call_once(started_, [this] { thread_ = std::thread([this] { run(); }); });
        socket_.store(socket, std::memory_order_relaxed);
        const auto at = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        deadline_.store(at.time_since_epoch().count(), std::memory_order_release);
    }
    // Whether the connection was cut meanwhile.
    bool disarm() { return deadline_.exchange(kIdle, std::memory_order_acq_rel) == kFired; }

private:
    static constexpr std::int64_t kIdle = 0;
    static constexpr std::int64_t kFired = -1;
    void run() {
        std::unique_lock<std::mutex> lock(m_);
        while (!cv_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; })) {
            std::int64_t due = deadline_.load(std::memory_order_acquire);
            if (due == kIdle || due == kFired) continue;
            const int socket = socket_.load(std::memory_order_relaxed);
            if (std::chrono::steady_clock::now().time_since_epoch().count() < due) continue;
            // Only the statement still waiting on this deadline is cut (not one that ended and
            // was followed by another meanwhile): the blocked statement returns with a lost
            // connection.
            if (deadline_.compare_exchange_strong(due, kFired, std::memory_order_acq_rel))
                ::shutdown(socket, SHUT_RDWR);
        }
    }
    std::mutex m_;  // the thread's sleep and its end only
    std::condition_variable cv_;
    std::once_flag started_;
    std::thread thread_;
    std::atomic<std::int64_t> deadline_{kIdle};  // steady clock ticks, kIdle or kFired
    std::atomic<int> socket_{-1};
    bool stop_ = false;
};

ServerWatchdog& watchdog() {
    static ServerWatchdog w;
    return w;
}

// A connection that went while the server may have been saving (a commit, or a statement
// outside a transaction): whether it saved cannot be told.
const QString kOutcomeUnknown =
    QStringLiteral("与服务器的连接在保存时中断，无法确定本次操作是否已经保存，请查询后再继续。");

// How much later than the server's own limit the workstation gives up on a silent server.
constexpr int kWatchdogGraceSeconds = 5;

// The server connection under the driver, or nullptr (another engine, or no client library).
PGconn* pgHandle(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return pgClient().loaded ? *static_cast<PGconn* const*>(h.constData()) : nullptr;
}

// ---- Reading server rows straight from the driver's result -----------------------------------
// The driver turns each value into a QVariant (numeric as text, a timestamp into a local
// QDateTime, which asks the system for the time zone each time) that normalize() then turns
// into what the rows keep. For the common column types whose text already is that form, the
// value is taken from the driver's result as it stands; any other value (and any text not in
// the plain form) goes the driver's way, so the rows hold exactly what they held before.
class PgRowReader {
public:
    // `types`: the columns' types as the driver gives them. Inactive when the driver's result
    // is not at hand.
    PgRowReader(const QSqlQuery& q, const int* types, int cols) : types_(types), cols_(cols) {
        const QSqlResult* r = q.result();
        const QVariant h = r ? r->handle() : QVariant();
        active_ = pq_.loaded && h.isValid() &&
                  (qstrcmp(h.typeName(), "PGresult*") == 0 || qstrcmp(h.typeName(), "pg_result*") == 0);
    }
    explicit operator bool() const { return active_; }
    // Reads the current row into `row`; `slow(c)` gives a column's value the driver's way.
    template <typename Slow>
    void read(const QSqlQuery& q, QVariant* row, Slow&& slow) {
        const QVariant h = q.result()->handle();
        const PGresult* r = *static_cast<PGresult* const*>(h.constData());
        if (!r || pq_.nfields(r) != cols_) {
            for (int c = 0; c < cols_; ++c) row[c] = slow(c);
            return;
        }
        if (kinds_.empty()) describe(r);
        const int at = q.isForwardOnly() ? 0 : q.at();
        for (int c = 0; c < cols_; ++c) {
            const Kind k = kinds_[static_cast<size_t>(c)];
            if (k == Kind::Other) {
                row[c] = slow(c);
            } else if (pq_.getisnull(r, at, c)) {
                row[c] = QVariant(QMetaType(types_[c]));
            } else if (!value(k, pq_.getvalue(r, at, c), pq_.getlength(r, at, c), row[c])) {
                row[c] = slow(c);
            }
        }
    }

private:
    enum class Kind { Other, Text, Int, Numeric, Timestamp, Date };
    // The driver's column types (PostgreSQL type oids) whose values are read here, each with the
    // type the driver gives them.
    void describe(const PGresult* r) {
        kinds_.assign(static_cast<size_t>(cols_), Kind::Other);
        for (int c = 0; c < cols_; ++c) {
            Kind k = Kind::Other;
            int expected = QMetaType::UnknownType;
            switch (pq_.ftype(r, c)) {
                case 25:    // text
                case 1042:  // char(n)
                case 1043:  // varchar
                    k = Kind::Text, expected = QMetaType::QString;
                    break;
                case 21:  // smallint
                case 23:  // integer
                    k = Kind::Int, expected = QMetaType::Int;
                    break;
                case 1700:
                    k = Kind::Numeric, expected = QMetaType::Double;
                    break;
                case 1114:  // timestamp without time zone
                    k = Kind::Timestamp, expected = QMetaType::QDateTime;
                    break;
                case 1082:
                    k = Kind::Date, expected = QMetaType::QDate;
                    break;
                default:
                    break;
            }
            if (types_[c] == expected) kinds_[static_cast<size_t>(c)] = k;
        }
    }
    static int digits(const char* p, int n) {
        int v = 0;
        for (int i = 0; i < n; ++i) {
            if (p[i] < '0' || p[i] > '9') return -1;
            v = v * 10 + (p[i] - '0');
        }
        return v;
    }
    // "yyyy-MM-dd" of a valid day.
    static QDate day(const char* v) {
        if (v[4] != '-' || v[7] != '-') return {};
        const int y = digits(v, 4), m = digits(v + 5, 2), d = digits(v + 8, 2);
        if (y < 1 || m < 0 || d < 0 || !QDate::isValid(y, m, d)) return {};
        return QDate(y, m, d);
    }
    // Whether every wall time of the day is a local time as it stands: no change of the zone's
    // offset since the end of the day before (a time in the gap of a change is moved by the
    // driver's QDateTime, so such days go its way).
    bool steadyDay(QDate d) {
        const qint64 j = d.toJulianDay();
        if (j == lastDay_) return lastSteady_;
        const QTime end(23, 59, 59);
        const QDateTime before(d.addDays(-1), end), after(d, end);
        lastDay_ = j;
        lastSteady_ = before.isValid() && after.isValid() && before.offsetFromUtc() == after.offsetFromUtc();
        return lastSteady_;
    }
    // The value as the rows keep it; false when it is not in the plain form read here.
    bool value(Kind k, const char* v, int n, QVariant& out) {
        switch (k) {
            case Kind::Text:
                out = QVariant(QString::fromUtf8(QByteArrayView(v, n)));
                return true;
            case Kind::Int:
                out = QVariant(atoi(v));
                return true;
            case Kind::Numeric: {
                // [-]digits[.digits], at most four decimals: the count of ten-thousandths
                // Currency::parse finds.
                int i = 0;
                const bool neg = n > 0 && v[0] == '-';
                if (neg) i = 1;
                int64_t whole = 0;
                const int intStart = i;
                while (i < n && v[i] >= '0' && v[i] <= '9') whole = whole * 10 + (v[i++] - '0');
                const int intDigits = i - intStart;
                if (intDigits == 0 || intDigits > 14) return false;
                int64_t frac = 0;
                int fracDigits = 0;
                if (i < n && v[i] == '.') {
                    ++i;
                    while (i < n && v[i] >= '0' && v[i] <= '9' && fracDigits < 5) {
                        frac = frac * 10 + (v[i++] - '0');
                        ++fracDigits;
                    }
                    if (fracDigits == 0 || fracDigits > 4) return false;
                }
                if (i != n) return false;
                for (; fracDigits < 4; ++fracDigits) frac *= 10;
                const int64_t raw = whole * Currency::Scale + frac;
                out = QVariant(Currency::fromRaw(neg ? -raw : raw).toDouble());
                return true;
            }
            case Kind::Timestamp: {
                // "yyyy-MM-dd hh:mm:ss" (whole seconds) on a steady day.
                if (n != 19 || v[10] != ' ' || v[13] != ':' || v[16] != ':') return false;
                const QDate d = day(v);
                const int h = digits(v + 11, 2), m = digits(v + 14, 2), s = digits(v + 17, 2);
                if (!d.isValid() || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || !steadyDay(d))
                    return false;
                out = QVariant(QString::fromLatin1(v, n));
                return true;
            }
            case Kind::Date:
                if (n != 10 || !day(v).isValid()) return false;
                out = QVariant(QString::fromLatin1(v, n));
                return true;
            case Kind::Other:
                break;
        }
        return false;
    }
    const int* types_;
    int cols_;
    bool active_ = false;
    const PgClient& pq_ = pgClient();
    std::vector<Kind> kinds_;
    qint64 lastDay_ = std::numeric_limits<qint64>::min();
    bool lastSteady_ = false;
};

// Arms the watchdog for one statement on a server connection; disarmed when it ends.
class StatementGuard {
public:
    StatementGuard(const QSqlDatabase& db, int statementSeconds) {
        if (statementSeconds <= 0) return;
        PGconn* c = pgHandle(db);
        const int socket = c ? pgClient().socket(c) : -1;
        if (socket < 0) return;
        watchdog().arm(socket, statementSeconds + kWatchdogGraceSeconds);
        armed_ = true;
    }
    StatementGuard(const StatementGuard&) = delete;
    StatementGuard& operator=(const StatementGuard&) = delete;
    ~StatementGuard() { cut(); }
    // Ends the watch; whether the watchdog cut the connection.
    bool cut() {
        if (armed_) fired_ = watchdog().disarm();
        armed_ = false;
        return fired_;
    }

private:
    bool armed_ = false;
    bool fired_ = false;
};

}  // namespace

void TADOConnection::setSqliteBusyTimeout(int milliseconds) { g_sqliteBusyMs = milliseconds; }

ParsedSql parseNamedParameters(const QString& sql) {
    ParsedSql out;
    out.sql.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        QChar c = sql[i];
        if (c == u'\'' || c == u'"') {  // literal or quoted identifier, doubled quote escapes
            QChar quote = c;
            out.sql += c;
            ++i;
            while (i < n) {
                out.sql += sql[i];
                if (sql[i] == quote) {
                    if (i + 1 < n && sql[i + 1] == quote) {
                        out.sql += sql[i + 1];
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {  // line comment
            while (i < n && sql[i] != u'\n') out.sql += sql[i++];
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {  // block comment
            int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            out.sql += sql.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u':') {
            if (i + 1 < n && sql[i + 1] == u':') {  // cast
                out.sql += QStringLiteral("::");
                i += 2;
                continue;
            }
            int j = i + 1;
            while (j < n && isNameChar(sql[j])) ++j;
            if (j > i + 1) {
                out.names << sql.mid(i + 1, j - i - 1);
                out.sql += u'?';
                i = j;
                continue;
            }
        }
        out.sql += c;
        ++i;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Connection

TADOConnection::TADOConnection(const QString& connectionName)
    : name_(connectionName), dialect_(&SqlDialect::forEngine(DbEngine::Sqlite)) {}

TADOConnection::~TADOConnection() {
    Close();
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase TADOConnection::database() const { return db_; }

bool TADOConnection::Connected() const { return db_.isOpen(); }  // false when not added

void TADOConnection::Close() {
    dropReads();  // before the file closes: it stays open while a statement is not finalized
    statements_.clear();
    direct_.reset();
    seenOnce_.clear();
    parsed_.clear();
    db_ = QSqlDatabase();
    if (!QSqlDatabase::contains(name_)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen()) db.close();
    }
    depth_ = 0;
    lost_ = false;
    QSqlDatabase::removeDatabase(name_);
}

void TADOConnection::OpenSqlite(const QString& file) {
    Close();
    dialect_ = &SqlDialect::forEngine(DbEngine::Sqlite);
    file_ = file;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + QString::number(g_sqliteBusyMs.load()));
        if (!db.open()) {
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            Close();
            const QString text = errorText(e);
            throw DbError(ClassifyDbError(DbEngine::Sqlite, e.nativeErrorCode()), text, e.nativeErrorCode());
        }
        db_ = db;
    }
    // Failures name their exact cause (a file deleted while open, not only "read-only").
    if (sqlite3* handle = sqliteHandle(db_)) sqlite3_extended_result_codes(handle, 1);
    // A file that is not a database opens without complaint: its first read tells.
    try {
        Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        Execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    } catch (const DbError&) {
        Close();
        throw;
    }
}

void TADOConnection::OpenPostgres(const QString& hostSpec, int port, const QString& user, const QString& password,
                                  const QString& databaseName) {
    Close();
    dialect_ = &SqlDialect::forEngine(DbEngine::Postgres);
    file_.clear();
    login_ = {hostSpec, port, user, password, databaseName};
    // The server's answer is asked of the server (the client library's ping), never read from the
    // message, whose words follow the locale of the workstation and of the server. A server that
    // answers after the first try failed is tried once more: one that was still starting may be
    // ready now. Whatever fails once it has answered twice is a refusal (login, database).
    for (int attempt = 0;; ++attempt) {
        QString err;
        if (openServer(err)) break;
        const ServerReach reach = PingServer(login_, 2);
        if (reach == ServerReach::Answers && attempt == 0) continue;
        if (reach == ServerReach::Answers || reach == ServerReach::BadSettings)
            throw DbError(DbErrorKind::Other, err, QString(),
                          QStringLiteral("数据库服务器拒绝了登录（用户名、密码或数据库名不对，或者没有访问权限）。"));
        // Not reached, or still starting or stopping: a lost connection, tried again later.
        throw DbError(DbErrorKind::ConnectionLost, err, QString(),
                      QStringLiteral("无法连接到数据库服务器“") + hostSpec +
                          QStringLiteral("”（服务器没有运行或还在启动，或者服务器地址、网络不通）。\n\n详细信息：") +
                          err);
    }
    Execute(QStringLiteral("SET client_min_messages TO warning"));
}

bool TADOConnection::openServer(QString& error) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        db.setHostName(login_.hostName());
        if (login_.portNumber() > 0) db.setPort(login_.portNumber());
        db.setUserName(login_.user);
        db.setPassword(login_.password);
        db.setDatabaseName(login_.database);
        // A server or line that stops answering ends the statement instead of freezing the window:
        // the server cancels a statement past its limit, and the workstation probes a silent line
        // and gives it up when the probes (or data sent) go unanswered.
        QStringList options{QStringLiteral("connect_timeout=") + QString::number(std::max(2, limits_.connectSeconds))};
        if (limits_.keepaliveSeconds > 0) {
            const int k = limits_.keepaliveSeconds;
            options << QStringLiteral("keepalives=1") << QStringLiteral("keepalives_idle=") + QString::number(k)
                    << QStringLiteral("keepalives_interval=") + QString::number(std::max(1, k / 2))
                    << QStringLiteral("keepalives_count=3")
                    << QStringLiteral("tcp_user_timeout=") + QString::number(k * 3 * 1000);
        }
        if (limits_.statementSeconds > 0)
            options << QStringLiteral("options='-c statement_timeout=") +
                           QString::number(limits_.statementSeconds * 1000) + u'\'';
        db.setConnectOptions(options.join(u';'));
        if (db.open()) {
            db_ = db;
            return true;
        }
        error = errorText(db.lastError());
    }
    Close();
    return false;
}

TADOConnection::Prepared* TADOConnection::findPrepared(const QString& sql) {
    auto it = statements_.find(sql);
    return it == statements_.end() ? nullptr : &it->second;
}

TADOConnection::Prepared& TADOConnection::preparedStatement(const QString& sql) {
    if (Prepared* known = findPrepared(sql)) return *known;
    if (statements_.size() >= 128) statements_.clear();
    auto q = std::make_unique<QSqlQuery>(db_);
    q->setForwardOnly(true);
    if (dialect_->engine() == DbEngine::Postgres) q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q->prepare(sql)) throw fault(q->lastError());
    Prepared p;
    p.query = std::move(q);
    return statements_.emplace(sql, std::move(p)).first->second;
}

void TADOConnection::dropStatement(const QString& sql) { statements_.erase(sql); }

sqlite3_stmt* TADOConnection::keptRead(const QString& sql) const {
    const auto it = sqliteReads_.find(sql);
    return it == sqliteReads_.end() ? nullptr : it->second;
}

void TADOConnection::keepRead(const QString& sql, sqlite3_stmt* st) {
    if (sqliteReads_.size() >= 128) dropReads();
    sqliteReads_.emplace(sql, st);
}

void TADOConnection::dropRead(const QString& sql) {
    const auto it = sqliteReads_.find(sql);
    if (it == sqliteReads_.end()) return;
    sqlite3_finalize(it->second);
    sqliteReads_.erase(it);
}

void TADOConnection::dropReads() {
    for (auto& [sql, st] : sqliteReads_) sqlite3_finalize(st);
    sqliteReads_.clear();
}

bool TADOConnection::keepsPrepared(const ParsedSql& statement) {
    if (!statement.names.isEmpty()) return true;
    const QString& sql = statement.sql;
    // Only a single query or change can be prepared (not a transaction statement, a setting or
    // a schema change).
    static const QLatin1String kinds[] = {QLatin1String("select"), QLatin1String("insert"), QLatin1String("update"),
                                          QLatin1String("delete")};
    const QString s = sql.trimmed();
    if (s.contains(u';') || std::none_of(std::begin(kinds), std::end(kinds),
                                         [&](QLatin1String k) { return s.startsWith(k, Qt::CaseInsensitive); }))
        return false;
    if (seenOnce_.remove(sql)) return true;
    if (seenOnce_.size() >= 256) seenOnce_.clear();
    seenOnce_.insert(sql);
    return false;
}

void TADOConnection::BeginTrans() {
    if (depth_++ > 0) return;
    // Nothing of the transaction has run yet: a connection found lost here is opened again.
    beginning_ = true;
    try {
        Execute(dialect_->beginTransaction());
    } catch (...) {
        depth_ = 0;
        beginning_ = false;
        throw;
    }
    beginning_ = false;
}

void TADOConnection::CommitTrans() {
    if (depth_ <= 0) throw DbError(QStringLiteral("没有进行中的事务"));
    if (--depth_ > 0) return;
    try {
        Execute(QStringLiteral("COMMIT"));
    } catch (const DbError& e) {
        // The server may have committed before the line went: the operator must look.
        if (e.kind() == DbErrorKind::ConnectionLost) throw DbError(e.kind(), e.detail(), e.code(), kOutcomeUnknown);
        throw;
    }
}

void TADOConnection::RollbackTrans() {
    if (depth_ <= 0) return;
    depth_ = 0;
    // A lost connection took its transaction with it; it is opened again for the next action.
    if (lost_) return;
    try {
        Execute(QStringLiteral("ROLLBACK"));
    } catch (const DbError&) {
        // A failed rollback leaves nothing to undo (the engine already ended the transaction).
    }
}

bool TADOConnection::serverGone() const {
    PGconn* c = pgHandle(db_);
    return c && pgClient().status(c) == CONNECTION_BAD;
}

DbError TADOConnection::fault(const QSqlError& e) {
    const QString text = errorText(e);
    const QString code = e.nativeErrorCode();
    DbErrorKind kind = ClassifyDbError(engine(), code);
    if (engine() == DbEngine::Postgres && kind != DbErrorKind::ConnectionLost && serverGone())
        kind = DbErrorKind::ConnectionLost;
    if (kind == DbErrorKind::ConnectionLost && engine() == DbEngine::Postgres) {
        if (!lost_ && LogFault) LogFault(QStringLiteral("与服务器的连接已断开：") + text);
        lost_ = true;
        lostDetail_ = text;
    }
    return DbError(kind, text, code);
}

void TADOConnection::reviveIfLost() {
    if (!lost_ && retriesAfterLoss() && engine() == DbEngine::Postgres) {
        // Before an action's first statement: a session the server ended while this workstation
        // was idle (a restart, a terminated backend) has left its farewell and the closed socket
        // behind. Reading them without waiting finds the loss before anything is sent, so the
        // statement runs on a new connection and cannot have run on the old one.
        // The first read takes the farewell, the second meets the end of the stream.
        PGconn* c = pgHandle(db_);
        bool gone = false;
        for (int read = 0; c && read < 2 && !gone; ++read)
            gone = pgClient().consumeInput(c) == 0 || pgClient().status(c) == CONNECTION_BAD;
        if (gone) {
            const QString text = QString::fromUtf8(pgClient().errorMessage(c)).trimmed();
            if (LogFault) LogFault(QStringLiteral("与服务器的连接已断开：") + text);
            lost_ = true;
            lostDetail_ = text;
        }
    }
    if (!lost_) return;
    // Statements of the transaction already ran on the lost connection: the action fails whole.
    if (!retriesAfterLoss()) throw DbError(DbErrorKind::ConnectionLost, lostDetail_);
    const int depth = depth_;
    const ServerAddress login = login_;
    try {
        OpenPostgres(login.host, login.port, login.user, login.password, login.database);
    } catch (const DbError& e) {
        lost_ = true;  // tried again at the next action
        lostDetail_ = e.detail().isEmpty() ? e.message() : e.detail();
        throw DbError(DbErrorKind::ConnectionLost, lostDetail_);
    }
    depth_ = depth;
    ++reconnects_;
    if (LogFault) LogFault(QStringLiteral("已重新连接服务器"));
}

const ParsedSql& TADOConnection::parsed(const QString& sql) {
    auto known = parsed_.constFind(sql);
    if (known == parsed_.constEnd()) {
        if (parsed_.size() >= 256) parsed_.clear();
        known = parsed_.insert(sql, parseNamedParameters(sql));
    }
    return *known;
}

QSqlQuery& TADOConnection::direct() {
    if (!direct_) {
        direct_ = std::make_unique<QSqlQuery>(db_);
        direct_->setForwardOnly(true);
        if (dialect_->engine() == DbEngine::Postgres) direct_->setNumericalPrecisionPolicy(QSql::HighPrecision);
    }
    return *direct_;
}

void TADOConnection::setStatement(TADOQuery& q, const QString& sql, const QVariantHash& params) {
    q.sql_ = sql;
    q.parsed_ = parsed(sql);
    q.params_ = params;  // binding reads the statement's names only
}

int TADOConnection::Execute(const QString& sql, const QVariantHash& params) {
    TADOQuery q(this);
    setStatement(q, sql, params);
    return q.ExecSQL();
}

QVariant TADOConnection::Scalar(const QString& sql, const QVariantHash& params) {
    TADOQuery q(this);
    setStatement(q, sql, params);
    q.Open();
    if (q.IsEmpty() || q.FieldCount() == 0) return {};
    return q.valueAt(0, 0);
}

bool TADOConnection::TableExists(const QString& table) {
    TADOQuery q(this);
    q.setSQL(dialect_->listTablesSql());
    q.Open();
    for (int r = 0; r < q.RecordCount(); ++r) {
        if (q.valueAt(r, 0).toString().compare(table, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Query

TADOQuery::TADOQuery(TADOConnection* connection) : Connection(connection) {}

void TADOQuery::setSQL(const QString& sql) {
    Close();
    sql_ = sql;
    parsed_ = Connection ? Connection->parsed(sql) : parseNamedParameters(sql);
    params_.clear();
    positional_.clear();
}

void TADOQuery::SQLAdd(const QString& line) { setSQL(sql_.isEmpty() ? line : sql_ + u'\n' + line); }

QVariant& TADOQuery::ParamByName(const QString& name) {
    // A name set before is known without scanning the statement's names (statements with many
    // parameters run again with new values).
    const auto known = params_.find(name);
    if (known != params_.end()) return *known;
    if (!parsed_.names.contains(name)) throw DbError(QStringLiteral("参数 ") + name + QStringLiteral(" 不存在"));
    return params_[name];
}

QStringList TADOQuery::ParameterNames() const {
    QStringList out;
    QSet<QString> seen;
    for (const QString& n : parsed_.names)
        if (!seen.contains(n)) {
            seen.insert(n);
            out << n;
        }
    return out;
}

void TADOQuery::requireConnection() const {
    // A lost server connection is opened again by the statement.
    if (!Connection || (!Connection->Connected() && !Connection->lost_))
        throw DbError(QStringLiteral("数据库连接没有打开"));
}

void TADOQuery::exec(bool forRows) {
    requireConnection();
    const SqlDialect& d = Connection->dialect();
    ++Connection->statementCount_;
    // Reads on SQLite, and the editable mode's own changes of a row, go straight to the file's
    // statement (see readSqlite): the driver's row cache and its binding by generated names cost
    // more than the statement itself.
    if ((forRows || !positional_.empty()) && d.engine() == DbEngine::Sqlite) {
        if (sqlite3* handle = sqliteHandle(Connection->database())) {
            clearRows();
            readSqlite(handle, d);
            return;
        }
    }
    // A server connection found lost is opened again and the statement sent once more, unless
    // statements of a transaction already ran on the lost one (the action then fails whole).
    for (int attempt = 0;; ++attempt) {
        Connection->reviveIfLost();
        const bool again = attempt == 0 && Connection->retriesAfterLoss();
        try {
            execOnce(forRows, d);
            return;
        } catch (const DbError& e) {
            if (!again || e.kind() != DbErrorKind::ConnectionLost || !Connection->lost_) throw;
            // A write whose line broke while the server worked on it may have been saved: sent
            // again it could be saved twice, so the operator is asked to look instead.
            if (!notRunOnLoss(e)) throw DbError(e.kind(), e.detail(), e.code(), kOutcomeUnknown);
        }
    }
}

bool TADOQuery::notRunOnLoss(const DbError& e) const {
    // The server's own word that it ended the session (shut down, terminated, starting) comes
    // instead of the statement's result: the statement was not run. A read or the start of a
    // transaction changes nothing, so running it again is harmless whatever happened.
    if (e.code().startsWith(QLatin1String("57P")) || Connection->beginning_) return true;
    const QString sql = parsed_.sql.trimmed();
    return sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive) &&
           !sql.contains(QLatin1String("nextval"), Qt::CaseInsensitive);
}

void TADOQuery::clearRows() {
    updates_.clear();  // made for these fields
    blocks_.clear();
    fields_.clear();
    fieldTypes_.clear();
    fieldIndex_.clear();
    rows_ = 0;
}

void TADOQuery::execOnce(bool forRows, const SqlDialect& d) {
    clearRows();
    // A statement with parameters is prepared once per connection and run again with new
    // values: on a server each preparation is a round trip of its own, and another to drop it.
    // One without parameters is prepared when it runs again (a fixed query a settle runs each
    // time is not parsed and planned anew; one run once costs no preparation).
    // A statement planned for its values is prepared for this run only.
    const bool once = PlanForValues && !parsed_.names.isEmpty();
    if (once) Connection->dropStatement(parsed_.sql);
    TADOConnection::Prepared* p = once ? nullptr : Connection->findPrepared(parsed_.sql);
    if (!p && (once || Connection->keepsPrepared(parsed_))) p = &Connection->preparedStatement(parsed_.sql);
    const bool prepared = p != nullptr;
    QSqlQuery* q = nullptr;
    if (prepared) {
        q = p->query.get();
        for (int i = 0; i < parsed_.names.size(); ++i) q->bindValue(i, d.bindValue(paramValue(i)));
    } else {
        q = &Connection->direct();
    }
    bool ok = false;
    bool cut = false;
    {
        StatementGuard watch(Connection->database(),
                             d.engine() == DbEngine::Postgres ? Connection->limits_.statementSeconds : 0);
        ok = prepared ? q->exec() : q->exec(parsed_.sql);
        cut = watch.cut();
    }
    if (cut) {
        // The server did not answer in time and its connection was cut: opened again next time.
        Connection->lost_ = true;
        Connection->lostDetail_ = QStringLiteral("服务器没有应答，连接已切断");
        if (TADOConnection::LogFault) TADOConnection::LogFault(Connection->lostDetail_);
    }
    if (!ok) {
        // Cut inside a transaction, the statement cannot have been saved (the server rolls the
        // transaction back when it finds the line gone); a commit or a statement of its own may.
        const DbError err = cut ? DbError(DbErrorKind::Timeout, errorText(q->lastError()), QString(),
                                          Connection->depth_ > 0 ? QString() : kOutcomeUnknown)
                                : Connection->fault(q->lastError());
        q->finish();
        // Prepared again next time (a table changed since it was prepared, a lost connection).
        if (prepared) Connection->dropStatement(parsed_.sql);
        throw err;
    }
    if (forRows && q->isSelect()) {
        if (p && p->described) {
            fields_ = p->fields;
            fieldTypes_ = p->types;
            fieldIndex_ = p->index;
        } else {
            const QSqlRecord rec = q->record();
            for (int c = 0; c < rec.count(); ++c) {
                fields_ << rec.fieldName(c);
                fieldIndex_.insert(fields_.last().toLower(), c);
                fieldTypes_ << rec.field(c).metaType().id();
            }
            if (p) {
                p->fields = fields_;
                p->types = fieldTypes_;
                p->index = fieldIndex_;
                p->described = true;
            }
        }
        const int cols = fields_.size();
        const int* types = fieldTypes_.constData();
        const auto slow = [q, types](int c) { return normalize(q->value(c), types[c]); };
        PgRowReader server(*q, types, cols);
        while (q->next()) {
            QVariant* row = newRow();
            if (server)
                server.read(*q, row, slow);
            else
                for (int c = 0; c < cols; ++c) row[c] = slow(c);
        }
        // Rows come one by one: a statement the server ended part-way (its time limit, a lost
        // connection) says so after the rows that came, not at its start.
        if (q->lastError().isValid()) {
            const DbError err = Connection->fault(q->lastError());
            q->finish();
            clearRows();
            throw err;
        }
    } else {
        rowsAffected_ = q->numRowsAffected();
    }
    q->finish();
    if (once) Connection->dropStatement(parsed_.sql);
}

void TADOQuery::readSqlite(sqlite3* handle, const SqlDialect& d) {
    // Kept as the server's prepared statements are: with parameters from the first run, a
    // fixed query from its second (reading the statement anew costs more than running it).
    SqliteStatement stmt;
    if (sqlite3_stmt* known = Connection->keptRead(parsed_.sql)) {
        stmt.st = known;
        stmt.kept = true;
    } else {
        const QByteArray sql = parsed_.sql.toUtf8();
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(handle, sql.constData(), static_cast<int>(sql.size()), &stmt.st, &tail) != SQLITE_OK)
            throw sqliteError(handle, "Unable to execute statement");
        if (tail && !QByteArray(tail).trimmed().isEmpty())
            throw DbError(QStringLiteral("Unable to execute multiple statements at a time"));
        if (!stmt.st) return;  // only a comment or white space
        if (Connection->keepsPrepared(parsed_)) {
            Connection->keepRead(parsed_.sql, stmt.st);
            stmt.kept = true;
        }
    }
    // A kept statement that fails is made anew next time.
    auto fail = [&](DbError e) {
        if (stmt.kept) {
            stmt.st = nullptr;
            Connection->dropRead(parsed_.sql);
        }
        return e;
    };
    if (sqlite3_bind_parameter_count(stmt.st) != parsed_.names.size())
        throw fail(DbError(QStringLiteral("Parameter count mismatch")));
    for (int i = 0; i < parsed_.names.size(); ++i)
        if (sqliteBind(stmt.st, i + 1, d.bindValue(paramValue(i))) != SQLITE_OK)
            throw fail(sqliteError(handle, "Unable to bind parameters"));
    const int cols = sqlite3_column_count(stmt.st);
    int rc = sqlite3_step(stmt.st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw fail(sqliteError(handle, "Unable to fetch row"));
    if (cols == 0) {  // a statement that returns no rows, run through Open
        rowsAffected_ = sqlite3_changes(handle);
        return;
    }
    std::vector<int> types(static_cast<size_t>(cols));
    for (int c = 0; c < cols; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt.st, c));
        fields_ << name;
        fieldIndex_.insert(name.toLower(), c);
        types[static_cast<size_t>(c)] = sqliteColumnType(
            sqlite3_column_decltype(stmt.st, c), rc == SQLITE_ROW ? sqlite3_column_type(stmt.st, c) : SQLITE_NULL);
    }
    while (rc == SQLITE_ROW) {
        QVariant* row = newRow();
        for (int c = 0; c < cols; ++c) row[c] = sqliteValue(stmt.st, c, types[static_cast<size_t>(c)]);
        rc = sqlite3_step(stmt.st);
    }
    if (rc != SQLITE_DONE) {
        const DbError e = sqliteError(handle, "Unable to fetch row");
        blocks_.clear();
        rows_ = 0;
        throw fail(e);
    }
}

QVariant* TADOQuery::newRow() {
    const size_t cols = static_cast<size_t>(std::max<int>(1, fields_.size()));
    if (rows_ % kBlockRows == 0) {
        // Room for a whole block, its values made row by row: a query of one row builds and
        // frees one row's values, not a block's. The first block starts with room for a few
        // rows and grows to a block's: most queries read a handful of rows, and asking for a
        // block's room at once costs the allocator a sweep of its free lists each time.
        blocks_.emplace_back();
        blocks_.back().reserve(static_cast<size_t>(rows_ == 0 ? kFirstRows : kBlockRows) * cols);
    }
    std::vector<QVariant>& block = blocks_.back();
    block.resize(block.size() + cols);
    ++rows_;
    return block.data() + (block.size() - cols);
}

void TADOQuery::Open() {
    Close();
    exec(true);
    active_ = true;
    setSort(sort_);
}

int TADOQuery::ExecSQL() {
    Close();
    rowsAffected_ = 0;
    exec(false);
    return rowsAffected_;
}

void TADOQuery::Close() {
    bool was = active_;
    active_ = false;
    blocks_.clear();
    rows_ = 0;
    order_.clear();
    cursor_ = -1;
    eof_ = bof_ = true;
    state_ = State::Browse;
    if (was) notify();
}

void TADOQuery::Requery() {
    // The key is the edit table's key, or else an "id" column when the rows have one.
    const QString keyField = keyField_.isEmpty() ? QStringLiteral("id") : keyField_;
    QVariant key;
    int keyCol = FieldIndex(keyField);
    if (keyCol >= 0 && rowIndex() >= 0) key = cellAt(rowIndex(), keyCol);
    int rec = RecNo();
    // One notice for views, after the cursor is placed again.
    struct Quiet {
        TADOQuery* q;
        explicit Quiet(TADOQuery* query) : q(query) { ++q->quiet_; }
        ~Quiet() {
            --q->quiet_;
            q->notify();
        }
    } quiet(this);
    Open();
    if (!key.isNull() && FieldIndex(keyField) >= 0 && Locate(keyField, key)) return;
    if (rec > 0) setRecNo(std::min(rec, RecordCount()));
}

void TADOQuery::updateFlags() {
    const int n = RecordCount();
    if (n == 0) {
        cursor_ = -1;
        eof_ = bof_ = true;
    }
}

void TADOQuery::First() {
    cursor_ = order_.empty() ? -1 : 0;
    eof_ = order_.empty();
    bof_ = true;
}

void TADOQuery::Last() {
    cursor_ = static_cast<int>(order_.size()) - 1;
    eof_ = order_.empty();
    bof_ = order_.empty();
}

void TADOQuery::Next() {
    if (order_.empty()) {
        eof_ = true;
        return;
    }
    bof_ = false;
    if (cursor_ + 1 >= static_cast<int>(order_.size())) {
        eof_ = true;
        return;
    }
    ++cursor_;
}

void TADOQuery::Prior() {
    if (order_.empty()) {
        bof_ = true;
        return;
    }
    eof_ = false;
    if (cursor_ <= 0) {
        bof_ = true;
        return;
    }
    --cursor_;
}

void TADOQuery::setRecNo(int recNo) {
    if (order_.empty()) return;
    cursor_ = std::clamp(recNo - 1, 0, static_cast<int>(order_.size()) - 1);
    eof_ = bof_ = false;
}

int TADOQuery::rowIndex() const {
    if (cursor_ < 0 || cursor_ >= static_cast<int>(order_.size())) return -1;
    return order_[static_cast<size_t>(cursor_)];
}

int TADOQuery::FieldIndex(const QString& name) const {
    // The names are kept in lower case: a name found as it stands needs no lowering (grids ask
    // for their columns' fields at every cell they show or measure).
    const auto known = fieldIndex_.constFind(name);
    if (known != fieldIndex_.constEnd()) return *known;
    return fieldIndex_.value(name.toLower(), -1);
}

TField TADOQuery::FieldByName(const QString& name) {
    int c = FieldIndex(name);
    if (c < 0) throw DbError(QStringLiteral("字段 ") + name + QStringLiteral(" 不存在"));
    return TField(this, c);
}

const QVariant& TADOQuery::valueAt(int row, int column) const {
    static const QVariant none;
    if (row < 0 || row >= static_cast<int>(order_.size()) || column < 0 || column >= fields_.size()) return none;
    return cellAt(order_[static_cast<size_t>(row)], column);
}

bool TADOQuery::Locate(const QString& field, const QVariant& value, int options) {
    int c = FieldIndex(field);
    if (c < 0) return false;
    const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString want = value.metaType().id() == QMetaType::Double ? Currency::fromDouble(value.toDouble()).toString()
                                                                    : value.toString();
    for (size_t r = 0; r < order_.size(); ++r) {
        const QVariant& v = cellAt(order_[r], c);
        QString have =
            v.metaType().id() == QMetaType::Double ? Currency::fromDouble(v.toDouble()).toString() : v.toString();
        bool hit = (options & PartialKey) ? have.startsWith(want, cs) : have.compare(want, cs) == 0;
        if (hit) {
            cursor_ = static_cast<int>(r);
            eof_ = bof_ = false;
            return true;
        }
    }
    return false;
}

namespace {

// Orders two cell values: nulls first, numbers by value, text by code points.
int compareCells(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const int ta = a.metaType().id(), tb = b.metaType().id();
    auto numeric = [](int t) {
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::UInt ||
               t == QMetaType::ULongLong || t == QMetaType::Bool;
    };
    if (numeric(ta) && numeric(tb)) {
        double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.toString().compare(b.toString());
}

}  // namespace

void TADOQuery::setSort(const QString& sort) {
    sort_ = sort.trimmed();
    int keepRow = rowIndex();
    order_.resize(static_cast<size_t>(rows_));
    for (int r = 0; r < rows_; ++r) order_[static_cast<size_t>(r)] = r;
    if (!sort_.isEmpty()) {
        struct Key {
            int col;
            bool desc;
        };
        std::vector<Key> keys;
        for (const QString& part : sort_.split(u',', Qt::SkipEmptyParts)) {
            QStringList w = part.trimmed().split(u' ', Qt::SkipEmptyParts);
            if (w.isEmpty()) continue;
            bool desc = w.size() > 1 && w.last().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
            bool asc = w.size() > 1 && w.last().compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0;
            QString name = (desc || asc) ? w.mid(0, w.size() - 1).join(u' ') : w.join(u' ');
            if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
            int c = FieldIndex(name);
            if (c < 0) throw DbError(QStringLiteral("字段 ") + name + QStringLiteral(" 不存在"));
            keys.push_back({c, desc});
        }
        std::stable_sort(order_.begin(), order_.end(), [&](int x, int y) {
            for (const Key& k : keys) {
                int r = compareCells(cellAt(x, k.col), cellAt(y, k.col));
                if (r != 0) return k.desc ? r > 0 : r < 0;
            }
            return false;
        });
    }
    if (order_.empty()) {
        updateFlags();
    } else {
        auto it = keepRow >= 0 ? std::find(order_.begin(), order_.end(), keepRow) : order_.end();
        cursor_ = it == order_.end() ? 0 : static_cast<int>(it - order_.begin());
        eof_ = false;
        bof_ = cursor_ == 0;
    }
    notify();
}

void TADOQuery::showRows(const std::vector<int>& rows) {
    order_.clear();
    order_.reserve(rows.size());
    for (int r : rows)
        if (r >= 0 && r < rows_) order_.push_back(r);
    cursor_ = order_.empty() ? -1 : 0;
    eof_ = order_.empty();
    bof_ = true;
    notify();
}

// ---------------------------------------------------------------------------------------------
// Editable mode

void TADOQuery::setEditTable(const QString& table, const QString& keyField) {
    editTable_ = table;
    keyField_ = keyField;
    updates_.clear();
}

void TADOQuery::Append() {
    if (editTable_.isEmpty()) throw DbError(QStringLiteral("数据集不可编辑"));
    if (state_ != State::Browse) Cancel();
    buffer_ = QVector<QVariant>(fields_.size());
    changed_ = QVector<bool>(fields_.size(), false);
    state_ = State::Insert;
    notifyPending();
}

void TADOQuery::Edit() {
    if (editTable_.isEmpty()) throw DbError(QStringLiteral("数据集不可编辑"));
    if (state_ != State::Browse) return;
    int r = rowIndex();
    if (r < 0) throw DbError(QStringLiteral("没有当前记录"));
    buffer_.resize(fields_.size());
    for (int c = 0; c < fields_.size(); ++c) buffer_[c] = cellAt(r, c);
    changed_.fill(false, fields_.size());
    state_ = State::Edit;
}

void TADOQuery::Cancel() {
    const bool appending = state_ == State::Insert;
    state_ = State::Browse;
    buffer_.clear();
    changed_.clear();
    if (appending) notifyPending();
}

namespace {
QString quoteIdent(const QString& name) {
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}
}  // namespace

void TADOQuery::Post() {
    if (state_ == State::Browse) return;
    requireConnection();
    const SqlDialect& d = Connection->dialect();
    const int keyCol = FieldIndex(keyField_);
    if (keyCol < 0) throw DbError(QStringLiteral("字段 ") + keyField_ + QStringLiteral(" 不存在"));
    // The row's statements run as every other statement does (ExecSQL): a connection found lost
    // is opened again first, the server's time limit holds, and a change whose line broke while
    // the server worked on it is told as of unknown outcome, not as not done.
    QVariantHash values;
    auto valueOf = [&](int c) {
        const QString name = QStringLiteral("v") + QString::number(c);
        values.insert(name, buffer_[c]);
        return u':' + name;
    };
    if (state_ == State::Insert) {
        QStringList cols, marks;
        for (int c = 0; c < fields_.size(); ++c) {
            if (!changed_[c] || c == keyCol) continue;
            cols << quoteIdent(fields_[c]);
            marks << valueOf(c);
        }
        QString sql = QStringLiteral("INSERT INTO ") + quoteIdent(editTable_) +
                      (cols.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                                      : QStringLiteral(" (") + cols.join(u',') + QStringLiteral(") VALUES (") +
                                            marks.join(u',') + u')');
        sql = d.insertReturning(sql, keyField_);
        QVariant id;
        if (d.insertReturnsRow()) {
            TADOQuery insert(Connection);
            Connection->setStatement(insert, sql, values);
            insert.Open();
            id = insert.valueAt(0, 0);
        } else {
            runEdit(sql, values);
            id = static_cast<qlonglong>(sqlite3_last_insert_rowid(sqliteHandle(Connection->database())));
        }
        buffer_[keyCol] = id.toLongLong();
        // Read the row back so defaults filled by the database show. The row is saved whatever
        // this read meets: it then shows the values as set.
        try {
            TADOQuery back(Connection);
            Connection->setStatement(back,
                                     QStringLiteral("SELECT * FROM ") + quoteIdent(editTable_) +
                                         QStringLiteral(" WHERE ") + quoteIdent(keyField_) + QStringLiteral(" = :key"),
                                     {{QStringLiteral("key"), buffer_[keyCol]}});
            back.Open();
            for (int c = 0; c < fields_.size() && !back.IsEmpty(); ++c) {
                const int bc = back.FieldIndex(fields_[c]);
                if (bc >= 0) buffer_[c] = back.valueAt(0, bc);
            }
        } catch (const DbError&) {}
        order_.push_back(rows_);
        QVariant* row = newRow();
        for (int c = 0; c < fields_.size(); ++c) row[c] = stored(buffer_[c]);
        cursor_ = static_cast<int>(order_.size()) - 1;
        eof_ = bof_ = false;
        Cancel();
        notifyRow(RowChange::Inserted, cursor_, {});
        return;
    }
    std::vector<int> columns;
    for (int c = 0; c < fields_.size(); ++c)
        if (changed_[c] && c != keyCol) columns.push_back(c);
    const int r = rowIndex();
    if (!columns.empty()) {
        // The same statement serves every later edit of the same columns: its text is made and
        // its parameters found once, and the values are bound in the order of its parameters.
        auto known = std::find_if(updates_.begin(), updates_.end(),
                                  [&](const EditStatement& u) { return u.columns == columns; });
        if (known == updates_.end()) {
            QStringList sets;
            for (int c : columns) sets << quoteIdent(fields_[c]) + QStringLiteral(" = :v") + QString::number(c);
            const QString sql = QStringLiteral("UPDATE ") + quoteIdent(editTable_) + QStringLiteral(" SET ") +
                                sets.join(u',') + QStringLiteral(" WHERE ") + quoteIdent(keyField_) +
                                QStringLiteral(" = :key");
            if (updates_.size() >= 16) updates_.clear();
            known = updates_.insert(updates_.end(), {columns, Connection->parsed(sql), sql});
        }
        std::vector<QVariant> bound;
        bound.reserve(columns.size() + 1);
        for (int c : columns) bound.push_back(buffer_[c]);
        bound.push_back(cellAt(r, keyCol));
        TADOQuery statement(Connection);
        statement.sql_ = known->sql;
        statement.parsed_ = known->parsed;
        statement.positional_ = std::move(bound);
        statement.ExecSQL();
    }
    QVector<QVariant> before = rowValues(r);
    // The columns not changed hold the row's values already.
    for (int c = 0; c < fields_.size(); ++c)
        if (changed_[c]) cell(r, c) = stored(buffer_[c]);
    eof_ = bof_ = false;
    Cancel();
    notifyRow(RowChange::Updated, cursor_, before);
}

void TADOQuery::runEdit(const QString& sql, const QVariantHash& values) {
    TADOQuery statement(Connection);
    Connection->setStatement(statement, sql, values);
    statement.ExecSQL();
}

QVector<QVariant> TADOQuery::rowValues(int storageRow) const {
    QVector<QVariant> out(fields_.size());
    for (int c = 0; c < fields_.size(); ++c) out[c] = cellAt(storageRow, c);
    return out;
}

void TADOQuery::notifyRow(RowChange change, int row, const QVector<QVariant>& before) {
    if (quiet_ > 0) return;
    if (onRowChanged) {
        onRowChanged(change, row, before);
    } else {
        notify();
    }
}

void TADOQuery::Delete() {
    if (editTable_.isEmpty()) throw DbError(QStringLiteral("数据集不可编辑"));
    requireConnection();
    int r = rowIndex();
    if (r < 0) return;
    const int keyCol = FieldIndex(keyField_);
    if (keyCol < 0) throw DbError(QStringLiteral("字段 ") + keyField_ + QStringLiteral(" 不存在"));
    runEdit(QStringLiteral("DELETE FROM ") + quoteIdent(editTable_) + QStringLiteral(" WHERE ") +
                quoteIdent(keyField_) + QStringLiteral(" = :key"),
            {{QStringLiteral("key"), cellAt(r, keyCol)}});
    const int removed = cursor_;
    const QVector<QVariant> before = rowValues(r);
    order_.erase(order_.begin() + cursor_);
    if (order_.empty()) {
        updateFlags();
    } else if (cursor_ >= static_cast<int>(order_.size())) {
        cursor_ = static_cast<int>(order_.size()) - 1;
    }
    notifyRow(RowChange::Removed, removed, before);
}

// ---------------------------------------------------------------------------------------------
// Field

QString TField::FieldName() const { return q_ ? q_->fields_.value(col_) : QString(); }

const QVariant& TField::Value() const {
    static const QVariant none;
    if (!q_) return none;
    if (q_->state_ != TADOQuery::State::Browse && col_ < q_->buffer_.size()) return q_->buffer_[col_];
    int r = q_->rowIndex();
    if (r < 0) return none;
    return q_->cellAt(r, col_);
}

bool TField::IsNull() const { return Value().isNull(); }

QString TField::AsString() const {
    const QVariant& v = Value();
    if (v.isNull()) return QString();
    switch (v.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return Currency::fromDouble(v.toDouble()).toString();
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        default:
            return v.toString();
    }
}

int TField::AsInteger() const { return static_cast<int>(AsLargeInt()); }

qint64 TField::AsLargeInt() const {
    const QVariant& v = Value();
    if (v.isNull()) return 0;
    bool ok = false;
    qint64 n = v.toLongLong(&ok);
    if (ok) return n;
    double d = v.toDouble(&ok);
    return ok ? static_cast<qint64>(d) : 0;
}

double TField::AsFloat() const {
    bool ok = false;
    double d = Value().toDouble(&ok);
    return ok ? d : 0.0;
}

Currency TField::AsCurrency() const { return Currency::fromVariant(Value()); }

bool TField::AsBoolean() const {
    const QVariant& v = Value();
    if (v.isNull()) return false;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QStringLiteral("是") ||
               s == QStringLiteral("1");
    }
    return v.toBool();
}

QDateTime TField::AsDateTime() const {
    const QString s = AsString().trimmed();
    QDateTime t = QDateTime::fromString(s, QLatin1String(Clock::DateTimeFormat));
    if (!t.isValid()) t = QDateTime(QDate::fromString(s, QLatin1String(Clock::DateFormat)), QTime(0, 0));
    if (!t.isValid()) t = QDateTime::fromString(s, Qt::ISODate);
    return t;
}

void TField::setValue(const QVariant& v) const {
    if (!q_ || q_->state_ == TADOQuery::State::Browse) throw DbError(QStringLiteral("数据集不在编辑状态"));
    q_->buffer_[col_] = v;
    q_->changed_[col_] = true;
    if (q_->state_ == TADOQuery::State::Insert) q_->notifyPending();
}
