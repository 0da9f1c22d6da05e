/*
 * Supplies the SQL text that differs between the engines and the values bound to it. A caller
 * takes a dialect from forEngine, places a condition such as idIn or rowsOf in its statement, and
 * binds the value from idListValue or rowsValue under the same parameter name. Those values have
 * one form for both engines; each dialect's SQL unpacks it in its own way. The dialects hold no
 * state.
 */
#include "SqlDialect.h"

#include "Clock.h"
#include "Currency.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>

namespace {

// A null goes back unchanged, before its type is looked at. Money becomes exact text where the
// server parses it into NUMERIC, and a double for SQLite, which has no decimal type of its own.
QVariant commonBind(const QVariant& v, bool moneyAsText) {
    if (!v.isValid() || v.isNull()) return v;
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        Currency c = v.value<Currency>();
        if (moneyAsText) return c.toString();
        return c.toDouble();
    }
    return Clock::asText(v);
}

class SqliteDialect final : public SqlDialect {
public:
    DbEngine engine() const override { return DbEngine::Sqlite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QString patchEngineWord() const override { return QStringLiteral("access"); }
    QString columnType(ColumnKind k) const override {
        switch (k) {
            case ColumnKind::Text:
                return QStringLiteral("TEXT");
            case ColumnKind::Memo:
                return QStringLiteral("TEXT");
            case ColumnKind::Integer:
                return QStringLiteral("INTEGER");
            case ColumnKind::Money:
                return QStringLiteral("NUMERIC(19,4)");
            case ColumnKind::Real:
                return QStringLiteral("REAL");
            case ColumnKind::DateTime:
                return QStringLiteral("TEXT");
            case ColumnKind::Boolean:
                return QStringLiteral("BOOLEAN");
            case ColumnKind::AutoId:
                return QStringLiteral("INTEGER");
        }
        return QStringLiteral("TEXT");
    }
    // SQLite ties the key to the row id only when the type is exactly INTEGER; AUTOINCREMENT also
    // keeps the ids of deleted rows from being given out again.
    QString autoIdDefinition(const QString& name) const override {
        return u'"' + name + QStringLiteral("\" INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    // Taking the write lock at the start keeps a second writer out between this transaction's
    // reads and its writes, which is why serialLock and forUpdate can be empty here.
    QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString serialLock(const QString&) const override { return {}; }
    QString forUpdate() const override { return {}; }
    QString insertReturning(const QString& sql, const QString&) const override { return sql; }
    bool insertReturnsRow() const override { return false; }
    QString likeOperator() const override { return QStringLiteral("LIKE"); }
    QString listTablesSql() const override {
        return QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'");
    }
    QVariant bindValue(const QVariant& v) const override {
        if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? 1 : 0;
        return commonBind(v, false);
    }
    QString boolLiteral(bool b) const override { return b ? QStringLiteral("1") : QStringLiteral("0"); }
    // Relies on the column holding ISO text: "2024-05-01 13:45:00" gives "2024-05-01".
    QString dayOf(const QString& column) const override { return QStringLiteral("substr(%1, 1, 10)").arg(column); }
    QString idIn(const QString& column, const QString& param) const override {
        // The bound "1,2,3" becomes the array [1,2,3], one row per id. An empty list gives [],
        // which matches nothing.
        return QStringLiteral("%1 in (select value from json_each('[' || :%2 || ']'))").arg(column, param);
    }
    QString rowsOf(const QString& param, const QStringList& columns) const override {
        QString select;
        // Each column ends in a comma because the position column follows. For columns a and b the
        // first pass adds "json_extract(value, '$[0]') as a, ". The order of the names must
        // therefore match the order of the values in each row.
        for (int i = 0; i < columns.size(); ++i)
            select += QStringLiteral("json_extract(value, '$[%1]') as %2, ").arg(i).arg(columns[i]);
        // Here key is the index in the outer array, counted from 0.
        return QStringLiteral("(select %1key as pos from json_each(:%2))").arg(select, param);
    }
};

class PostgresDialect final : public SqlDialect {
public:
    DbEngine engine() const override { return DbEngine::Postgres; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    QString patchEngineWord() const override { return QStringLiteral("sql"); }
    QString columnType(ColumnKind k) const override {
        switch (k) {
            case ColumnKind::Text:
                return QStringLiteral("TEXT");
            case ColumnKind::Memo:
                return QStringLiteral("TEXT");
            case ColumnKind::Integer:
                return QStringLiteral("BIGINT");
            case ColumnKind::Money:
                return QStringLiteral("NUMERIC(19,4)");
            case ColumnKind::Real:
                return QStringLiteral("DOUBLE PRECISION");
            case ColumnKind::DateTime:
                return QStringLiteral("TIMESTAMP(0)");
            case ColumnKind::Boolean:
                return QStringLiteral("BOOLEAN");
            case ColumnKind::AutoId:
                return QStringLiteral("BIGINT");
        }
        return QStringLiteral("TEXT");
    }
    QString autoIdDefinition(const QString& name) const override {
        return u'"' + name + QStringLiteral("\" BIGSERIAL PRIMARY KEY");
    }
    QString beginTransaction() const override { return QStringLiteral("BEGIN"); }
    // The lock lasts until the transaction ends, so this must run inside one. The key stands in a
    // quoted literal, hence the doubled quotes. Two keys with the same hash merely wait for each
    // other.
    QString serialLock(const QString& key) const override {
        QString k = key;
        k.replace(u'\'', QStringLiteral("''"));
        return QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('") + k + QStringLiteral("'))");
    }
    QString forUpdate() const override { return QStringLiteral(" FOR UPDATE"); }
    QString insertReturning(const QString& sql, const QString& idColumn) const override {
        // The clause is added at the very end, so the INSERT must come without a closing
        // semicolon.
        return sql + QStringLiteral(" RETURNING \"") + idColumn + u'"';
    }
    bool insertReturnsRow() const override { return true; }
    // LIKE in PostgreSQL distinguishes case, unlike SQLite's, which ignores it for ASCII letters.
    QString likeOperator() const override { return QStringLiteral("ILIKE"); }
    QString listTablesSql() const override {
        return QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()");
    }
    QVariant bindValue(const QVariant& v) const override { return commonBind(v, true); }
    QString boolLiteral(bool b) const override { return b ? QStringLiteral("true") : QStringLiteral("false"); }
    QString dayOf(const QString& column) const override {
        return QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(column);
    }
    QString idIn(const QString& column, const QString& param) const override {
        // The bound "1,2,3" becomes the array literal {1,2,3}; an empty list gives {}, which
        // matches no row.
        return QStringLiteral("%1 = any(cast('{' || :%2 || '}' as bigint[]))").arg(column, param);
    }
    QString rowsOf(const QString& param, const QStringList& columns) const override {
        QString select;
        // The ->> operator yields text and turns a JSON null into an SQL null. A column of another
        // type needs a cast in the statement that uses these rows.
        for (int i = 0; i < columns.size(); ++i) select += QStringLiteral("e ->> %1 as %2, ").arg(i).arg(columns[i]);
        // Ordinality counts from 1. The two-argument arg() fills both places in one pass, so a
        // percent sign inside the column list is not taken for a placeholder.
        return QStringLiteral("(select %1pos from json_array_elements(cast(:%2 as json)) with ordinality as r(e, pos))")
            .arg(select, param);
    }
};

// Puts a backslash before each wildcard, so "5%_a" becomes "5\%\_a". The backslash is escaped too,
// or it would act on the character after it. SQLite has no escape character by default, so the
// statement needs likeEscape().
QString escapeLike(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\') out += u'\\';
        out += c;
    }
    return out;
}

}  // namespace

// Both dialects are built on the first call and live until the program ends, so the reference may
// be kept.
const SqlDialect& SqlDialect::forEngine(DbEngine e) {
    static const SqliteDialect sqlite;
    static const PostgresDialect pg;
    return e == DbEngine::Sqlite ? static_cast<const SqlDialect&>(sqlite) : pg;
}

namespace {
// "1,2,3": the engines' conditions put the brackets around it (a JSON array in SQLite, an
// array literal in PostgreSQL).
void appendId(QString& out, qint64 n) {
    // The longest qint64 takes 20 characters, sign included, so the conversion cannot run out of
    // room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    if (!out.isEmpty()) out += u',';
    out += QLatin1StringView(digits, end - digits);
}
}  // namespace

QString SqlDialect::idListValue(const QVariantList& ids) {
    QString out;
    out.reserve(ids.size() * 8 + 2);
    for (const QVariant& id : ids) {
        bool ok = false;
        const qlonglong n = id.toLongLong(&ok);
        // A value that does not convert is skipped without leaving a gap: 1, "abc", 3 gives "1,3".
        if (ok) appendId(out, n);
    }
    return out;
}

QString SqlDialect::idListValue(const QList<qint64>& ids) {
    QString out;
    out.reserve(ids.size() * 8 + 2);
    for (qint64 id : ids) appendId(out, id);
    return out;
}

// Builds an array of arrays, such as [["a",null],["b","2.5"]], whose inner positions are the ones
// rowsOf reads. Money is written as a string because a JSON number would pass through a double.
QString SqlDialect::rowsValue(const QList<QVariantList>& rows) {
    QJsonArray out;
    for (const QVariantList& row : rows) {
        QJsonArray values;
        for (const QVariant& v : row) {
            if (!v.isValid() || v.isNull())
                values.append(QJsonValue::Null);
            else if (v.metaType() == QMetaType::fromType<Currency>())
                values.append(v.value<Currency>().toString());
            else
                values.append(Clock::asText(v).toString());
        }
        out.append(values);
    }
    return QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact));
}

// Treats the texts as a table with the single column t. The alias is there because PostgreSQL
// before version 16 requires one on a subquery in FROM.
QString SqlDialect::textIn(const QString& column, const QString& param) const {
    return column + QStringLiteral(" in (select t from ") + rowsOf(param, {QStringLiteral("t")}) +
           QStringLiteral(" texts)");
}

QString SqlDialect::textListValue(const QStringList& texts) {
    QList<QVariantList> rows;
    rows.reserve(texts.size());
    // One row per text, the shape textIn expects: "a" and "b" become [["a"],["b"]].
    for (const QString& t : texts) rows << QVariantList{t};
    return rowsValue(rows);
}

// Only the outer percent signs stay wildcards: "50%" becomes "%50\%%".
QString likeContains(const QString& text) { return u'%' + escapeLike(text) + u'%'; }
QString likeStartsWith(const QString& text) { return escapeLike(text) + u'%'; }
