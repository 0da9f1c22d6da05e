/*
 * Brings a database to the tables, columns, indexes and first rows listed in a description file.
 * parse() reads each file into Table values once per run, and the SQL builders turn these into
 * statements for the dialect at hand. ensure() compares them with what the database holds and
 * creates what is absent inside one transaction; it never drops or alters an existing column. On
 * SQLite a fingerprint of the description, stored in the file, lets later starts skip the
 * inspection.
 */
#include "Schema.h"

#include "Currency.h"
#include "IniFile.h"
#include "Password.h"
#include "ProgramFolder.h"
#include "SqlDialect.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QVector>

#include <array>

namespace Schema {
namespace {

struct Column {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    QString defaultValue;  // SQL literal, empty for none
};

struct Index {
    QStringList columns;
    bool unique = false;
    bool nonEmpty = false;  // unique among the non-empty values only
};

struct Table {
    QString name;
    QVector<Column> columns;
    QVector<Index> indexes;
    // Raw values stay unresolved until insertRows() runs, so the placeholders are worked out only
    // when a table is really created.
    QVector<QVector<QPair<QString, QString>>> rows;  // column, raw value

    // Ignores case, as ident() may fold names. The pointer is valid only until a column is added.
    const Column* column(const QString& n) const {
        for (const Column& c : columns)
            if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
        return nullptr;
    }
};

using Description = QVector<Table>;

const char* fileOf(Database which) {
    switch (which) {
        case Database::Main:
            return ":/data/schema/main.schema";
        case Database::Local:
            return ":/data/schema/local.schema";
        case Database::Patch:
            return ":/data/schema/patch.schema";
    }
    return "";
}

bool kindFromWord(const QString& w, ColumnKind* out) {
    static const QHash<QString, ColumnKind> kinds = {
        {QStringLiteral("text"), ColumnKind::Text},       {QStringLiteral("memo"), ColumnKind::Memo},
        {QStringLiteral("integer"), ColumnKind::Integer}, {QStringLiteral("money"), ColumnKind::Money},
        {QStringLiteral("real"), ColumnKind::Real},       {QStringLiteral("datetime"), ColumnKind::DateTime},
        {QStringLiteral("boolean"), ColumnKind::Boolean}, {QStringLiteral("autoid"), ColumnKind::AutoId},
    };
    auto it = kinds.find(w);
    if (it == kinds.end()) return false;
    *out = it.value();
    return true;
}

// One entry per line; blank lines and lines starting with # are skipped. Everything after a
// "table" line belongs to that table until the next one. Any mistake throws DbError with the file
// and line number, so a half-read description is never returned.
Description parse(Database which) {
    const QString file = QString::fromLatin1(fileOf(which));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("数据库结构描述缺失：") + file);
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');

