#pragma once
// The program's databases for a benchmark on one engine: SQLite files in the program folder, or
// a fresh database on the test PostgreSQL server named by TAVORA_PG_HOST, TAVORA_PG_PORT and
// TAVORA_PG_USER (scripts/pg-test-server.sh), dropped again at the end.
#include "BenchMain.h"
#include "Dataset.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "TextScrambler.h"
#include "Udm.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdlib>
#include <memory>

inline QString BenchEnv(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

inline bool BenchHasServer() { return !BenchEnv("TAVORA_PG_HOST").isEmpty(); }

inline QString BenchServerUser() {
    return BenchEnv("TAVORA_PG_USER").isEmpty() ? QStringLiteral("postgres") : BenchEnv("TAVORA_PG_USER");
}

// A new database on the server, the program folder `folder` pointed at it (kf.ini); its name.
inline QString CreateServerDatabase(const QString& folder) {
    const QString name = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    TADOConnection admin(QStringLiteral("bench_admin"));
    admin.OpenPostgres(BenchEnv("TAVORA_PG_HOST"), BenchEnv("TAVORA_PG_PORT").toInt(), BenchServerUser(), QString(),
                       QStringLiteral("postgres"));
    admin.Execute(QStringLiteral("CREATE DATABASE \"") + name +
                  QStringLiteral("\" ENCODING 'UTF8' TEMPLATE template0"));
    IniFile kf(QDir(folder).filePath(QStringLiteral("kf.ini")));
    kf.writeString(QStringLiteral("运行模式"), QStringLiteral("值"), QStringLiteral("网络版"));
    kf.writeString(QStringLiteral("服务器"), QStringLiteral("值"),
                   BenchEnv("TAVORA_PG_HOST") + u':' + BenchEnv("TAVORA_PG_PORT"));
    kf.writeString(QStringLiteral("用户名"), QStringLiteral("值"), BenchServerUser());
    kf.writeString(QStringLiteral("密码"), QStringLiteral("值"), EncodeText(QString()));
    kf.writeString(QStringLiteral("数据库名"), QStringLiteral("值"), name);
    return name;
}

inline void DropServerDatabase(const QString& name) {
    if (name.isEmpty()) return;
    TADOConnection admin(QStringLiteral("bench_admin_drop"));
    admin.OpenPostgres(BenchEnv("TAVORA_PG_HOST"), BenchEnv("TAVORA_PG_PORT").toInt(), BenchServerUser(), QString(),
                       QStringLiteral("postgres"));
    admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"") + name + QStringLiteral("\" WITH (FORCE)"));
}

// The program's data module on one engine, in a program folder of its own (DM points at it);
// a server database made for it is dropped at the end.
struct BenchDataModule {
    QTemporaryDir dir;
    QuietDialogs quiet;
    QString pgName;
    std::unique_ptr<TDM> dm;
    explicit BenchDataModule(DbEngine e,
                             const QString& folderTemplate = QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"))
        : dir(folderTemplate) {
        ProgramFolder::setOverride(dir.path());
        Dialogs::setHandler(&quiet);
        if (e == DbEngine::Postgres) pgName = CreateServerDatabase(dir.path());
        dm = std::make_unique<TDM>();
        DM = dm.get();
        if (!dm->DataModuleCreate()) std::abort();
    }
    ~BenchDataModule() {
        dm.reset();
        DM = nullptr;
        DropServerDatabase(pgName);
    }
    TADOConnection& db() { return dm->ADOConnection1; }
};
