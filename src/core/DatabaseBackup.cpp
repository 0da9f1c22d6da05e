#include "DatabaseBackup.h"

#include "Dataset.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>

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

}  // namespace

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