    Description tables;
    int lineNo = 0;
    auto fail = [&](const QString& why) {
        throw DbError(QStringLiteral("数据库结构描述有误：%1 第%2行：%3").arg(file).arg(lineNo).arg(why));
    };
    // Sees only the tables read so far, so a source for "like" or "log-of" must stand above its
    // user. The comparison is case-sensitive, unlike that for columns.
    auto find = [&](const QString& name) -> const Table* {
        for (const Table& t : tables)
            if (t.name == name) return &t;
        return nullptr;
    };
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    for (const QString& raw : lines) {
        ++lineNo;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const int sp = line.indexOf(u' ');
        const QString word = sp < 0 ? line : line.left(sp);
        const QString rest = sp < 0 ? QString() : line.mid(sp + 1).trimmed();
        if (word == u"table") {
            if (rest.isEmpty() || rest.contains(u' ')) fail(QStringLiteral("表名"));
            if (find(rest)) fail(QStringLiteral("重复的表 ") + rest);
            tables.append(Table{rest, {}, {}, {}});
            continue;
        }
        if (tables.isEmpty()) fail(QStringLiteral("缺少 table"));
        Table& t = tables.last();
        // Only columns are copied; the new table has to state its own indexes and rows. In a
        // log-of table the automatic id becomes a plain integer, so a log row can carry the id of
        // the row it records, and carry it more than once.
        if (word == u"like" || word == u"log-of") {
            const Table* src = find(rest);
            if (!src) fail(QStringLiteral("未知的表 ") + rest);
            for (Column c : src->columns) {
                if (word == u"log-of" && c.kind == ColumnKind::AutoId) c.kind = ColumnKind::Integer;
                t.columns.append(c);
            }
        } else if (word == u"index" || word == u"unique" || word == u"unique-nonempty") {
            Index ix;
            for (const QString& c : rest.split(u',', Qt::SkipEmptyParts)) ix.columns << c.trimmed();
            if (ix.columns.isEmpty()) fail(QStringLiteral("索引没有列"));
            // The columns must already be declared or copied, so index lines come after them.
            for (const QString& c : ix.columns)
                if (!t.column(c)) fail(QStringLiteral("索引的列不存在 ") + c);
            ix.unique = word != u"index";
            ix.nonEmpty = word == u"unique-nonempty";
            // indexSql() builds the condition from the first column alone, so a second one would
            // go unchecked.
            if (ix.nonEmpty && ix.columns.size() != 1) fail(QStringLiteral("unique-nonempty 只能有一列"));
            t.indexes.append(ix);
        } else if (word == u"row") {
            QVector<QPair<QString, QString>> row;
            for (const QString& pair : rest.split(u'|')) {
                // The first equals sign divides the pair: "a=b=c" gives column a the value "b=c".
                // A value cannot contain "|", which separates the pairs.
                const int eq = pair.indexOf(u'=');
                if (eq <= 0) fail(QStringLiteral("行的值应为 列=值"));
                const QString col = pair.left(eq).trimmed();
                if (!t.column(col)) fail(QStringLiteral("行的列不存在 ") + col);
                row.append({col, pair.mid(eq + 1).trimmed()});
            }
            t.rows.append(row);
        } else {
            // Any word not matched above is taken as a column name, so a misspelt keyword usually
            // ends as a complaint about the column type.
            Column c;
            c.name = word;
            const QStringList opts = rest.split(u' ', Qt::SkipEmptyParts);
            if (opts.isEmpty() || !kindFromWord(opts[0], &c.kind)) fail(QStringLiteral("列的类型"));
            // Either the kind alone or kind, "default" and value, as in "integer default 0". The
            // options are split at spaces, so a quoted default cannot contain one.
            if (opts.size() == 3 && opts[1] == u"default") {
                const QString v = opts[2];
                // The default goes into the SQL as written, so only a plain number or a text
                // without inner quotes passes: 'ab' is accepted, 'a'b' is not.
                const bool quoted = v.size() >= 2 && v.startsWith(u'\'') && v.endsWith(u'\'') &&
                                    !v.mid(1, v.size() - 2).contains(u'\'');
                if (!quoted && !number.match(v).hasMatch()) fail(QStringLiteral("默认值"));
                c.defaultValue = v;
            } else if (opts.size() != 1) {
                fail(QStringLiteral("列的选项"));
            }
            if (t.column(c.name)) fail(QStringLiteral("重复的列 ") + c.name);
            t.columns.append(c);
        }
    }
    return tables;
}

// All three files are parsed at the first call, whichever is asked for, so an error in one stops
// the use of the others too. The order here must follow the numeric values of Database, which
// serve as the index. After an exception the next call parses again.
const Description& description(Database which) {
    static const std::array<Description, 3> all = {parse(Database::Main), parse(Database::Local),
                                                   parse(Database::Patch)};
    return all[static_cast<size_t>(which)];
}

// A quoted identifier. PostgreSQL folds unquoted names to lower case, and the program's
// statements write them unquoted, so ASCII letters are lower-cased there.
QString ident(const SqlDialect& d, const QString& name) {
    QString n = name;
    if (d.engine() == DbEngine::Postgres) {
        for (QChar& ch : n)
            if (ch.unicode() < 128) ch = ch.toLower();
    }
    return u'"' + n + u'"';
}

QString columnDefinition(const SqlDialect& d, const Column& c) {
    if (c.kind == ColumnKind::AutoId) {
        // autoIdDefinition() is given the bare name, so the quotes ident() put on are cut off
        // again while its lower-casing is kept: ID becomes id on PostgreSQL.
        const QString q = ident(d, c.name);
        return d.autoIdDefinition(q.mid(1, q.size() - 2));
    }
    QString def = ident(d, c.name) + u' ' + d.columnType(c.kind);
    // A boolean is always NOT NULL and starts as false, so it can be added to a table with rows; a
    // default given in the description has no effect on it.
    if (c.kind == ColumnKind::Boolean)
        def += QStringLiteral(" NOT NULL DEFAULT ") + d.boolLiteral(false);
    else if (!c.defaultValue.isEmpty())
        def += QStringLiteral(" DEFAULT ") + c.defaultValue;
    return def;
}

QString createTableSql(const SqlDialect& d, const Table& t) {
    QStringList defs;
    for (const Column& c : t.columns) defs << columnDefinition(d, c);
    return QStringLiteral("CREATE TABLE ") + ident(d, t.name) + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) +
           u')';
}

QString addColumnSql(const SqlDialect& d, const Table& t, const Column& c) {
    return QStringLiteral("ALTER TABLE ") + ident(d, t.name) + QStringLiteral(" ADD COLUMN ") + columnDefinition(d, c);
}

