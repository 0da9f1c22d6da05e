#pragma once
// One sales statement read whole, through the program's query code and plainly: the program's
// side opens it into a dataset (statement, range, dataset read) and reads every field of every
// row; the plain side prepares it with QSqlQuery, binds its values and reads every value.
#include "SalesQueries.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cstdint>

// The rows read.
inline int64_t ReadThroughProgram(TADOConnection& db, const SalesQueries::Statement& s) {
    TADOQuery q;
    SalesQueries::open(q, db, s);
    int64_t n = 0;
    for (q.First(); !q.Eof(); q.Next())
        for (int c = 0; c < q.FieldCount(); ++c) n += q.Fields(c).Value().isValid();
    benchmark::DoNotOptimize(n);
    return q.RecordCount();
}

inline void ReadPlainly(TADOConnection& db, const SalesQueries::Statement& s) {
    const ParsedSql parsed = parseNamedParameters(s.sql);
    QSqlQuery q(db.database());
    q.setForwardOnly(true);
    q.prepare(parsed.sql);
    for (int i = 0; i < parsed.names.size(); ++i)
        q.bindValue(i, db.dialect().bindValue(s.params.value(parsed.names[i])));
    q.exec();
    int64_t n = 0;
    const int cols = q.record().count();
    while (q.next())
        for (int c = 0; c < cols; ++c) n += q.value(c).isValid();
    benchmark::DoNotOptimize(n);
}
