#pragma once
// A consistent copy of the database a connection has open: SQLite writes the copy itself
// (VACUUM INTO, safe while the program keeps the file open); PostgreSQL through pg_dump.
#include <QDateTime>
#include <QString>

class TADOConnection;

namespace DatabaseBackup {

// Copies the database open on `conn` to the file `target`, which must not exist yet. The copy
// is written under a free name beside `target` and renamed to it only once complete, so a
// backup that fails or is killed halfway leaves nothing under the name. False on failure, with
// the reason in *error.
bool copyTo(TADOConnection& conn, const QString& target, QString* error = nullptr);

// Checks a backup file where it lies, read-only, writing nothing to it or beside it; empty when
// it may replace the active database, else why not, in Chinese ("不是本系统的数据文件：…", the
// driver's text only as detail). The checks, cheapest first:
// - a plain file (not a folder, pipe or device), a SQLite file (its header), whose size is
//   exactly the pages it declares;
// - only schema objects our schema creates: no trigger, no view, no table or index of another
//   name, and table and index definitions in the words our schema's statements use (no CHECK,
//   ON CONFLICT, generated column, function call, ...);
// - every table defined as our schema description defines it (compared with a database built
//   from it in memory): each column's declared type, default, NOT NULL and key, the key's
//   automatic numbering, each index's columns, order, uniqueness and condition. What the
//   start-up's schema step adds to an older file (a table, a column other than the key, an
//   index) may be missing; a file with none of our tables is refused;
// - SQLite's integrity check.
QString checkBackup(const QString& file);

// Replaces the SQLite database open on `conn` by the backup `file`, whole or not at all: the
// file is checked where it lies (checkBackup) and there must be room for it; then it is copied
// beside the active file, taken out of WAL mode with its schema mark cleared (so the start-up's
// schema step looks at it), checked again, and renamed over the active file after the
// connection is closed. No -wal or -shm file is left. The connection is open on the active
// file afterwards, in either case. False with the reason in *error; the database is then as it
// was.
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