// ensure() recognises an index by this name alone. Uniqueness is not part of it, so changing
// "index" to "unique" on the same columns leaves an index already in place as it was.
QString indexName(const Table& t, const Index& ix) {
    return QStringLiteral("ix_") + t.name + u'_' + ix.columns.join(u'_');
}

QString indexSql(const SqlDialect& d, const Table& t, const Index& ix) {
    QStringList cols;
    for (const QString& c : ix.columns) cols << ident(d, c);
    QString sql = QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                      .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), ident(d, indexName(t, ix)),
                           ident(d, t.name), cols.join(QStringLiteral(", ")));
    // The condition holds neither for an empty text nor for NULL, so any number of rows may go
    // without a value while the filled ones stay distinct.
    if (ix.nonEmpty) sql += QStringLiteral(" WHERE ") + cols.first() + QStringLiteral(" <> ''");
    return sql;
}

// The word "default" in the settings file stands for the built-in value; any other text read is
// used as it is.
QString settingOr(const QString& section, const QString& builtIn) {
    const QString v =
        IniFile(ProgramFolder::file(QStringLiteral("sz.ini"))).readString(section, QStringLiteral("类型"));
    return v == u"default" ? builtIn : v;
}

// The value of a shipped cell: literal text, or one of the placeholders.
QString shippedText(const QString& raw) {
    // Must stay the same as OperatorRights::allAllowed().
    if (raw == u"${rights}") return QString(34, u'1');
    if (raw == u"${初始操作员}") return initialOperatorName();
    if (raw == u"${hash:初始密码}") return Password::hash(initialOperatorPassword());
    if (raw == u"${hash:初始管理密码}") return Password::hash(initialManagerPassword());
    // An unknown placeholder stops the creation instead of ending up in the table as text.
    if (raw.startsWith(QStringLiteral("${"))) throw DbError(QStringLiteral("数据库结构描述中未知的占位符：") + raw);
    return raw;
}

// Values are converted to the column's kind so that they are bound with a matching type. Integer
// and real texts that cannot be read become 0; date, text and memo values are passed on as text.
QVariant shippedValue(const Column& c, const QString& raw) {
    const QString text = shippedText(raw);
    switch (c.kind) {
        case ColumnKind::Integer:
        case ColumnKind::AutoId:
            return text.toLongLong();
        case ColumnKind::Money:
            return QVariant::fromValue(Currency::fromString(text));
        case ColumnKind::Real:
            return text.toDouble();
        case ColumnKind::Boolean:
            return text == u"true" || text == u"1";
        default:
            return text;
    }
}

void insertRows(TADOConnection& conn, const Table& t) {
    const SqlDialect& d = conn.dialect();
    for (const auto& row : t.rows) {
        QStringList cols, marks;
        QVariantHash params;
        for (int i = 0; i < row.size(); ++i) {
            const QString p = QStringLiteral("p") + QString::number(i);
            cols << ident(d, row[i].first);
            marks << u':' + p;
            // The lookup cannot give null, because parse() refused rows with undeclared columns.
            params.insert(p, shippedValue(*t.column(row[i].first), row[i].second));
        }
        conn.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(ident(d, t.name), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     params);
    }
}

// Names are lower-cased here and by the callers before comparing, so the case in which an engine
// reports them does not matter.
QSet<QString> existingTables(TADOConnection& conn) {
    TADOQuery q(&conn);
    q.setSQL(conn.dialect().listTablesSql());
    q.Open();
    QSet<QString> names;
    for (int r = 0; r < q.RecordCount(); ++r) names.insert(q.valueAt(r, 0).toString().toLower());
    return names;
}

// The indexes in place. Creating one that exists ("if not exists") still locks its table against
// writers on a server, so a workstation starting while others settle creates only missing ones.
QSet<QString> existingIndexes(TADOConnection& conn) {
    TADOQuery q(&conn);
    q.setSQL(conn.engine() == DbEngine::Sqlite
                 ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")
                 : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"));
    q.Open();
    QSet<QString> names;
    for (int r = 0; r < q.RecordCount(); ++r) names.insert(q.valueAt(r, 0).toString().toLower());
    return names;
}

// Adds the columns an existing table lacks (a database made before they were described).
// A missing key cannot be added to a table that holds rows, and is left alone.
void addMissingColumns(TADOConnection& conn, const Table& t) {
    const SqlDialect& d = conn.dialect();
    TADOQuery q(&conn);
    // The condition is never true: the query returns no rows but still tells which columns the
    // table has.
    q.setSQL(QStringLiteral("SELECT * FROM ") + ident(d, t.name) + QStringLiteral(" WHERE 1=0"));
    q.Open();
    for (const Column& c : t.columns) {
        if (c.kind == ColumnKind::AutoId || q.HasField(c.name)) continue;
        conn.Execute(addColumnSql(d, t, c));
    }
}

}  // namespace

