// The year's reports as the data grows: the item summary, the daily totals and the bill list
// over a year of 10,000, 100,000, 300,000 and 1,000,000 bill lines (five lines a bill), on SQLite
// and on the test PostgreSQL server (TAVORA_PG_HOST, TAVORA_PG_PORT, TAVORA_PG_USER). Each read
// through the program's query code against the same statement prepared, bound and read with
// plain QSqlQuery. Before timing, the program's side runs each statement a few times, as a
// window used all day does: a statement the program keeps prepared would meet the server's
// plan for any values by then. The year is written by set-based statements (one per table).
// Names: <engine>/<lines>/<report>/<side>; run one engine and size at a time
// (--benchmark_filter='^Pg/300000/'): each makes its database anew.
#include "BenchMain.h"
#include "BenchServer.h"
#include "ProgramFolder.h"
#include "SalesReads.h"
#include "Udm.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

const QDate kFirstDay(2026, 1, 1);
const QDate kLastDay(2026, 12, 31);

struct Year {
    DbEngine engine;
    int lines;
    BenchDataModule program;
    bool warmed[3] = {};
    Year(DbEngine e, int l) : engine(e), lines(l), program(e) { fill(); }
    TADOConnection& db() { return program.db(); }

    // Numbers 0 … n-1 as rows of i.
    QString numbers(int n) const {
        return engine == DbEngine::Postgres
                   ? QStringLiteral("(select generate_series(0, %1) as i) n").arg(n - 1)
                   : QStringLiteral(
                         "(with recursive s(i) as (select 0 union all select i + 1 from s where i < %1) "
                         "select i from s) n")
                         .arg(n - 1);
    }
    void fill() {
        const bool pg = engine == DbEngine::Postgres;
        const int bills = lines / 5;
        TADOConnection& c = db();
        c.Execute(QStringLiteral("insert into 服务项目 (项目名称, 项目类别, 项目价格) select '菜品' || i, '类别' || "
                                 "(i % 10), 10 + i % 50 from ") +
                  numbers(200));
        // Bills spread evenly over the year's days, every three minutes from ten o'clock.
        const QString day = QStringLiteral("(i * 365 / %1)").arg(bills);
        const QString at = pg ? QStringLiteral(
                                    "timestamp '2026-01-01 10:00:00' + %1 * interval '1 day' + (i % 240) * interval "
                                    "'3 minutes'")
                                    .arg(day)
                              : QStringLiteral(
                                    "datetime('2026-01-01 10:00:00', '+' || %1 || ' days', '+' || ((i % 240) * 180) || "
                                    "' seconds')")
                                    .arg(day);
        const QString date = pg ? QStringLiteral("date_trunc('day', %1)").arg(at) : QStringLiteral("date(%1)").arg(at);
        const QString arrived =
            pg ? QStringLiteral("%1 - interval '1 hour'").arg(at) : QStringLiteral("datetime(%1, '-1 hours')").arg(at);
        const QString serial = pg ? QStringLiteral("'2026' || lpad(i::text, 8, '0')")
                                  : QStringLiteral("'2026' || substr('00000000' || i, -8)");
        c.Execute(
            QStringLiteral("insert into 消费主表 (流水号, 总流水号, 类型, 手牌号, 进店时间, 时间, 结帐日期, 消费金额, "
                           "应收, 实收, 收现金, 现金收取, 会员卡收取, 交班完毕) select %1, i + 1, case when i % "
                           "20 = 0 then '外卖结账' else '堂食结账' end, 'A' || (i % 40), %2, %3, %4, 50 + i % "
                           "400, 50 + i % 400, 50 + i % 400, 50 + i % 400, case when i % 7 = 0 then 0 else 50 "
                           "+ i % 400 end, case when i % 7 = 0 then 50 + i % 400 else 0 end, '是' from ")
                .arg(serial, arrived, at, date) +
            numbers(bills));
        c.Execute(QStringLiteral(
            "insert into 消费详细 (流水号, 总流水号, 手牌号, 消费项目, 单价, 消费数量, 金额, 技师, 提成, "
            "退菜, 库存金额, 消费日期) select m.流水号, m.总流水号, m.手牌号, '菜品' || ((m.总流水号 "
            "* 5 + k.k) % 200), 10 + k.k, 1 + k.k % 3, (10 + k.k) * (1 + k.k % 3), '技师' || "
            "(k.k * 7 % 20), 0, '否', 0, m.时间 from 消费主表 m cross join (select 0 as k union "
            "all select 1 union all select 2 union all select 3 union all select 4) k"));
        c.Execute(QStringLiteral("analyze"));
    }
};

std::unique_ptr<Year> current;

Year& year(DbEngine e, int lines) {
    if (!current || current->engine != e || current->lines != lines) {
        current.reset();
        current = std::make_unique<Year>(e, lines);
    }
    return *current;
}

const SalesQueries::Range kYear = SalesQueries::Range::days(kFirstDay, kLastDay);

SalesQueries::Statement report(int which, const SqlDialect& d) {
    switch (which) {
        case 0:
            return SalesQueries::itemSummary(d, kYear);
        case 1:
            return SalesQueries::dailyTotals(d, kYear);
        default:
            return SalesQueries::bills(kYear);
    }
}

void programSide(benchmark::State& state, DbEngine e, int lines, int which) {
    Year& y = year(e, lines);
    const SalesQueries::Statement s = report(which, y.db().dialect());
    int64_t rows = 0;
    // As a window used all day: past the runs after which a server may plan once for any values.
    if (!y.warmed[which])
        for (int i = 0; i < 6; ++i) rows = ReadThroughProgram(y.db(), s);
    y.warmed[which] = true;
    for (auto _ : state) rows = ReadThroughProgram(y.db(), s);
    state.counters["rows"] = static_cast<double>(rows);
}

void plainSide(benchmark::State& state, DbEngine e, int lines, int which) {
    Year& y = year(e, lines);
    const SalesQueries::Statement s = report(which, y.db().dialect());
    ReadPlainly(y.db(), s);
    for (auto _ : state) ReadPlainly(y.db(), s);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const char* reports[] = {"ItemSummary", "DailyTotals", "BillList"};
    for (DbEngine e : {DbEngine::Sqlite, DbEngine::Postgres}) {
        if (e == DbEngine::Postgres && !BenchHasServer()) continue;
        for (int lines : {10000, 100000, 300000, 1000000})
            for (int which = 0; which < 3; ++which) {
                const std::string name = std::string(e == DbEngine::Postgres ? "Pg/" : "Sqlite/") +
                                         std::to_string(lines) + '/' + reports[which];
                benchmark::RegisterBenchmark((name + "/program").c_str(), programSide, e, lines, which)
                    ->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark((name + "/plain").c_str(), plainSide, e, lines, which)
                    ->Unit(benchmark::kMillisecond);
            }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current.reset();
    return 0;
}
