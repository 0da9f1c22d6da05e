// The sales queries and the shift hand-over sums over a year on SQLite (100,000 settled bills
// with 500,000 lines, items, technicians, card payments and ledger rows): each read through the
// program's query code (statement, range, dataset read) against the same statement read with
// plain QSqlQuery in the same run.
#include "Currency.h"
#include "Dialogs.h"
#include "ProgramFolder.h"
#include "SalesQueries.h"
#include "SalesReads.h"
#include "ShiftHandOver.h"
#include "Udm.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Spread over the 365 days of the year this gives 273 or 274 bills a day. The fill relies on fewer
// than 281, see the time of day there.
constexpr int kBills = 100000;
constexpr int kLinesPerBill = 5;
// A multiple of 50, which keeps the unit price of a line equal to the price of its item: both come
// from the number modulo 50.
constexpr int kItems = 200;
constexpr int kTechnicians = 20;
constexpr int kLedgerPerDay = 10;
const QDate kFirstDay(2026, 1, 1);
const QDate kLastDay(2026, 12, 31);

// Answers yes to questions and returns an empty pick, so no dialog can stop an unattended run.
class Quiet : public Dialogs::Handler {
public:
    bool ask(Dialogs::Kind, const QString&, const QString&) override { return true; }
    QString pick(Dialogs::Kind, const QString&, const QString&, const QString&) override { return {}; }
};

// Owns the temporary folder, the dialog handler and the data module, and fills the year once. The
// order of the members matters: dm comes last and is destroyed first, while the folder and the
// handler it may use still exist.
struct Year {
    QTemporaryDir dir;
    Quiet quiet;
    std::unique_ptr<TDM> dm;
    Year() {
        ProgramFolder::setOverride(dir.path());
        Dialogs::setHandler(&quiet);
        dm = std::make_unique<TDM>();
        DM = dm.get();
        // The benchmarks all read this database, so a failed start ends the run.
        if (!dm->DataModuleCreate()) std::abort();
        fill();
    }
    TADOConnection& db() { return dm->ADOConnection1; }

