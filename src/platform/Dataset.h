#pragma once
// The dataset layer over QtSql: connections with transactions, and queries with SQL text,
// parameters by name, an in-memory result with a cursor, Locate, sort, and an editable mode
// for grids that edit rows.
#include "DbError.h"
#include "ServerReach.h"
#include "SqlDialect.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class Currency;
class TADOQuery;
struct sqlite3;
struct sqlite3_stmt;

// Named parameters (":手牌号") rewritten to positional ones. A colon inside a quoted literal,
// a quoted identifier or a comment, and a "::" cast, is not a parameter.
struct ParsedSql {
    QString sql;        // with "?" in place of each parameter
    QStringList names;  // parameter names in order of appearance (a name may repeat)
};
ParsedSql parseNamedParameters(const QString& sql);

class TADOConnection {
public:
    explicit TADOConnection(const QString& connectionName);
    ~TADOConnection();
    TADOConnection(const TADOConnection&) = delete;
    TADOConnection& operator=(const TADOConnection&) = delete;

    // Opens (creating when missing) a SQLite file. Throws DbError with the database's text,
    // also when the file exists but is not a database.
    void OpenSqlite(const QString& file);
    // Opens a PostgreSQL database. `host` may carry ":port". Throws DbError.
    void OpenPostgres(const QString& host, int port, const QString& user, const QString& password,
                      const QString& database);
    // Time limits toward the server, in seconds (0: none), taken by the next OpenPostgres: how
    // long a statement may run (the server cancels it; a server that does not answer at all is
    // cut off a little later by the workstation), and how long the line may stay silent before
    // the workstation probes it (TCP keepalives; a peer that stops answering is given up soon
    // after).
    struct ServerLimits {
        int statementSeconds = 30;
        int keepaliveSeconds = 10;
        int connectSeconds = 10;
    };
    void setServerLimits(const ServerLimits& limits) { limits_ = limits; }
    const ServerLimits& serverLimits() const { return limits_; }
    // How long a SQLite statement waits for a lock held by another connection, in milliseconds.
    static void setSqliteBusyTimeout(int milliseconds);
    // Where the connection notes a lost server connection and its reopening (the error log);
    // unset: nowhere.
    static inline std::function<void(const QString& text)> LogFault;
    // How often a lost server connection was opened again (tests and measurements).
    int Reconnects() const { return reconnects_; }
    void Close();
    bool Connected() const;

    const SqlDialect& dialect() const { return *dialect_; }
    DbEngine engine() const { return dialect_->engine(); }
    QSqlDatabase database() const;
    const QString& connectionName() const { return name_; }
    const QString& fileName() const { return file_; }  // SQLite only

    // Transactions. Nested calls join the outer transaction; only the outermost commits.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();  // rolls back the whole transaction, whatever the depth
    bool InTransaction() const { return depth_ > 0; }

    // Runs one statement with named parameters. Returns the rows affected. Throws DbError.
    int Execute(const QString& sql, const QVariantHash& params = {});
    // First column of the first row, or an invalid QVariant when there is no row. Throws.
    QVariant Scalar(const QString& sql, const QVariantHash& params = {});
    bool TableExists(const QString& table);

