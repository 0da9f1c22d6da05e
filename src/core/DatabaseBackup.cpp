#include "DatabaseBackup.h"

#include "Dataset.h"
#include "Schema.h"
#include "SqlDialect.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStorageInfo>
#include <QUrl>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace DatabaseBackup {

namespace {

bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

bool dumpPostgres(TADOConnection& conn, const QString& target, QString* error) {
    const QSqlDatabase db = conn.database();
    QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--no-password"), QStringLiteral("--file"),
                     target};
    if (!db.hostName().isEmpty()) args << QStringLiteral("--host") << db.hostName();
    if (db.port() > 0) args << QStringLiteral("--port") << QString::number(db.port());
    if (!db.userName().isEmpty()) args << QStringLiteral("--username") << db.userName();
    // The database name goes last, after "--", so no name can be read as an option.
    args << QStringLiteral("--") << db.databaseName();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password travels in the environment, never on the command line.
    if (!db.password().isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), db.password());
    p.setProcessEnvironment(env);
    p.start(PgDumpProgram, args);
    // pg_dump's own text (English, or whatever its locale speaks) is only the detail under ours.
    const auto failed = [&](const QString& ours, const QString& detail) {
        QFile::remove(target);
        const QString d = detail.trimmed();
        return fail(error, d.isEmpty() ? ours : ours + QStringLiteral("\n\n详细信息：") + d.left(2000));
    };
    if (!p.waitForStarted())
        return failed(QStringLiteral("无法启动备份程序 pg_dump（PostgreSQL 的客户端程序没有安装？）"), p.errorString());
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString why = QString::fromLocal8Bit(p.readAllStandardError());
        return failed(
            QStringLiteral(
                "备份程序 pg_dump 没有完成备份（数据库服务器无法连接，或者登录用户没有读取全部数据的权限）。"),
            !why.trimmed().isEmpty()                 ? why
            : p.exitStatus() == QProcess::NormalExit ? QStringLiteral("退出码 %1").arg(p.exitCode())
                                                     : QStringLiteral("程序异常结束"));
    }
    return true;
}

// The copy itself, written straight into `file`; a failed copy removes it.
bool writeCopy(TADOConnection& conn, const QString& file, QString* error) {
    if (conn.engine() == DbEngine::Postgres) return dumpPostgres(conn, file, error);
    try {
        // The file name is a bound value: no text of it reaches the statement.
        conn.Execute(QStringLiteral("VACUUM INTO :文件"), {{QStringLiteral("文件"), file}});
    } catch (const DbError& e) {
        QFile::remove(file);
        return fail(error, e.message());
    }
    return true;
}

// Room a restore needs on the disk beyond the size of the backup.
constexpr qint64 kSpareBytes = 16 << 20;

// A connection of its own to a SQLite file, removed with this object.
class FileConnection {
public:
    // Read-only and immutable: SQLite neither locks nor writes the file, makes no -wal or -shm
    // beside it (a backup in WAL mode included) and reads only the main file.
    static QString readOnlyUri(const QString& path) {
        return QStringLiteral("file:") +
               QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")) +
               QStringLiteral("?mode=ro&immutable=1");
    }
    FileConnection(const QString& path, bool readOnly)
        : name_(QStringLiteral("restore-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(readOnly ? readOnlyUri(path) : path);
        if (readOnly) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        if (!db.open()) error_ = db.lastError().text();
    }
    ~FileConnection() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    FileConnection(const FileConnection&) = delete;
    FileConnection& operator=(const FileConnection&) = delete;

    bool isOpen() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    // The rows of `sql`, each a list of its values; false with the driver's text in error().
    bool rows(const QString& sql, QList<QVariantList>* out) {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            error_ = q.lastError().text();
            return false;
        }
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i) row << q.value(i);
            *out << row;
        }
        return true;
    }
    QVariant value(const QString& sql) {
        QList<QVariantList> r;
        return rows(sql, &r) && !r.isEmpty() && !r.first().isEmpty() ? r.first().first() : QVariant();
    }

private:
    QString name_;
    QString error_;
};