// A fingerprint of the tables, columns and indexes this program expects, as SQLite's
// user_version (31 bits, never 0): a file already brought to them is not inspected again at
// every start. Any change to the description gives another fingerprint.
static int fingerprint(const SqlDialect& d, const Description& tables) {
    // Row lines are left out of the hash, so a change to shipped rows alone does not make an
    // existing file be inspected again.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const Table& t : tables) {
        hash.addData(t.name.toUtf8());
        for (const Column& c : t.columns) hash.addData(columnDefinition(d, c).toUtf8());
        for (const Index& ix : t.indexes) hash.addData(indexSql(d, t, ix).toUtf8());
    }
    const QByteArray h = hash.result();
    // The first four bytes form the number and the mask clears the sign bit: FF 00 00 01 becomes
    // 0x7F000001. Zero is avoided because it is what a new SQLite file reports.
    const quint32 v = (quint32(quint8(h[0])) << 24 | quint32(quint8(h[1])) << 16 | quint32(quint8(h[2])) << 8 |
                       quint32(quint8(h[3]))) &
                      0x7fffffffu;
    return v == 0 ? 1 : int(v);
}

void ensure(TADOConnection& conn, Database which) {
    const Description& tables = description(which);
    const SqlDialect& d = conn.dialect();
    const bool sqlite = conn.engine() == DbEngine::Sqlite;
    const int expected = sqlite ? fingerprint(d, tables) : 0;
    // Only SQLite takes this way out; a server database is inspected at each call.
    if (sqlite && conn.Scalar(QStringLiteral("PRAGMA user_version")).toInt() == expected) return;
    conn.BeginTrans();
    try {
        // Workstations starting at once on one server database wait here for each other, so
        // only the first creates what is missing and the others find it in place.
        const QString lock = d.serialLock(SchemaLockKey);
        if (!lock.isEmpty()) conn.Execute(lock);
        // Read after the lock is granted: a list taken earlier could miss tables that another
        // workstation has just created.
        const QSet<QString> present = existingTables(conn);
        const QSet<QString> indexes = existingIndexes(conn);
        for (const Table& t : tables) {
            const bool exists = present.contains(t.name.toLower());
            if (exists) {
                addMissingColumns(conn, t);
            } else {
                conn.Execute(createTableSql(d, t));
            }
            // Indexes follow the columns because they may cover one added a moment ago.
            for (const Index& ix : t.indexes)
                if (!indexes.contains(indexName(t, ix).toLower())) conn.Execute(indexSql(d, t, ix));
            // Shipped rows go only into a table created in this run, so data already changed or
            // deleted by the users is not brought back.
            if (!exists) insertRows(conn, t);
        }
        if (sqlite) conn.Execute(QStringLiteral("PRAGMA user_version = ") + QString::number(expected));
        conn.CommitTrans();
    } catch (...) {
        conn.RollbackTrans();
        throw;
    }
}

QStringList tables(Database which) {
    QStringList names;
    for (const Table& t : description(which)) names << t.name;
    return names;
}

// Needs a dialect but no connection. Columns appear twice, in the CREATE and as an ADD COLUMN
// each, so the list shows both forms and is not meant to be run in sequence on one database.
QStringList statements(Database which, const SqlDialect& d) {
    QStringList out;
    for (const Table& t : description(which)) {
        out << createTableSql(d, t);
        for (const Column& c : t.columns) out << addColumnSql(d, t, c);
        for (const Index& ix : t.indexes) out << indexSql(d, t, ix);
    }
    return out;
}

// Each table comes before its indexes, the order in which they can be run on an empty database.
// Shipped rows are not included.
QStringList createStatements(Database which, const SqlDialect& d) {
    QStringList out;
    for (const Table& t : description(which)) {
        out << createTableSql(d, t);
        for (const Index& ix : t.indexes) out << indexSql(d, t, ix);
    }
    return out;
}

// These three read the settings file at each call. ensure() needs them only while filling a new
// table, so a later change of the settings does not alter an operator already stored.
QString initialOperatorName() { return settingOr(QStringLiteral("初始操作员"), QStringLiteral("admin")); }
QString initialOperatorPassword() { return settingOr(QStringLiteral("初始密码"), QStringLiteral("admin")); }
QString initialManagerPassword() { return settingOr(QStringLiteral("初始管理密码"), QStringLiteral("540618")); }

}  // namespace Schema