    // Statements sent through this connection so far (what a window's work costs in round
    // trips to a server; benchmarks and tests read it).
    qint64 StatementCount() const { return statementCount_; }

private:
    friend class TADOQuery;
    // Statements with parameters, prepared once and run again with new values. Dropped when
    // the connection closes, and one by one when they fail. The columns of a query's rows are
    // read from its first result: they stay the same while it stays prepared (a table changed
    // under it fails it, and it is prepared and read anew).
    struct Prepared {
        std::unique_ptr<QSqlQuery> query;
        bool described = false;
        QStringList fields;
        QVector<int> types;
        QHash<QString, int> index;  // lower-case name -> column
    };
    Prepared& preparedStatement(const QString& sql);  // throws DbError
    Prepared* findPrepared(const QString& sql);       // null when not prepared
    void dropStatement(const QString& sql);
    // SQLite reads kept prepared (see TADOQuery::readSqlite), finalized when the connection
    // closes and one by one when they fail.
    sqlite3_stmt* keptRead(const QString& sql) const;
    void keepRead(const QString& sql, sqlite3_stmt* st);
    void dropRead(const QString& sql);
    void dropReads();
    // Whether a statement not prepared yet is prepared and kept: one with parameters from its
    // first run, one without from its second (the same rule for the server's statements and for
    // SQLite's reads).
    bool keepsPrepared(const ParsedSql& statement);
    // Execute and Scalar: the statement (its parameters found once per text) and its values.
    void setStatement(TADOQuery& q, const QString& sql, const QVariantHash& params);
    // The statement with its parameters found, once per text.
    const ParsedSql& parsed(const QString& sql);
    // The query that runs statements not prepared (a transaction's begin and end, a statement
    // run once): one for the connection, each use reads its result whole and finishes it.
    QSqlQuery& direct();
    std::unordered_map<QString, Prepared> statements_;
    std::unordered_map<QString, sqlite3_stmt*> sqliteReads_;
    // The server connection: a failure classified (and noted as a lost connection when it is
    // one), and the connection opened again when it was lost (outside a transaction, or for the
    // transaction's first statement). Throws DbError.
    DbError fault(const QSqlError& e);
    // Opens the server connection of login_ once; false (and the driver's text) when it failed.
    bool openServer(QString& error);
    void reviveIfLost();
    bool retriesAfterLoss() const { return depth_ == 0 || beginning_; }
    bool serverGone() const;
    std::unique_ptr<QSqlQuery> direct_;
    ServerAddress login_;
    ServerLimits limits_;
    bool lost_ = false;       // the server connection is gone; reopened before the next statement
    bool beginning_ = false;  // BeginTrans is sending its statement
    QString lostDetail_;
    int reconnects_ = 0;
    QSqlDatabase db_;  // the open connection; closed and dropped by Close
    QSet<QString> seenOnce_;
    QHash<QString, ParsedSql> parsed_;
    QString name_;
    QString file_;
    const SqlDialect* dialect_;
    int depth_ = 0;
    qint64 statementCount_ = 0;
};

// One column of the current row (or of the row being edited).
class TField {
public:
    TField(TADOQuery* q, int column) : q_(q), col_(column) {}
    QString FieldName() const;
    const QVariant& Value() const;
    bool IsNull() const;
    QString AsString() const;  // null: ""; numbers exact ("12.5"); dates ISO text
    int AsInteger() const;     // not a number: 0
    qint64 AsLargeInt() const;
    double AsFloat() const;
    Currency AsCurrency() const;
    bool AsBoolean() const;        // true, non-zero, "true", "是"
    QDateTime AsDateTime() const;  // from ISO text
    // Editable mode: sets the value in the row being appended or edited.
    void setValue(const QVariant& v) const;
    TField& operator=(const QVariant& v) {
        setValue(v);
        return *this;
    }

private:
    TADOQuery* q_;
    int col_;
};

class TADOQuery {
public:
    explicit TADOQuery(TADOConnection* connection = nullptr);
    TADOConnection* Connection = nullptr;
    // A statement whose best plan depends on its values (a report over a range of days): on a
    // server it is planned for each run's values instead of being kept prepared, where the
    // server may settle on one plan for any values.
    bool PlanForValues = false;

    // SQL text. Assigning closes the query and forgets the parameter values.
    void setSQL(const QString& sql);
    const QString& SQL() const { return sql_; }
    void SQLClear() { setSQL(QString()); }
    void SQLAdd(const QString& line);

    // The value of a named parameter of the current SQL text. Throws when there is none.
    QVariant& ParamByName(const QString& name);
    QStringList ParameterNames() const;

    // Runs a statement that returns rows and reads them all. Throws DbError.
    void Open();
    // Runs a statement that returns none. Returns the rows affected. Throws DbError.
    int ExecSQL();
    void Close();
    bool Active() const { return active_; }
    // Re-runs the query, keeping the position on the same key when possible.
    void Requery();

    // Cursor over the rows, in sort order.
    int RecordCount() const { return static_cast<int>(order_.size()); }
    bool IsEmpty() const { return order_.empty(); }
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    void First();
    void Last();
    void Next();
    void Prior();
    int RecNo() const { return cursor_ + 1; }  // 1-based; 0 when empty
    void setRecNo(int recNo);