// The words and marks of an SQL text: a quoted name becomes one mark ("), a string literal
// another ('), a number 0, a word its upper case, anything else its own character.
QStringList sqlTokens(const QString& sql) {
    QStringList out;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'"' || c == u'\'') {
            qsizetype j = i + 1;
            for (; j < sql.size(); ++j) {
                if (sql[j] != c) continue;
                if (j + 1 < sql.size() && sql[j + 1] == c) {
                    ++j;  // a doubled quote inside
                    continue;
                }
                break;
            }
            out << QString(c);
            i = j + 1;
        } else if (c.isDigit()) {
            while (i < sql.size() && (sql[i].isDigit() || sql[i] == u'.')) ++i;
            out << QStringLiteral("0");
        } else if (c.unicode() < 128 && (c.isLetter() || c == u'_')) {
            const qsizetype from = i;
            while (i < sql.size() && sql[i].unicode() < 128 && (sql[i].isLetterOrNumber() || sql[i] == u'_')) ++i;
            out << sql.mid(from, i - from).toUpper();
        } else {
            out << QString(c);
            ++i;
        }
    }
    return out;
}

// A table as SQLite describes it (its PRAGMAs): what a backup's tables are compared by.
struct ColumnShape {
    QString name;
    QString type;  // as declared, upper case, without spaces
    bool notNull = false;
    QVariant defaultValue;  // the default as written; null for none
    int key = 0;            // its place in the primary key; 0 when not part of it
};
struct IndexShape {
    QString name;
    bool unique = false;
    QString origin;       // c: CREATE INDEX, u: a UNIQUE constraint, pk: the primary key
    QStringList columns;  // each as "name", with " DESC" and " COLLATE x" when not the plain ones
    QStringList where;    // the words of a partial index's condition
};
struct TableShape {
    bool autoIncrement = false;
    QList<ColumnShape> columns;
    QList<IndexShape> indexes;

    const ColumnShape* column(const QString& name) const {
        for (const ColumnShape& c : columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
        return nullptr;
    }
    const IndexShape* index(const QString& name) const {
        for (const IndexShape& i : indexes)
            if (i.name.compare(name, Qt::CaseInsensitive) == 0) return &i;
        return nullptr;
    }
};

QString quotedName(QString name) { return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// The shape of `table` in `db`, whose CREATE statement is `sql`; false with the driver's text in
// db.error().
bool readShape(FileConnection& db, const QString& table, const QString& sql, TableShape* out) {
    out->autoIncrement = sqlTokens(sql).contains(QStringLiteral("AUTOINCREMENT"));
    QList<QVariantList> rows;
    if (!db.rows(QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table)), &rows)) return false;
    for (const QVariantList& r : std::as_const(rows))
        out->columns << ColumnShape{r[1].toString(), r[2].toString().toUpper().remove(u' '), r[3].toInt() != 0,
                                    r[4].isNull() ? QVariant() : QVariant(r[4].toString()), r[5].toInt()};
    QList<QVariantList> list;
    if (!db.rows(QStringLiteral("PRAGMA index_list(%1)").arg(quotedName(table)), &list)) return false;
    for (const QVariantList& r : std::as_const(list)) {
        IndexShape ix{r[1].toString(), r[2].toInt() != 0, r[3].toString(), {}, {}};
        QList<QVariantList> keys;
        if (!db.rows(QStringLiteral("PRAGMA index_xinfo(%1)").arg(quotedName(ix.name)), &keys)) return false;
        for (const QVariantList& k : std::as_const(keys)) {
            if (k[5].toInt() == 0) continue;  // the row id SQLite keeps beside the key
            QString c = k[1].toInt() == -2 ? QStringLiteral("<表达式>") : k[2].toString();
            if (k[3].toInt() != 0) c += QStringLiteral(" DESC");
            if (k[4].toString().compare(QStringLiteral("BINARY"), Qt::CaseInsensitive) != 0)
                c += QStringLiteral(" COLLATE ") + k[4].toString();
            ix.columns << c;
        }
        if (r[4].toInt() != 0) {
            const QVariant text =
                db.value(QStringLiteral("select sql from sqlite_master where type = 'index' and "
                                        "name = %1")
                             .arg(u'\'' + QString(ix.name).replace(u'\'', QStringLiteral("''")) + u'\''));
            const QStringList words = sqlTokens(text.toString());
            const qsizetype at = words.lastIndexOf(QStringLiteral("WHERE"));
            ix.where = at < 0 ? QStringList{QStringLiteral("?")} : words.mid(at + 1);
        }
        out->indexes << ix;
    }
    return true;
}

