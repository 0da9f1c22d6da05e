// "查询" of the income and expense list without conditions over a year of ledger rows (100,000
// rows of 消费主表, bills and manual rows): the query, the grid's model and both footer sums,
// against the same statement through plain QSqlQuery reading every value and summing in Currency.
#include "BenchMain.h"
#include "Currency.h"
#include "Dataset.h"
#include "Ledger.h"
#include "ProgramFolder.h"
#include "Udm.h"
#include "Ufeiyong_chaxun.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Sets both the rows written and the items counted per iteration, so the two benchmarks report
// comparable rates.
constexpr int kRows = 100000;

// Holds the filled database and one shown window for both benchmarks. The folder override and DM
// are set before DataModuleCreate, and the window is made after the commit, so it opens on
// complete data. dir stands before dm, so it is destroyed after it and the folder outlives the
// connection.
struct LedgerDb {
    QTemporaryDir dir;
    TDM dm;
    Tfeiyong_chaxun* window = nullptr;
    LedgerDb() {
        ProgramFolder::setOverride(dir.path());
        DM = &dm;
        dm.DataModuleCreate();
        TADOConnection& db = dm.ADOConnection1;
        // One transaction for the 100,000 inserts; without it each insert would be committed on
        // its own.
        db.BeginTrans();
        QSqlQuery q(db.database());
        q.prepare(
            "insert into 消费主表 (流水号, 类型, 类型2, 录入类型, 现金收取, 信用卡收取, 结帐日期, 备注, 交款完毕) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, 1)");
        const QDate first(2010, 1, 1);
        for (int i = 0; i < kRows; ++i) {
            const bool manual = i % 10 == 0;
            // Spreads the rows evenly over 2010: row 273 gives 99,645 / 100,000 = day 0, row 274
            // gives day 1, and the last row gives day 364, December 31.
            const QDate day = first.addDays(i * 365 / kRows);
            // A day has at most 274 consecutive rows, so i % 10000 does not repeat within it: row
            // 274 becomes 20100102274. Manual rows get a null number.
            q.bindValue(0, manual ? QVariant() : QVariant(day.toString("yyyyMMdd") + QString::number(i % 10000)));
            q.bindValue(1, manual ? QStringLiteral("房租") : QStringLiteral("堂食"));
            q.bindValue(2, manual ? QStringLiteral("仓库") : QString());
            q.bindValue(3, manual ? Ledger::Manual : QString());
            q.bindValue(4, manual ? -120.5 : 88.0 + i % 50);
            q.bindValue(5, i % 7 == 0 ? 30.25 : 0.0);
            q.bindValue(6, day.toString("yyyy-MM-dd") + QStringLiteral(" 12:30:00"));
            q.bindValue(7, manual ? QStringLiteral("月租") : QString());
            q.exec();
        }
        db.CommitTrans();
        window = new Tfeiyong_chaxun;
        window->FormShow();
    }
};

LedgerDb& ledgerDb() {
    static LedgerDb f;
    return f;
}

void BM_IncomeExpenseQuery(benchmark::State& state) {
    LedgerDb& f = ledgerDb();
    for (auto _ : state) {
        // The click and both footer texts are timed together, so the sums count towards the
        // window's cost.
        f.window->Button1Click();
        benchmark::DoNotOptimize(f.window->DBGridEh1->footerText(2));
        benchmark::DoNotOptimize(f.window->DBGridEh1->footerText(3));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_IncomeExpenseQueryPlain(benchmark::State& state) {
    LedgerDb& f = ledgerDb();
    QVariantHash params;
    const QString sql =
        parseNamedParameters(Ledger::listSql(f.dm.ADOConnection1.dialect(), Ledger::Conditions{}, params)).sql;
    for (auto _ : state) {
        QSqlQuery q(f.dm.ADOConnection1.database());
        // Forward-only keeps the driver from caching rows that the vector below already holds.
        q.setForwardOnly(true);
        q.prepare(sql);
        q.exec();
        std::vector<QVariant> rows;
        Currency cash, card;
        while (q.next()) {
            for (int c = 0; c < 8; ++c) rows.push_back(q.value(c));
            cash += Currency::fromVariant(q.value(1));
            card += Currency::fromVariant(q.value(2));
        }
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(cash);
        benchmark::DoNotOptimize(card);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(BM_IncomeExpenseQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncomeExpenseQueryPlain)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