    int FieldCount() const { return fields_.size(); }
    QStringList FieldNames() const { return fields_; }
    // The column's type as the database declares it (a QMetaType id; UnknownType when not known).
    int FieldType(int column) const { return fieldTypes_.value(column, QMetaType::UnknownType); }
    int FieldIndex(const QString& name) const;  // -1 when missing
    bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }
    // Throws DbError when there is no such field.
    TField FieldByName(const QString& name);
    TField Fields(int column) { return TField(this, column); }

    // Value at a row (in sort order) and column, for grids.
    const QVariant& valueAt(int row, int column) const;

    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    // Moves to the first row (in sort order) whose field matches. False leaves the cursor.
    bool Locate(const QString& field, const QVariant& value, int options = 0);

    // "col", "col DESC", "a, b DESC": orders the rows in memory; empty restores the query's order.
    void setSort(const QString& sort);
    const QString& Sort() const { return sort_; }
    // Shows only the rows at these positions of the order in which they were read, in the order
    // given (a selection computed outside SQL). Open, Requery and setSort show every row again.
    void showRows(const std::vector<int>& rows);

    // Editable mode: the table the rows come from and its key column (the key must be among
    // the fields). Append/Edit start a change of one row, Post writes it, Cancel drops it.
    void setEditTable(const QString& table, const QString& keyField = QStringLiteral("id"));
    // Whether rows can be written back (an edit table is set).
    bool CanModify() const { return !editTable_.isEmpty(); }
    enum class State { Browse, Insert, Edit };
    State state() const { return state_; }
    void Append();
    void Edit();
    void Post();  // throws DbError; the change stays pending so the user can correct it
    void Cancel();
    void Delete();  // deletes the current row from the table

    // Called after the rows change (open, sort, post, delete, close). A requery calls it once,
    // with the cursor already placed.
    std::function<void()> onChanged;
    // Called when a row starts or stops being appended, and when a value of that row is set, so
    // that a view can show the new row before it is posted.
    std::function<void()> onPendingChanged;
    // A value of the row being appended (null outside an append).
    QVariant pendingValue(int column) const { return state_ == State::Insert ? buffer_.value(column) : QVariant(); }

    // A finer notice for views: a post or delete changed one row, given by its position in
    // display order. `before` holds the row's values before the change (empty for an insert).
    // When set, it is called for posts and deletes in place of onChanged.
    enum class RowChange { Updated, Inserted, Removed };
    std::function<void(RowChange change, int row, const QVector<QVariant>& before)> onRowChanged;

private:
    friend class TField;
    friend class TADOConnection;
    void requireConnection() const;
    void exec(bool forRows);
    bool notRunOnLoss(const DbError& e) const;  // a statement met by a lost connection surely did not run
    void execOnce(bool forRows, const SqlDialect& d);
    // Editable mode: runs one change of a row through this query's connection.
    void runEdit(const QString& sql, const QVariantHash& values);
    void clearRows();
    void readSqlite(sqlite3* handle, const SqlDialect& d);
    void updateFlags();
    void notify() {
        if (quiet_ == 0 && onChanged) onChanged();
    }
    void notifyPending() {
        if (onPendingChanged) onPendingChanged();
    }
    void notifyRow(RowChange change, int row, const QVector<QVariant>& before);
    QVector<QVariant> rowValues(int storageRow) const;
    int rowIndex() const;  // storage index of the current row, -1
    // Rows live in blocks of kBlockRows (reserved whole, filled row by row), so reading many
    // rows moves none of the ones read but the first block's while it grows from kFirstRows.
    static constexpr int kBlockRows = 1024;
    static constexpr int kFirstRows = 8;
    QVariant* newRow();  // storage for one more row (rows_ grows by one)
    QVariant& cell(int storageRow, int column) {
        return blocks_[static_cast<size_t>(storageRow / kBlockRows)]
                      [(storageRow % kBlockRows) * fields_.size() + column];
    }
    const QVariant& cellAt(int storageRow, int column) const {
        return blocks_[static_cast<size_t>(storageRow / kBlockRows)]
                      [(storageRow % kBlockRows) * fields_.size() + column];
    }

    QString sql_;
    ParsedSql parsed_;
    QHash<QString, QVariant> params_;
    // Values in the order of the statement's parameters, in place of params_ when not empty
    // (the editable mode's own statements).
    std::vector<QVariant> positional_;
    const QVariant& paramValue(int i) const {
        static const QVariant none;
        if (!positional_.empty()) return i < static_cast<int>(positional_.size()) ? positional_[i] : none;
        const auto it = params_.constFind(parsed_.names[i]);
        return it == params_.constEnd() ? none : *it;
    }
    bool active_ = false;
    QStringList fields_;
    QVector<int> fieldTypes_;
    QHash<QString, int> fieldIndex_;             // lower-case name -> column
    std::vector<std::vector<QVariant>> blocks_;  // row-major; a block never holds more than kBlockRows rows
    int rows_ = 0;
    std::vector<int> order_;  // storage rows in display order
    int rowsAffected_ = 0;
    int cursor_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    QString sort_;
    QString editTable_;
    QString keyField_;
    State state_ = State::Browse;
    QVector<QVariant> buffer_;
    QVector<bool> changed_;
    // Editable mode's UPDATE per set of changed columns, for the fields as they are read.
    struct EditStatement {
        std::vector<int> columns;
        ParsedSql parsed;
        QString sql;
    };
    std::vector<EditStatement> updates_;
    int quiet_ = 0;  // notices held back while a requery runs
};
