// The call history over 100,000 logged calls (1,000 a day for 100 days) on SQLite: the whole
// list as the history window opens it, and a part of a number with the date range ticked (the
// last seven days), each through the window's query against the same statement read by a plain
// QSqlQuery.
#include "BenchMain.h"
#include "Clock.h"
#include "ProgramFolder.h"
#include "Udm.h"
#include "Ulaidian_jilu.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Both sides of a pair get the same number part and date flag and read one shared table, filled
// before any timing starts. The window side passes them to OpenCallHistory. The other side builds
// its SQL text from them and copies every value into a vector. Each side reports its row count as
// "rows", so the two counts of a pair can be compared to see that they read the same amount.
constexpr int kDays = 100;
constexpr int kPerDay = 1000;
const QDate kToday(2026, 12, 17);
// Among the last seven days' numbers, which end in 00000 to 06999, this part occurs in 111: 00042,
// 00420 to 00429 and 04200 to 04299.
const QString kPart = QStringLiteral("0042");

struct Program {
    QTemporaryDir dir;
    QuietDialogs quiet;
    std::unique_ptr<TDM> dm;

    Program() {
        ProgramFolder::setOverride(dir.path());
        Dialogs::setHandler(&quiet);
        Clock::setFixed(QDateTime(kToday, QTime(12, 0)));
        dm = std::make_unique<TDM>();
        DM = dm.get();
        if (!dm->DataModuleCreate()) std::abort();
        QSqlDatabase d = db().database();
        // One transaction holds all the inserts; otherwise SQLite would commit each of the 100,000
        // rows by itself.
        d.transaction();
        QSqlQuery insert(d);
        insert.prepare(QStringLiteral(
            "insert into 来电历史记录表 (电话号码, 来电时间, 来电日期, 客户名称, 客户编号, 联系地址, 处理结果, 备注, "
            "录音文件) values (?, ?, ?, '王五', '空', '人民路1号', '直接关闭', '', '')"));
        // The oldest day, 2026-09-09, goes in first and kToday last, so rows are inserted in date
        // order.
        for (int day = kDays - 1; day >= 0; --day) {
            const QString date = kToday.addDays(-day).toString(QStringLiteral("yyyy-MM-dd"));
            for (int i = 0; i < kPerDay; ++i) {
                // The value stays below 100,000, so the remainder changes nothing and no number
                // repeats: day 3, call 42 gives 13900003042.
                insert.addBindValue(QStringLiteral("139%1").arg((day * kPerDay + i) % 100000, 8, 10, QChar('0')));
                insert.addBindValue(date + QStringLiteral(" 12:00:00"));
                insert.addBindValue(date + QStringLiteral(" 00:00:00"));
                insert.exec();
            }
        }
        d.commit();
    }
    TADOConnection& db() { return dm->ADOConnection1; }
};

// Built on the first call, which the benchmarks make ahead of their timed loops.
Program& program() {
    static Program p;
    return p;
}

std::optional<CallDays> lastWeek(bool dated) {
    if (!dated) return std::nullopt;
    return CallDays{kToday.addDays(-6), kToday};
}

void throughWindow(benchmark::State& state, const QString& part, bool dated) {
    Program& p = program();
    TADOQuery q;
    for (auto _ : state) {
        OpenCallHistory(q, p.db(), part, lastWeek(dated));
        benchmark::DoNotOptimize(q.RecordCount());
    }
    state.counters["rows"] = q.RecordCount();
}

// The statement the window runs, by hand.
void byHand(benchmark::State& state, const QString& part, bool dated) {
    Program& p = program();
    QString sql = QStringLiteral("select * from 来电历史记录表");
    if (!part.isEmpty()) sql += QStringLiteral(" where 电话号码 like ? escape '\\'");
    if (dated)
        sql += (part.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) +
               QStringLiteral("来电日期 >= ? and 来电日期 < ?");
    sql += QStringLiteral(" order by 编号 desc");
    // Kept across iterations: clear() leaves the capacity, so only the first pass pays for growing
    // it.
    std::vector<QVariant> cells;
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        cells.clear();
        QSqlQuery q(p.db().database());
        q.setForwardOnly(true);
        q.prepare(sql);
        // The placeholders are positional, so the part must be bound before the two dates.
        if (!part.isEmpty()) q.addBindValue(u'%' + part + u'%');
        if (dated) {
            // The bounds are text in the form the rows were stored in. The upper one is the day
            // after kToday and is excluded, which gives 11 to 17 December.
            q.addBindValue(kToday.addDays(-6).toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
            q.addBindValue(kToday.addDays(1).toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        }
        q.exec();
        const int columns = q.record().count();
        while (q.next()) {
            ++rows;
            for (int c = 0; c < columns; ++c) cells.push_back(q.value(c));
        }
        benchmark::DoNotOptimize(cells.data());
    }
    state.counters["rows"] = rows;
}

void BM_HistoryAll_Window(benchmark::State& s) { throughWindow(s, QString(), false); }
void BM_HistoryAll_ByHand(benchmark::State& s) { byHand(s, QString(), false); }
void BM_HistoryPartWeek_Window(benchmark::State& s) { throughWindow(s, kPart, true); }
void BM_HistoryPartWeek_ByHand(benchmark::State& s) { byHand(s, kPart, true); }
BENCHMARK(BM_HistoryAll_Window)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryAll_ByHand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryPartWeek_Window)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryPartWeek_ByHand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
