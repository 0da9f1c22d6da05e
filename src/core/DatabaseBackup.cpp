#include "DatabaseBackup.h"

#include "Dataset.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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
    if (!p.waitForStarted()) return fail(error, p.errorString());
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString why = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        QFile::remove(target);
        return fail(error, why.isEmpty() ? p.errorString() : why);
    }
    return true;
}

// Checks a copied backup, opened read-only on its own connection: empty when it may replace the
// active database, else the reason.
QString checkBackupFile(const QString& path) {
    const QString name = QStringLiteral("restore-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString reason;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            reason = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next()) {
                reason = q.lastError().text();
            } else if (q.value(0).toString() != QStringLiteral("ok")) {
                reason = QStringLiteral("数据文件已损坏：") + q.value(0).toString();
            } else {
                const QStringList core{QStringLiteral("版本号"), QStringLiteral("服务项目"), QStringLiteral("消费主表"),
                                       QStringLiteral("手牌表")};
                QSqlQuery t(db);
                t.prepare(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"));
                for (const QString& table : core) {
                    t.bindValue(0, table);
                    if (!t.exec() || !t.next() || t.value(0).toInt() != 1) {
                        reason = QStringLiteral("不是本系统的数据文件：缺少数据表") + table;
                        break;
                    }
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!reason.isEmpty() && reason.trimmed().isEmpty()) reason = QStringLiteral("不是数据文件");
    return reason;
}

}  // namespace

bool restoreFrom(TADOConnection& conn, const QString& file, QString* error) {
    if (conn.engine() != DbEngine::Sqlite || conn.fileName().isEmpty())
        return fail(error, QStringLiteral("网络版不能从数据文件恢复"));
    const QString active = conn.fileName();
    if (!QFileInfo(file).isFile()) return fail(error, file + QStringLiteral(" 不存在"));
    if (QFileInfo(file).canonicalFilePath() == QFileInfo(active).canonicalFilePath())
        return fail(error, QStringLiteral("不能用正在使用的数据文件恢复"));
    const QString temporary =
        freeTarget(QFileInfo(active).absolutePath(), QFileInfo(active).fileName() + QStringLiteral(".restore"));
    if (!QFile::copy(file, temporary)) {
        QFile::remove(temporary);
        return fail(error, QStringLiteral("无法复制 ") + file);
    }
    const QString reason = checkBackupFile(temporary);
    if (!reason.isEmpty()) {
        QFile::remove(temporary);
        return fail(error, reason);
    }
    conn.Close();
    std::error_code ec;
    // rename() replaces the active file in one step: never a half-written database.
    std::filesystem::rename(QFile::encodeName(temporary).toStdString(), QFile::encodeName(active).toStdString(), ec);
    if (ec) QFile::remove(temporary);
    // The journal files of the replaced database do not belong to the new one.
    if (!ec)
        for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(active + QLatin1String(suffix));
    try {
        conn.OpenSqlite(active);
    } catch (const DbError& e) {
        return fail(error, e.message());
    }
    if (ec) return fail(error, QString::fromLocal8Bit(ec.message().c_str()));
    return true;
}

bool dumpOver(TADOConnection& conn, const QString& target, QString* error) {
    const QFileInfo fi(target);
    const QString part = freeTarget(fi.absolutePath(), fi.fileName() + QStringLiteral(".part"));
    if (!copyTo(conn, part, error)) return false;
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        QFile::remove(part);
        return fail(error, QString::fromLocal8Bit(ec.message().c_str()));
    }
    return true;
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
    if (conn.engine() == DbEngine::Postgres) return dumpPostgres(conn, target, error);
    try {
        // The file name is a bound value: no text of it reaches the statement.
        conn.Execute(QStringLiteral("VACUUM INTO :文件"), {{QStringLiteral("文件"), target}});
    } catch (const DbError& e) {
        QFile::remove(target);
        return fail(error, e.message());
    }
    return true;
}

}  // namespace DatabaseBackup