// Our own schema, built from the schema description into a database in memory (as the schema
// step builds a new file): the one reference a backup is compared with.
struct OurSchema {
    QHash<QString, TableShape> tables;  // lower-case name -> shape
    QSet<QString> tokens;               // every word and mark its statements use
    QString error;                      // why it could not be built (never, but said when so)

    static const OurSchema& get() {
        static const OurSchema s = [] {
            OurSchema o;
            const SqlDialect& d = SqlDialect::forEngine(DbEngine::Sqlite);
            for (const QString& sql : Schema::statements(Schema::Database::Main, d))
                for (const QString& t : sqlTokens(sql)) o.tokens.insert(t);
            FileConnection db(QStringLiteral(":memory:"), false);
            QList<QVariantList> none;
            for (const QString& sql : Schema::createStatements(Schema::Database::Main, d))
                if (!db.rows(sql, &none)) o.error = db.error();
            QList<QVariantList> made;
            if (!db.rows(QStringLiteral("select name, sql from sqlite_master where type = 'table'"), &made))
                o.error = db.error();
            for (const QVariantList& t : std::as_const(made)) {
                TableShape shape;
                if (!readShape(db, t[0].toString(), t[1].toString(), &shape)) o.error = db.error();
                o.tables.insert(t[0].toString().toLower(), shape);
            }
            return o;
        }();
        return s;
    }
    bool plainDefinition(const QString& sql) const {
        for (const QString& t : sqlTokens(sql))
            if (!tokens.contains(t)) return false;
        return true;
    }
};

const QString kNotOurs = QStringLiteral("不是本系统的数据文件：");

QString refusal(const QString& why, const QString& detail = QString()) {
    return kNotOurs + why +
           (detail.trimmed().isEmpty() ? QString() : QStringLiteral("\n（") + detail.trimmed() + u'）');
}

// A name read from the file, fit to be shown: no line breaks or other controls, not too long.
QString shownName(const QString& name) {
    QString out;
    for (const QChar c : name) out += c.category() == QChar::Other_Control ? QChar(u'?') : c;
    return out.size() > 40 ? out.left(40) + QStringLiteral("…") : out;
}

// The schema objects of the file: only what our schema creates, tables with plain definitions.
// Fills `tables` and `indexes` with the file's own (name, statement).
QString checkSchemaObjects(FileConnection& db, QList<QPair<QString, QString>>* tables,
                           QList<QPair<QString, QString>>* indexes) {
    QList<QVariantList> objects;
    if (!db.rows(QStringLiteral("select type, name, tbl_name, sql from sqlite_master"), &objects))
        return refusal(QStringLiteral("无法读取其中的数据结构"), db.error());
    const OurSchema& ours = OurSchema::get();
    for (const QVariantList& o : std::as_const(objects)) {
        const QString type = o[0].toString(), name = o[1].toString(), table = o[2].toString();
        const QString sql = o[3].toString();
        const QString lower = name.toLower();
        if (type == u"trigger") return refusal(QStringLiteral("含有触发器“%1”").arg(shownName(name)));
        if (type == u"view") return refusal(QStringLiteral("含有视图“%1”").arg(shownName(name)));
        if (type == u"table") {
            if (lower == u"sqlite_sequence") continue;
            if (!ours.tables.contains(lower))
                return refusal(QStringLiteral("含有本系统没有的数据表“%1”").arg(shownName(name)));
            if (!ours.plainDefinition(sql))
                return refusal(QStringLiteral("数据表“%1”的定义含有本系统不用的内容").arg(name));
            tables->append({name, sql});
        } else if (type == u"index") {
            // An index SQLite makes for a key of a table has no statement of its own; it is
            // compared with the table.
            if (sql.isEmpty() && lower.startsWith(QStringLiteral("sqlite_autoindex_"))) continue;
            const auto our = ours.tables.constFind(table.toLower());
            if (our == ours.tables.constEnd() || !our->index(name))
                return refusal(QStringLiteral("含有本系统没有的索引“%1”").arg(shownName(name)));
            // Its definition is compared with ours first (which says what differs), its words after.
            indexes->append({name, sql});
        } else {
            return refusal(QStringLiteral("含有本系统没有的数据库对象“%1”").arg(shownName(name)));
        }
    }
    return {};
}

