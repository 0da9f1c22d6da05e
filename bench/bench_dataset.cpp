// Reading 100,000 rows through the dataset layer against the same query read with plain
// QSqlQuery. Both read every column of every row.
#include "Dataset.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Two benchmarks run one SELECT over a single SQLite table that is filled once and shared. Each
// pass makes a new query object, opens it and counts the valid values, which forces every field to
// be fetched. Both report rows as items, so their rates compare directly.
constexpr int kRows = 100000;
const QString kSql = QStringLiteral("select id, 项目名称, 单价, 数量, 消费时间 from 消费详细 where 数量 >= :最少");

struct Fixture {
    QTemporaryDir dir;
    TADOConnection conn{QStringLiteral("bench")};
    Fixture() {
        conn.OpenSqlite(dir.filePath(QStringLiteral("bench.db")));
        conn.Execute(
            QStringLiteral("create table 消费详细 (id integer primary key, 项目名称 text, 单价 numeric(19,4), "
                           "数量 numeric(19,4), 消费时间 text)"));
        // Without one transaction around the loop, each of the inserts would be a commit of its
        // own.
        conn.BeginTrans();
        QSqlQuery q(conn.database());
        q.prepare(QStringLiteral("insert into 消费详细 (项目名称, 单价, 数量, 消费时间) values (?, ?, ?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            q.bindValue(0, QStringLiteral("宫保鸡丁%1").arg(i % 500));
            q.bindValue(1, 12.5 + (i % 100) * 0.25);
            // Quantities run from 1 to 3, so the bound minimum of 0 filters nothing out and all
            // kRows rows come back.
            q.bindValue(2, 1 + i % 3);
            q.bindValue(3, QStringLiteral("2026-12-17 12:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')));
            q.exec();
        }
        conn.CommitTrans();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_DatasetLayer(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        TADOQuery q(&f.conn);
        q.setSQL(kSql);
        q.ParamByName(QStringLiteral("最少")) = 0;
        q.Open();
        int64_t n = 0;
        for (q.First(); !q.Eof(); q.Next())
            for (int c = 0; c < q.FieldCount(); ++c) n += q.Fields(c).Value().isValid();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PlainQSqlQuery(benchmark::State& state) {
    Fixture& f = fixture();
    // Parsed once, outside the timing; the statement has one named parameter, which becomes
    // position 0 below.
    const QString sql = parseNamedParameters(kSql).sql;
    for (auto _ : state) {
        QSqlQuery q(f.conn.database());
        // Forward only lets the driver skip caching rows for moving back.
        q.setForwardOnly(true);
        q.prepare(sql);
        q.bindValue(0, 0);
        q.exec();
        int64_t n = 0;
        // Must equal the number of columns selected in kSql; a column added there would go unread
        // here.
        const int cols = 5;
        while (q.next())
            for (int c = 0; c < cols; ++c) n += q.value(c).isValid();
        benchmark::DoNotOptimize(n);
    }
    // Passes times rows, so the reported rate is rows per second.
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(BM_DatasetLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQSqlQuery)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
