// The takeout list over a year of orders (100 a day, 3 lines each) on SQLite: 所有订单 over the
// year and today's list through the list window, against the same statement read by a plain
// QSqlQuery; and the batch payment of 1,000 orders against the same select and update by hand.
#include "BenchMain.h"
#include "Clock.h"
#include "Dialogs.h"
#include "ProgramFolder.h"
#include "TakeoutPayments.h"
#include "Udm.h"
#include "Ukuaican_waimai.h"

#include <QDateEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// With 100 orders a day this makes 36,500 orders and 109,500 lines.
constexpr int kDays = 365;
constexpr int kPerDay = 100;
// Keep this a multiple of kPerDay: whole days are left unpaid, so 1,050 would still give ten days
// and 1,000 orders.
constexpr int kBatch = 1000;
const QDate kToday(2026, 12, 17);

// Answers yes to each question and picks nothing, so no dialog waits for a person during a run.
class Quiet : public Dialogs::Handler {
public:
    bool ask(Dialogs::Kind, const QString&, const QString&) override { return true; }
    QString pick(Dialogs::Kind, const QString&, const QString&, const QString&) override { return {}; }
};

// Members are destroyed in reverse order: the window goes before the data module, and both before
// the dialog handler and the folder.
struct Program {
    QTemporaryDir dir;
    Quiet quiet;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TFkuaican_waimai> list;
    QList<BatchOrder> batch;  // today's orders and ten days before: 1,000 unpaid orders

    Program() {
        // Folder, dialog handler and clock are set before the data module is created, so its start
        // already finds the temporary folder and the fixed noon.
        ProgramFolder::setOverride(dir.path());
        Dialogs::setHandler(&quiet);
        Clock::setFixed(QDateTime(kToday, QTime(12, 0)));
        dm = std::make_unique<TDM>();
        DM = dm.get();
        if (!dm->DataModuleCreate()) std::abort();
        QSqlDatabase d = db().database();
        // One transaction holds all 146,000 inserts; it is committed before the list window is
        // made.
        d.transaction();
        QSqlQuery master(d), line(d);
        // Eight placeholders, filled by position: the addBindValue calls below must keep this
        // order. The fixed amount of 36 is the sum of the three lines of 12.
        master.prepare(QStringLiteral(
            "insert into 消费主表 (流水号, 总流水号, 类型, 会员姓名, 电话, 地址, 消费金额, 优惠, 抹零, 应收, 实收, "
            "打折比率, 时间, 结帐日期, 送餐日期, 送餐时间, 交款完毕) values (?, ?, ?, '王五', '13900000000', "
            "'人民路1号', 36, 0, 0, 36, ?, '10', ?, ?, ?, '12:30:00', ?)"));
        line.prepare(
            QStringLiteral("insert into 消费详细 (流水号, 总流水号, 消费项目, 单价, 消费数量, 金额, 技师, "
                           "消费日期, 参与打折, 库存金额) values (?, ?, ?, 12, 1, 12, '', ?, '否', 4)"));
        qint64 running = 0;
        // Runs from the oldest day, 2025-12-18, to today, so the running number grows with the
        // date.
        for (int day = kDays - 1; day >= 0; --day) {
            const QDate date = kToday.addDays(-day);
            const QString dateText = date.toString(QStringLiteral("yyyy-MM-dd"));
            // True for day 0 to 9, that is 2026-12-08 to 2026-12-17.
            const bool open = day < kBatch / kPerDay;  // the last ten days are unpaid
            for (int i = 1; i <= kPerDay; ++i) {
                // The date and a four-digit counter, such as 202612170001; it stays unique and of
                // one length up to 9,999 orders a day.
                const QString no =
                    date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("%1").arg(i, 4, 10, QChar('0'));
                ++running;
                // Each exec starts the positions over, so the same prepared query takes the next
                // order's values.
                master.addBindValue(no);
                master.addBindValue(running);
                master.addBindValue(open ? QStringLiteral("外卖未收") : QStringLiteral("外卖结账"));
                master.addBindValue(open ? 0 : 36);
                master.addBindValue(dateText + QStringLiteral(" 12:00:00"));
                master.addBindValue(dateText);
                master.addBindValue(dateText);
                master.addBindValue(open ? 0 : 1);
                master.exec();
                for (const char* dish : {"宫保鸡丁", "鱼香肉丝", "米饭"}) {
                    line.addBindValue(no);
                    line.addBindValue(running);
                    line.addBindValue(QString::fromUtf8(dish));
                    line.addBindValue(dateText);
                    line.exec();
                }
                // The due amount must equal the 应收 written above, because the payment by hand
                // leaves out orders whose amounts differ.
                if (open) batch << BatchOrder{no, Currency(36)};
            }
        }
        d.commit();
        list = std::make_unique<TFkuaican_waimai>();
    }
    TADOConnection& db() { return dm->ADOConnection1; }
    // Makes the last ten days' orders unpaid again. Without it, a second iteration would find no
    // order with 交款完毕 = 0 and would time almost no work. The lower bound is nine days before
    // today, which with today itself makes ten.
    void reopenBatch() {
        db().Execute(QStringLiteral("update 消费主表 set 交款完毕 = 0, 类型 = '外卖未收', 实收 = 0, 现金收取 = 0 where "
                                    "结帐日期 >= :从"),
                     {{QStringLiteral("从"), kToday.addDays(-(kBatch / kPerDay - 1))}});
    }
};

// The first caller builds the whole year before its timed loop starts; later benchmarks reuse the
// same database and window.
Program& program() {
    static Program p;
    return p;
}