QString shownDefault(const QVariant& v) { return v.isNull() ? QStringLiteral("无") : shownName(v.toString()); }

QString shownIndex(const IndexShape& ix) {
    QString text = (ix.unique ? QStringLiteral("唯一索引（") : QStringLiteral("索引（")) +
                   shownName(ix.columns.join(QStringLiteral("，"))) + u'）';
    if (!ix.where.isEmpty()) text += QStringLiteral("，条件 ") + shownName(ix.where.join(u' '));
    return text;
}

// What differs between the file's table and ours; empty when the file's table is ours, or an
// older form of it that the schema step brings up to date (a column or an index it adds).
QString compareTable(const QString& table, const TableShape& file, const TableShape& ours) {
    const QString t = shownName(table);
    for (const ColumnShape& c : file.columns) {
        const ColumnShape* our = ours.column(c.name);
        const QString name = shownName(c.name);
        if (!our) return QStringLiteral("数据表“%1”含有本系统没有的列“%2”").arg(t, name);
        if (c.type.compare(our->type, Qt::CaseInsensitive) != 0)
            return QStringLiteral("数据表“%1”的列“%2”的类型是 %3，本系统是 %4")
                .arg(t, name, shownName(c.type), our->type);
        if (c.defaultValue != our->defaultValue)
            return QStringLiteral("数据表“%1”的列“%2”的默认值是 %3，本系统是 %4")
                .arg(t, name, shownDefault(c.defaultValue), shownDefault(our->defaultValue));
        if (c.notNull != our->notNull)
            return QStringLiteral("数据表“%1”的列“%2”%3空值，本系统%4")
                .arg(t, name, c.notNull ? QStringLiteral("不允许") : QStringLiteral("允许"),
                     our->notNull ? QStringLiteral("不允许") : QStringLiteral("允许"));
        if (c.key != our->key)
            return QStringLiteral("数据表“%1”的列“%2”%3主键，本系统%4")
                .arg(t, name, c.key ? QStringLiteral("是") : QStringLiteral("不是"),
                     our->key ? QStringLiteral("是") : QStringLiteral("不是"));
    }
    // The schema step adds a missing column, but not a key: that needs the table made anew.
    for (const ColumnShape& c : ours.columns)
        if (c.key && !file.column(c.name)) return QStringLiteral("数据表“%1”缺少列“%2”").arg(t, c.name);
    if (file.autoIncrement != ours.autoIncrement)
        return QStringLiteral("数据表“%1”的主键%2自动编号，本系统%3")
            .arg(t, file.autoIncrement ? QStringLiteral("是") : QStringLiteral("不是"),
                 ours.autoIncrement ? QStringLiteral("是") : QStringLiteral("不是"));
    for (const IndexShape& ix : file.indexes) {
        const IndexShape* our = ours.index(ix.name);
        if (!our) return QStringLiteral("含有本系统没有的索引“%1”").arg(shownName(ix.name));
        if (ix.unique != our->unique || ix.origin != our->origin || ix.columns != our->columns ||
            ix.where != our->where)
            return QStringLiteral("索引“%1”是%2，本系统是%3").arg(shownName(ix.name), shownIndex(ix), shownIndex(*our));
    }
    return {};
}

// Every table of the file compared with ours: column by column, index by index; then the
// indexes' statements in our words.
QString checkDefinitions(FileConnection& db, const QList<QPair<QString, QString>>& tables,
                         const QList<QPair<QString, QString>>& indexes) {
    const OurSchema& ours = OurSchema::get();
    if (!ours.error.isEmpty()) return refusal(QStringLiteral("无法建立本系统的数据结构"), ours.error);
    if (tables.isEmpty()) return refusal(QStringLiteral("不含本系统的数据表"));
    for (const auto& [name, sql] : tables) {
        TableShape shape;
        if (!readShape(db, name, sql, &shape))
            return refusal(QStringLiteral("无法读取数据表“%1”").arg(shownName(name)), db.error());
        if (const QString why = compareTable(name, shape, ours.tables.value(name.toLower())); !why.isEmpty())
            return refusal(why);
    }
    for (const auto& [name, sql] : indexes)
        if (!ours.plainDefinition(sql))
            return refusal(QStringLiteral("索引“%1”的定义含有本系统不用的内容").arg(shownName(name)));
    return {};
}

