#pragma once
// A consistent copy of the database a connection has open: SQLite writes the copy itself
// (VACUUM INTO, safe while the program keeps the file open); PostgreSQL through pg_dump.
#include <QDateTime>
#include <QString>

class TADOConnection;

namespace DatabaseBackup {

// Copies the database open on `conn` to the file `target`, which must not exist yet.
// False on failure, with the reason in *error.
bool copyTo(TADOConnection& conn, const QString& target, QString* error = nullptr);

// Replaces the SQLite database open on `conn` by the backup `file`, whole or not at all: the
// backup is copied beside the active file and checked there (a SQLite file that passes its
// integrity check and holds the core tables) before the connection is closed and the copy
// renamed over the active file. The connection is open on the active file afterwards, in either
// case. False with the reason in *error; the database is then as it was.
bool restoreFrom(TADOConnection& conn, const QString& file, QString* error = nullptr);

// The network edition's backup: pg_dump into a free name beside `target`, renamed over
// `target` only once the dump is complete, so a failed dump leaves an existing file as it was.
bool dumpOver(TADOConnection& conn, const QString& target, QString* error = nullptr);

// The file name of an automatic backup: "餐饮" + "yyyy-MM-dd hh-mm-ss" + ".mdb".
QString automaticName(const QDateTime& at);

// `folder` + "/" + `name`; when that file exists, " (2)", " (3)", … before the extension.
QString freeTarget(const QString& folder, const QString& name);

// The pg_dump program; tests may point it elsewhere.
inline QString PgDumpProgram = QStringLiteral("pg_dump");

}  // namespace DatabaseBackup