// Sets the choice and both dates in each iteration, then calls the button's handler directly, so
// the time covers the window's own path from its inputs to the filled query.
void listThroughWindow(benchmark::State& state, const QDate& from) {
    Program& p = program();
    for (auto _ : state) {
        p.list->RadioButton2->setChecked(true);
        p.list->dp1->setDate(from);
        p.list->dp2->setDate(kToday);
        p.list->Button6Click();
        benchmark::DoNotOptimize(p.list->ADOQuery1.RecordCount());
    }
    state.counters["rows"] = p.list->ADOQuery1.RecordCount();
}

void listByHand(benchmark::State& state, const QDate& from) {
    Program& p = program();
    // Parsed once before the loop, unlike the lines statement below, which is parsed in each
    // iteration.
    const ParsedSql sql = parseNamedParameters(TakeoutListSql());
    std::vector<QVariant> cells;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so later iterations need not grow it again.
        cells.clear();
        QSqlQuery q(p.db().database());
        q.setForwardOnly(true);
        q.prepare(sql.sql);
        q.addBindValue(from.toString(QStringLiteral("yyyy-MM-dd")));
        // The end is the day after today: as text, "2026-12-17 12:00:00" sorts after "2026-12-17"
        // but before "2026-12-18".
        q.addBindValue(kToday.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
        q.exec();
        const int columns = q.record().count();
        while (q.next())
            for (int c = 0; c < columns; ++c) cells.push_back(q.value(c));
        // The lines of the first order, as the window shows them.
        QSqlQuery lines(p.db().database());
        lines.setForwardOnly(true);
        lines.prepare(parseNamedParameters(TakeoutLinesSql()).sql);
        // The second cell of the first row selects the lines; an empty list binds a null instead
        // of reading outside the vector.
        lines.addBindValue(cells.empty() ? QVariant() : cells[1]);
        lines.exec();
        while (lines.next())
            for (int c = 0; c < 4; ++c) cells.push_back(lines.value(c));
        benchmark::DoNotOptimize(cells.data());
    }
}

// Going back 364 days gives 365 with today counted.
void BM_AllOrdersYear_Window(benchmark::State& s) { listThroughWindow(s, kToday.addDays(-(kDays - 1))); }
void BM_AllOrdersYear_ByHand(benchmark::State& s) { listByHand(s, kToday.addDays(-(kDays - 1))); }
void BM_TodaysOrders_Window(benchmark::State& s) { listThroughWindow(s, kToday); }
void BM_TodaysOrders_ByHand(benchmark::State& s) { listByHand(s, kToday); }
BENCHMARK(BM_AllOrdersYear_Window)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllOrdersYear_ByHand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TodaysOrders_Window)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TodaysOrders_ByHand)->Unit(benchmark::kMillisecond);

void BM_BatchPayment1000(benchmark::State& state) {
    Program& p = program();
    for (auto _ : state) {
        // Reopening the orders is only preparation, so the clock stands still for it.
        state.PauseTiming();
        p.reopenBatch();
        state.ResumeTiming();
        const QStringList skipped = PayTakeoutBatch(p.db(), p.batch);
        // A skipped order would mean less work than 1,000 payments was timed, so the run is
        // reported as an error.
        if (!skipped.isEmpty()) state.SkipWithError("orders skipped");
    }
}
BENCHMARK(BM_BatchPayment1000)->Unit(benchmark::kMillisecond);

// The same statements by hand: one select and one update per 500 orders, in one transaction.
void BM_BatchPayment1000_ByHand(benchmark::State& state) {
    Program& p = program();
    for (auto _ : state) {
        state.PauseTiming();
        p.reopenBatch();
        state.ResumeTiming();
        QSqlDatabase d = p.db().database();
        QSqlQuery begin(d);
        // Takes SQLite's write lock at once, so no other connection can change the orders between
        // the select and the update.
        begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
        // With 1,000 orders this makes two rounds, 0 to 499 and 500 to 999; mid cuts a last,
        // shorter chunk to what is left.
        for (int from = 0; from < p.batch.size(); from += 500) {
            const QList<BatchOrder> chunk = p.batch.mid(from, 500);
            // One mark per order: three orders give "?,?,?" once the last comma is chopped.
            const QString marks = QStringLiteral("?,").repeated(chunk.size()).chopped(1);
            QSqlQuery read(d);
            read.setForwardOnly(true);
            read.prepare(QStringLiteral("select 流水号, 应收 from 消费主表 where 交款完毕 = 0 and 流水号 in (") +
                         marks + u')');
            for (const BatchOrder& o : chunk) read.addBindValue(o.orderNo);
            read.exec();
            // The due amount by order number, to compare with what the table holds now.
            QHash<QString, Currency> shown;
            for (const BatchOrder& o : chunk) shown.insert(o.orderNo, o.due);
            QStringList matching;
            // Only orders that are still unpaid and whose 应收 equals the expected amount go into
            // the update.
            while (read.next())
                if (Currency::fromVariant(read.value(1)) == shown.value(read.value(0).toString()))
                    matching << read.value(0).toString();
            QSqlQuery update(d);
            update.prepare(
                QStringLiteral("update 消费主表 set 类型 = '外卖结账', 交款完毕 = 1, 实收 = 应收, 现金收取 = "
                               "应收, 交班完毕 = '否' where 交款完毕 = 0 and 流水号 in (") +
                QStringLiteral("?,").repeated(matching.size()).chopped(1) + u')');
            for (const QString& no : matching) update.addBindValue(no);
            update.exec();
        }
        // Both chunks take effect together here, and the commit is part of the measured time.
        QSqlQuery commit(d);
        commit.exec(QStringLiteral("COMMIT"));
    }
}
BENCHMARK(BM_BatchPayment1000_ByHand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