// What kind of thing lies at `path` when it is there but is not a plain file; empty otherwise.
QString notAFile(const QString& path) {
    std::error_code ec;
    const auto st = std::filesystem::status(QFile::encodeName(path).toStdString(), ec);
    switch (st.type()) {
        case std::filesystem::file_type::regular:
        case std::filesystem::file_type::not_found:
        case std::filesystem::file_type::none:
            return {};
        case std::filesystem::file_type::directory:
            return QStringLiteral("文件夹");
        case std::filesystem::file_type::fifo:
            return QStringLiteral("管道");
        case std::filesystem::file_type::block:
        case std::filesystem::file_type::character:
            return QStringLiteral("设备");
        case std::filesystem::file_type::socket:
            return QStringLiteral("套接字");
        default:
            return QStringLiteral("特殊文件");
    }
}

// Checks the SQLite file `path` where it lies, without writing to it or beside it: empty when
// it may replace the active database, else the reason in Chinese (the driver's text as detail).
QString checkBackupFile(const QString& path) {
    // Anything but a plain file is refused before it is opened (a pipe would block the reading).
    if (const QString kind = notAFile(path); !kind.isEmpty())
        return refusal(QStringLiteral("这是一个%1，不是数据文件").arg(kind));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return refusal(QStringLiteral("无法读取"), f.errorString());
    const qint64 size = f.size();
    const QByteArray header = f.read(100);
    f.close();
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return refusal(QStringLiteral("不是数据库文件"));
    // Opened immutable, SQLite reads the main file only: a WAL file beside it would lose its
    // transactions, a rollback journal would leave one half-undone.
    for (const char* suffix : {"-wal", "-journal"})
        if (QFileInfo(path + QLatin1String(suffix)).size() > 0)
            return refusal(QStringLiteral("旁边有未合并的日志文件") + QFileInfo(path).fileName() +
                           QLatin1String(suffix));
    FileConnection db(path, true);
    if (!db.isOpen()) return refusal(QStringLiteral("无法打开"), db.error());
    const QVariant pageSize = db.value(QStringLiteral("PRAGMA page_size"));
    const QVariant pages = db.value(QStringLiteral("PRAGMA page_count"));
    if (!pageSize.isValid() || !pages.isValid()) return refusal(QStringLiteral("无法读取"), db.error());
    // A file longer than the pages it declares (padding, a sparse tail) is not a copy we made.
    const qint64 used = pageSize.toLongLong() * pages.toLongLong();
    if (used != size)
        return refusal(QStringLiteral("文件大小（%1 字节）与其中的数据（%2 字节）不符").arg(size).arg(used));
    QList<QPair<QString, QString>> tables, indexes;
    QString reason = checkSchemaObjects(db, &tables, &indexes);
    if (reason.isEmpty()) reason = checkDefinitions(db, tables, indexes);
    if (!reason.isEmpty()) return reason;
    QList<QVariantList> integrity;
    if (!db.rows(QStringLiteral("PRAGMA integrity_check(1)"), &integrity))
        return refusal(QStringLiteral("数据文件已损坏"), db.error());
    if (integrity.isEmpty() || integrity.first().value(0).toString() != u"ok")
        return refusal(QStringLiteral("数据文件已损坏"),
                       integrity.isEmpty() ? QString() : integrity.first().value(0).toString());
    return {};
}

