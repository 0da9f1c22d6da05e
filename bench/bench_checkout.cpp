// Settling an open bill through the checkout against the same work written by hand as prepared
// statements (PlainSettle.h: the same statements, order and locks). Both sides have the lines on
// show read beforehand (the window reads them when it opens) and time the settle alone. On SQLite, and on the test PostgreSQL server when TAVORA_PG_HOST
// (TAVORA_PG_PORT, TAVORA_PG_USER) names one. Each benchmark runs with 5 and 50 lines;
// "statements" is what one settle sends to the database (the plain side sends as many). Outside
// the timing both sides do the same: the bill opened, the checkout window made, shown and
// closed; what a side does untimed still weighs on the round trips timed after it (the machine
// schedules a busier process otherwise), so the untimed work is the same on both. Run the
// two engines apart (--benchmark_filter='Pg' and its opposite): switching engines makes a new
// database.
#include "BenchMain.h"
#include "BenchServer.h"
#include "Dialogs.h"
#include "GuestBill.h"
#include "PlainSettle.h"
#include "ProgramFolder.h"
#include "Udm.h"
#include "Ujiezhang.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The program on one engine. The data module's connections have fixed names, so one program
// lives at a time: asking for the other engine ends the current one.
// The SQLite files live in memory where the machine offers it (/dev/shm), so that both sides'
// commits do not wait on a shared disk whose speed swings from one moment to the next.
QString scratchTemplate() {
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable()
               ? QStringLiteral("/dev/shm/tavora-bench-XXXXXX")
               : QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX");
}

struct Program {
    DbEngine engine;
    BenchDataModule data;
    explicit Program(DbEngine e) : engine(e), data(e, scratchTemplate()) {
        Rights[1] = QString(34, u'1');
        RoundingMode = QStringLiteral("四舍五入");
        PrintOutputMode = QStringLiteral("不打印");
        Tjiezhang::PrintBill = [](const GuestBillRequest&) { return true; };
        db().Execute(QStringLiteral("insert into 手牌表 (手牌号, 使用状态, 押金) values ('A1', '空闲', 0)"));
    }
    TADOConnection& db() { return data.db(); }
    int billsOpened = 0;
    // A1 occupied again with a fresh bill of `lines` lines. A day holds 9999 bill numbers: the
    // settled bills are cleared away now and then (untimed), so that a long run on a quick
    // machine does not use up the day's numbers and the tables keep a day's size.
    void openBill(int lines) {
        if (++billsOpened % 4000 == 0) {
            db().Execute(QStringLiteral("delete from 消费详细 where 1 = 1"));
            db().Execute(QStringLiteral("delete from 消费主表 where 1 = 1"));
        }
        db().Execute(QStringLiteral(
            "update 手牌表 set 使用状态 = '占用', 主牌 = 'A1', 进店时间 = '2026-12-17 18:00:00' where 手牌号 = 'A1'"));
        db().BeginTrans();
        for (int i = 0; i < lines; ++i)
            db().Execute(
                QStringLiteral("insert into 店内消费记录 (手牌号, 主牌, 消费项目, 单价, 消费数量, 金额, 参与打折, "
                               "退菜, 技师, 提成, 库存金额, 消费时间, 新老) values ('A1', 'A1', :项目, 12.5, "
                               "2, 25, '是', '否', '', 0, 0, '2026-12-17 18:10:00', '老单')"),
                {{QStringLiteral("项目"), QStringLiteral("菜品%1").arg(i)}});
        db().CommitTrans();
    }
};

std::unique_ptr<Program> current;

// The checkout of A1 made and shown (its lines read), as the program opens it.
std::unique_ptr<Tjiezhang> shownCheckout() {
    auto w = std::make_unique<Tjiezhang>();
    w->TagNo = QStringLiteral("A1");
    w->FormShow();
    return w;
}

Program* program(DbEngine e) {
    if (!current || current->engine != e) {
        current.reset();
        if (e == DbEngine::Postgres && !BenchHasServer()) return nullptr;
        current = std::make_unique<Program>(e);
        // One settle before timing: a fresh database's first statements are slow on a server.
        current->openBill(5);
        shownCheckout()->Button1Click();
    }
    return current.get();
}

void checkoutSettle(benchmark::State& state, DbEngine e) {
    Program* p = program(e);
    if (!p) return state.SkipWithError("no PostgreSQL server (TAVORA_PG_HOST)");
    const int lines = static_cast<int>(state.range(0));
    qint64 statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p->openBill(lines);
        // The window is made, shown (its lines read) and destroyed outside the timing: the
        // settle is the click.
        auto w = shownCheckout();
        const qint64 before = p->db().StatementCount();
        state.ResumeTiming();
        w->Button1Click();
        state.PauseTiming();
        statements = p->db().StatementCount() - before;
        if (w->ModalResult != mrOk) state.SkipWithError("not settled");
        w.reset();
        state.ResumeTiming();
    }
    state.counters["statements"] = static_cast<double>(statements);
}

void plainStatements(benchmark::State& state, DbEngine e) {
    Program* p = program(e);
    if (!p) return state.SkipWithError("no PostgreSQL server (TAVORA_PG_HOST)");
    const int lines = static_cast<int>(state.range(0));
    PlainSettle plain(p->db());
    for (auto _ : state) {
        state.PauseTiming();
        p->openBill(lines);
        // The window opened and closed as on the program's side (untimed); its lines on show
        // are the ones settled.
        const QList<qint64> shown = ShownLineIds(*shownCheckout());
        state.ResumeTiming();
        if (!plain.settle(QStringLiteral("A1"), shown)) state.SkipWithError("not settled");
    }
}

void BM_CheckoutSettle(benchmark::State& state) { checkoutSettle(state, DbEngine::Sqlite); }
void BM_PlainStatements(benchmark::State& state) { plainStatements(state, DbEngine::Sqlite); }
void BM_CheckoutSettlePg(benchmark::State& state) { checkoutSettle(state, DbEngine::Postgres); }
void BM_PlainStatementsPg(benchmark::State& state) { plainStatements(state, DbEngine::Postgres); }

BENCHMARK(BM_CheckoutSettle)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainStatements)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckoutSettlePg)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainStatementsPg)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current.reset();
    return 0;
}
