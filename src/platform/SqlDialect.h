#pragma once
// What differs between the two database engines. Windows never branch on the engine: they ask
// the connection's dialect.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

enum class DbEngine { Sqlite, Postgres };

// Column kinds of the schema description.
enum class ColumnKind {
    Text,      // short text
    Memo,      // long text
    Integer,   // whole number
    Money,     // money and quantities: NUMERIC(19,4); REAL rounded by the data layer in SQLite
    Real,      // a plain floating number (no money)
    DateTime,  // timestamp in PostgreSQL, ISO text in SQLite
    Boolean,   // a true boolean
    AutoId     // surrogate key assigned by the database
};

class SqlDialect {
public:
    virtual ~SqlDialect() = default;
    virtual DbEngine engine() const = 0;
    virtual QString driverName() const = 0;
    // The engine word of the patch table: "access" for the embedded files, "sql" for the server.
    virtual QString patchEngineWord() const = 0;

    virtual QString columnType(ColumnKind kind) const = 0;
    // Full column definition of a surrogate key called `name`.
    virtual QString autoIdDefinition(const QString& name) const = 0;
    // The statement that starts a transaction that writes (SQLite takes the write lock at once).
    virtual QString beginTransaction() const = 0;
    // A statement that serialises writers of one kind inside a transaction (bill numbers,
    // document numbers); empty when the transaction's own lock already does it.
    virtual QString serialLock(const QString& key) const = 0;
    // Appended to a SELECT inside a transaction to lock the rows it reads until the end of the
    // transaction (" FOR UPDATE"); empty when the transaction's own lock already excludes writers.
    virtual QString forUpdate() const = 0;
    // Rewrites an INSERT so that the new row's `idColumn` can be read back (RETURNING), or
    // returns it unchanged when the driver's lastInsertId serves.
    virtual QString insertReturning(const QString& insertSql, const QString& idColumn) const = 0;
    virtual bool insertReturnsRow() const = 0;
    // Case-insensitive LIKE operator.
    virtual QString likeOperator() const = 0;
    // Lists the tables of the database (one column, the name).
    virtual QString listTablesSql() const = 0;
    // Converts a value for binding (money, dates, booleans).
    virtual QVariant bindValue(const QVariant& v) const = 0;
    // Literal for a boolean.
    virtual QString boolLiteral(bool b) const = 0;
    // The day of a date-time column as "yyyy-MM-dd" text (rows stored with and without a time
    // of day fall in the same day).
    virtual QString dayOf(const QString& column) const = 0;
    // A condition "`column` is one of the ids" with the ids bound as ONE parameter `param`
    // (its value from idListValue), so a statement over many rows issues once and keeps one
    // text whatever the number of rows: the pattern for every write of many lines.
    virtual QString idIn(const QString& column, const QString& param) const = 0;
    // The bound value of an idIn parameter: the ids as whole numbers, "1,2,3" (anything that is
    // not a whole number is left out).
    static QString idListValue(const QVariantList& ids);
    static QString idListValue(const QList<qint64>& ids);
    // A table of rows bound as ONE parameter `param` (its value from rowsValue), for a statement
    // that writes many rows each with values of its own: the text columns `columns` in that
    // order and `pos`, the row's place in the list. A parenthesised subquery: give it an alias.
    virtual QString rowsOf(const QString& param, const QStringList& columns) const = 0;
    // The bound value of a rowsOf parameter: each row's values as text (money exact, null kept).
    static QString rowsValue(const QList<QVariantList>& rows);
    // "`column` is one of the texts" with the texts bound as ONE parameter `param` (its value
    // from textListValue): idIn for keys that are not ids.
    QString textIn(const QString& column, const QString& param) const;
    static QString textListValue(const QStringList& texts);
    // Appended to a statement to take its first n rows.
    QString limit(int n) const { return QStringLiteral(" LIMIT ") + QString::number(n); }
    // ESCAPE clause matching likeContains().
    static QString likeEscape() { return QStringLiteral(" ESCAPE '\\'"); }

    static const SqlDialect& forEngine(DbEngine e);
};

// A LIKE pattern that finds `text` anywhere, with the user's % and _ taken literally.
// Use with likeOperator() and likeEscape(), bound as a parameter.
QString likeContains(const QString& text);
QString likeStartsWith(const QString& text);