// Prepares the copy beside the active file: out of WAL mode (so nothing but the file itself is
// left), and with its schema mark cleared, so the start-up's schema step looks at it whole.
QString prepareCopy(const QString& copy) {
    QString error;
    {
        FileConnection db(copy, false);
        QList<QVariantList> r;
        if (!db.isOpen() || !db.rows(QStringLiteral("PRAGMA journal_mode = DELETE"), &r) ||
            !db.rows(QStringLiteral("PRAGMA user_version = 0"), &r))
            error = db.error();
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (QFileInfo::exists(copy + QLatin1String(suffix)) && error.isEmpty())
            error = QStringLiteral("日志文件未能合并");
    return error;
}

void removeWithJournals(const QString& file) {
    QFile::remove(file);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(file + QLatin1String(suffix));
}

bool renameOver(const QString& from, const QString& to, QString* error) {
    std::error_code ec;
    // rename() replaces the target in one step: never a half-written file under its name.
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (!ec) return true;
    QFile::remove(from);
    return fail(error, QString::fromLocal8Bit(ec.message().c_str()));
}

// Writes a copy of the database to a free name beside `target` and renames it to `target` once
// it is complete; with `replace` false an existing `target` is never replaced.
bool copyThenRename(TADOConnection& conn, const QString& target, bool replace, QString* error) {
    const QFileInfo fi(target);
    const QString part = freeTarget(fi.absolutePath(), fi.fileName() + QStringLiteral(".part"));
    if (!writeCopy(conn, part, error)) return false;
    if (replace) return renameOver(part, target, error);
    // QFile::rename refuses a target that exists meanwhile.
    if (QFile::rename(part, target)) return true;
    QFile::remove(part);
    return fail(error, target + QStringLiteral(" 已经存在"));
}

}  // namespace

QString checkBackup(const QString& file) { return checkBackupFile(file); }

bool restoreFrom(TADOConnection& conn, const QString& file, QString* error) {
    if (conn.engine() != DbEngine::Sqlite || conn.fileName().isEmpty())
        return fail(error, QStringLiteral("网络版不能从数据文件恢复"));
    const QString active = conn.fileName();
    if (!QFileInfo::exists(file) && notAFile(file).isEmpty()) return fail(error, file + QStringLiteral(" 不存在"));
    if (QFileInfo(file).canonicalFilePath() == QFileInfo(active).canonicalFilePath())
        return fail(error, QStringLiteral("不能用正在使用的数据文件恢复"));
    // 1. The file where it lies: nothing is copied before it passes.
    if (const QString reason = checkBackupFile(file); !reason.isEmpty()) return fail(error, reason);
    const QString folder = QFileInfo(active).absolutePath();
    const qint64 size = QFileInfo(file).size();
    const QStorageInfo volume(folder);
    if (volume.isValid() && volume.bytesAvailable() < size + kSpareBytes)
        return fail(error, QStringLiteral("磁盘空间不足：恢复需要 %1 MB").arg((size + kSpareBytes) >> 20));
    // 2. A copy beside the active file, prepared and checked again.
    const QString temporary = freeTarget(folder, QFileInfo(active).fileName() + QStringLiteral(".restore"));
    if (!QFile::copy(file, temporary)) {
        removeWithJournals(temporary);
        return fail(error, QStringLiteral("无法复制 ") + file);
    }
    QString reason = prepareCopy(temporary);
    if (reason.isEmpty()) reason = checkBackupFile(temporary);
    if (!reason.isEmpty()) {
        removeWithJournals(temporary);
        return fail(error, reason);
    }
    // 3. Swapped in whole.
    conn.Close();
    const bool swapped = renameOver(temporary, active, error);
    // The journal files of the replaced database do not belong to the new one.
    if (swapped)
        for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(active + QLatin1String(suffix));
    try {
        conn.OpenSqlite(active);
    } catch (const DbError& e) {
        return fail(error, e.message());
    }
    return swapped;
}

bool dumpOver(TADOConnection& conn, const QString& target, QString* error) {
    if (!conn.Connected()) return fail(error, QStringLiteral("数据库未连接"));
    return copyThenRename(conn, target, true, error);
}

QString automaticName(const QDateTime& at) {
    return QStringLiteral("餐饮") + at.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")) + QStringLiteral(".mdb");
}

QString freeTarget(const QString& folder, const QString& name) {
    const QString base = folder + u'/';
    if (!QFileInfo::exists(base + name)) return base + name;
    const QFileInfo fi(name);
    const QString stem = fi.completeBaseName();
    const QString ext = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = base + stem + QStringLiteral(" (%1)").arg(n) + ext;
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

bool copyTo(TADOConnection& conn, const QString& target, QString* error) {
    if (!conn.Connected()) return fail(error, QStringLiteral("数据库未连接"));
    if (QFileInfo::exists(target)) return fail(error, target + QStringLiteral(" 已经存在"));
    return copyThenRename(conn, target, false, error);
}

}  // namespace DatabaseBackup