    void fill() {
        TADOConnection& c = db();
        // A single transaction for more than 600,000 inserts; committing each one would dominate
        // the set-up time.
        c.BeginTrans();
        QSqlQuery item(c.database());
        item.prepare(QStringLiteral("insert into 服务项目 (项目名称, 项目类别, 项目价格) values (?, ?, ?)"));
        for (int i = 0; i < kItems; ++i) {
            item.addBindValue(QStringLiteral("菜品%1").arg(i));
            item.addBindValue(QStringLiteral("类别%1").arg(i % 10));
            item.addBindValue(10 + i % 50);
            item.exec();
        }
        QSqlQuery bill(c.database());
        bill.prepare(
            QStringLiteral("insert into 消费主表 (流水号, 总流水号, 类型, 手牌号, 进店时间, 时间, 结帐日期, 消费金额, "
                           "优惠, 抹零, 应收, 实收, "
                           "收现金, 找零, 现金收取, 会员卡收取, 会员卡号, 代金卷收取, 信用卡收取, 交班完毕) values (?, "
                           "?, ?, ?, ?, ?, ?, ?, 0, "
                           "0, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery line(c.database());
        line.prepare(QStringLiteral(
            "insert into 消费详细 (流水号, 总流水号, 手牌号, 消费项目, 单价, 消费数量, 金额, 技师, 提成, 退菜, "
            "库存金额, 消费日期) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"));
        // Both end days count, hence the added one: 365.
        const int days = kFirstDay.daysTo(kLastDay) + 1;
        const QString format = QString::fromLatin1("yyyy-MM-dd hh:mm:ss");
        for (int i = 0; i < kBills; ++i) {
            // Maps the bill number evenly onto the days: bill 273 gives 99,645 / 100,000 = day 0,
            // bill 274 gives day 1.
            const int day = static_cast<int>(static_cast<qint64>(i) * days / kBills);
            // Position within the day: the subtracted term is the first bill of that day, day *
            // kBills / days rounded up. For day 1 this is 274, so bill 274 gets position 0.
            const int perDay = i - static_cast<int>((static_cast<qint64>(day) * kBills + days - 1) / days);
            const QDate date = kFirstDay.addDays(day);
            // A bill every three minutes from 10:00. Position 273 falls at 23:39; from position
            // 280 on, QTime would wrap past midnight and the bill would sort to the start of its
            // own day.
            const QDateTime at(date, QTime(10, 0).addSecs(perDay * 180));
            // Date and a four-digit count from 1, so bill 274 is 202601020001. The lines carry the
            // same number.
            const QString billNo =
                date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("%1").arg(perDay + 1, 4, 10, QChar(u'0'));
            const int amount = 50 + i % 400;
            const bool byCard = i % 7 == 0;
            // The binds follow the question marks, not the columns: discount, rounding and change
            // are literal zeros in the statement and are skipped here.
            bill.addBindValue(billNo);
            bill.addBindValue(i + 1);
            bill.addBindValue(i % 20 == 0 ? QStringLiteral("外卖结账") : QStringLiteral("堂食结账"));
            bill.addBindValue(QStringLiteral("A%1").arg(i % 40));
            bill.addBindValue(at.addSecs(-3600).toString(format));
            bill.addBindValue(at.toString(format));
            bill.addBindValue(date.toString(Qt::ISODate));
            bill.addBindValue(amount);
            bill.addBindValue(amount);
            bill.addBindValue(amount);
            bill.addBindValue(byCard ? 0 : amount);
            bill.addBindValue(byCard ? 0 : amount);
            // Every seventh bill is paid in full by member card and has no cash; the others are
            // the reverse. The card numbers run from 8000 to 8099.
            bill.addBindValue(byCard ? amount : 0);
            bill.addBindValue(byCard ? QStringLiteral("8%1").arg(i % 100, 3, 10, QChar(u'0')) : QString());
            bill.addBindValue(0);
            bill.addBindValue(0);
            // Only the last day is left open for the hand-over: 273 bills here and ten ledger rows
            // below.
            bill.addBindValue(date == kLastDay ? QStringLiteral("否") : QStringLiteral("是"));
            bill.exec();
            for (int k = 0; k < kLinesPerBill; ++k) {
                // Number of the line over the whole year. Items, prices, quantities and
                // technicians all cycle from it, so the data is the same on each run.
                const int n = i * kLinesPerBill + k;
                line.addBindValue(billNo);
                line.addBindValue(i + 1);
                line.addBindValue(QStringLiteral("A%1").arg(i % 40));
                line.addBindValue(QStringLiteral("菜品%1").arg(n % kItems));
                line.addBindValue(10 + n % 50);
                line.addBindValue(1 + n % 3);
                line.addBindValue((10 + n % 50) * (1 + n % 3));
                line.addBindValue(QStringLiteral("技师%1").arg(n % kTechnicians));
                // Every fourth line earns a commission. As 20 technicians are a multiple of 4,
                // these lines fall to the same five of them: 0, 4, 8, 12 and 16.
                line.addBindValue(n % 4 == 0 ? 5 : 0);
                // One line in fifty is a returned dish, 10,000 in all.
                line.addBindValue(n % 50 == 0 ? QStringLiteral("退菜") : QStringLiteral("否"));
                line.addBindValue(at.toString(format));
                line.exec();
            }
        }
        // Ledger rows: purchases, manual income and card top-ups, no time and no bill number.
        QSqlQuery ledger(c.database());
        ledger.prepare(QStringLiteral("insert into 消费主表 (类型, 结帐日期, 现金收取, 交班完毕) values (?, ?, ?, ?)"));
        for (int d = 0; d < days; ++d)
            for (int k = 0; k < kLedgerPerDay; ++k) {
                const QDate date = kFirstDay.addDays(d);
                // Odd rows are purchases with a negative amount, even ones top-ups: five of each a
                // day, 3,650 rows over the year.
                ledger.addBindValue(k % 2 ? QStringLiteral("采购进货") : QStringLiteral("会员卡续费"));
                ledger.addBindValue(date.toString(Qt::ISODate));
                ledger.addBindValue(k % 2 ? -120.5 : 200);
                ledger.addBindValue(date == kLastDay ? QStringLiteral("否") : QStringLiteral("是"));
                ledger.exec();
            }
        // The latest hand-over is on the evening before the last day, which matches the rows left
        // open above.
        c.Execute(QStringLiteral(
            "insert into 交班管理 (交班时间, 交接金额, 交接员工, 交班日期) values ('2026-12-30 22:00:00', "
            "500, '张三', '2026-12-30')"));
        c.CommitTrans();
        // Collects statistics for SQLite's query planner. It runs after the fill, so they describe
        // the full tables, and both sides of each comparison profit alike.
        c.Execute(QStringLiteral("analyze"));
    }
};

Year& year() {
    static Year y;
    return y;
}

// Takes the finished statement, so building it is not timed. The row count of the last pass is
// reported, which shows whether the range found its data.
void programRead(benchmark::State& state, const SalesQueries::Statement& s) {
    Year& y = year();
    int64_t rows = 0;
    for (auto _ : state) rows = ReadThroughProgram(y.db(), s);
    state.counters["rows"] = static_cast<double>(rows);
}

void plainRead(benchmark::State& state, const SalesQueries::Statement& s) {
    Year& y = year();
    for (auto _ : state) ReadPlainly(y.db(), s);
}

using Maker = SalesQueries::Statement (*)();

SalesQueries::Statement yearsBills() { return SalesQueries::bills(SalesQueries::Range::days(kFirstDay, kLastDay)); }
// One month instead of the year: June covers 8,220 of the filled bills, that is 41,100 lines.
SalesQueries::Statement monthsLines() {
    return SalesQueries::itemLines(SalesQueries::Range::days(QDate(2026, 6, 1), QDate(2026, 6, 30)));
}
// The statement depends on the SQL dialect, so it asks the open connection for it and builds the
// database if no benchmark has done so yet.
SalesQueries::Statement yearsItemSummary() {
    return SalesQueries::itemSummary(year().db().dialect(), SalesQueries::Range::days(kFirstDay, kLastDay));
}
SalesQueries::Statement yearsDailyTotals() {
    return SalesQueries::dailyTotals(year().db().dialect(), SalesQueries::Range::days(kFirstDay, kLastDay));
}
SalesQueries::Statement yearsCommissions() {
    return SalesQueries::commissionSummary(SalesQueries::Range::days(kFirstDay, kLastDay));
}

// The statement comes in as a function because registration happens before main, when there is no
// database or dialect yet. make() runs once, when the benchmark starts, ahead of the timed loop.
template <Maker make>
void BM_Program(benchmark::State& state) {
    programRead(state, make());
}
template <Maker make>
void BM_Plain(benchmark::State& state) {
    plainRead(state, make());
}

// One shift's hand-over sums: the program's rule against the same rows summed from QSqlQuery.
void BM_Program_ShiftSums(benchmark::State& state) {
    Year& y = year();
    for (auto _ : state) {
        const ShiftHandOver::Snapshot s = ShiftHandOver::Take(y.db());
        benchmark::DoNotOptimize(s.sums.cash);
        state.counters["rows"] = static_cast<double>(s.sums.ids.size());
    }
}

void BM_Plain_ShiftSums(benchmark::State& state) {
    Year& y = year();
    const QString sql = SalesQueries::shiftRows().sql;
    for (auto _ : state) {
        // Reads the latest hand-over too, so that the plain side is also charged for this lookup.
        QSqlQuery latest(y.db().database());
        latest.exec(QStringLiteral("select 交班时间, 交接金额 from 交班管理 order by 编号 desc limit 1"));
        latest.next();
        QSqlQuery q(y.db().database());
        q.setForwardOnly(true);
        q.exec(sql);
        Currency cash, card, voucher, credit, onAccount;
        QVector<qint64> ids;
        while (q.next()) {
            // The deposit counts as cash. For a 挂单 row it is taken off the amount on account
            // again, so it is not counted twice: 100 with a deposit of 30 gives 30 cash and 70 on
            // account. The fill writes no such type, so here only the test itself costs time.
            const Currency deposit = Currency::fromVariant(q.value(3));
            cash += Currency::fromVariant(q.value(2)) + deposit;
            card += Currency::fromVariant(q.value(4));
            voucher += Currency::fromVariant(q.value(5));
            credit += Currency::fromVariant(q.value(6));
            if (q.value(1).toString().contains(QStringLiteral("挂单")))
                onAccount += Currency::fromVariant(q.value(7)) - deposit;
            ids << q.value(0).toLongLong();
        }
        benchmark::DoNotOptimize(cash);
    }
}

// The year's bill list read with plain QSqlQuery and kept in memory, as a list shown in a grid
// must keep it: the cost of holding 100,000 rows of 25 columns, without the dataset layer.
void BM_PlainKept_Bills(benchmark::State& state) {
    Year& y = year();
    const SalesQueries::Statement s = yearsBills();
    // names lists the parameter behind each positional placeholder, in order, so the loop below
    // can bind by index.
    const ParsedSql parsed = parseNamedParameters(s.sql);
    for (auto _ : state) {
        QSqlQuery q(y.db().database());
        q.setForwardOnly(true);
        q.prepare(parsed.sql);
        for (int i = 0; i < parsed.names.size(); ++i)
            q.bindValue(i, y.db().dialect().bindValue(s.params.value(parsed.names[i])));
        q.exec();
        std::vector<QVariant> kept;
        // The column count is taken after exec, once the result is known.
        const int cols = q.record().count();
        while (q.next())
            for (int c = 0; c < cols; ++c) kept.push_back(q.value(c));
        benchmark::DoNotOptimize(kept.size());
    }
}

}  // namespace

// The names pair the variants: the part before the slash is the query, the part after it the way
// of reading, so a filter on the first part runs them side by side.
BENCHMARK(BM_Program<yearsBills>)->Name("BillList/program")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain<yearsBills>)->Name("BillList/plain")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainKept_Bills)->Name("BillList/plain-kept")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Program<monthsLines>)->Name("MonthItemLines/program")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain<monthsLines>)->Name("MonthItemLines/plain")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Program<yearsItemSummary>)->Name("ItemSummary/program")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain<yearsItemSummary>)->Name("ItemSummary/plain")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Program<yearsDailyTotals>)->Name("DailyTotals/program")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain<yearsDailyTotals>)->Name("DailyTotals/plain")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Program<yearsCommissions>)->Name("CommissionSummary/program")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain<yearsCommissions>)->Name("CommissionSummary/plain")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Program_ShiftSums)->Name("ShiftSums/program")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_ShiftSums)->Name("ShiftSums/plain")->Unit(benchmark::kMillisecond);

// There are no widgets here, so a QCoreApplication is enough. It must exist before the first
// benchmark opens the database, since Qt loads its SQL driver plugins through it.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
