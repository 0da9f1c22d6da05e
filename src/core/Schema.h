#pragma once
// The tables of the three databases, built from the descriptions in data/schema (compiled in
// as resources) through the connection's SQL dialect, with their shipped rows.
#include "Dataset.h"

class SqlDialect;

#include <QHash>
#include <QString>
#include <QStringList>

namespace Schema {

enum class Database { Main, Local /* bendi.mdb */, Patch /* buding.mdb */ };

// The key of the server lock under which the schema is built and patches are applied.
inline const QString SchemaLockKey = QStringLiteral("tavora-schema");

// Creates every missing table and index of `which` on the connection (and the columns an
// existing table lacks), and the shipped rows of the tables it created, in one transaction.
// Idempotent: a database created twice is unchanged. Workstations running it at once on one
// server wait for each other. Throws DbError.
void ensure(TADOConnection& conn, Database which);

// The table names of `which`, in the order of its description.
QStringList tables(Database which);

// Every statement the schema step may issue on a database of `which` through `dialect`: each
// table's CREATE TABLE, each column as ADD COLUMN would write it, each CREATE INDEX.
QStringList statements(Database which, const SqlDialect& dialect);

// What a new database of `which` is made of through `dialect`: each table's CREATE TABLE and
// each CREATE INDEX, in order (no rows).
QStringList createStatements(Database which, const SqlDialect& dialect);

// The settings behind the shipped accounts (sz.ini, value name 类型; missing or "default"
// gives the built-in default): the initial operator's name and password, and the initial
// manager password, which the login also writes over a null one.
QString initialOperatorName();      // 初始操作员, "admin"
QString initialOperatorPassword();  // 初始密码, "admin"
QString initialManagerPassword();   // 初始管理密码, "540618"

}  // namespace Schema
