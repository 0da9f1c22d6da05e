// Settles per second with 1, 2, 4 and 8 workstation processes settling at once on the test
// PostgreSQL server (TAVORA_PG_HOST, TAVORA_PG_PORT, TAVORA_PG_USER), each on a tag of its own:
// the program's checkout against the same statements sent plainly (PlainSettle.h: same order,
// same locks) over as many connections. Every process does the same around its settles: opens a
// bill of five lines on its tag, makes and shows the checkout window (its lines read); then the
// program's side clicks 结帐, the plain side runs the statements. The processes start together
// and settle for a fixed time; the time a benchmark reports is the wall time per settle of all
// processes together (1 / throughput), "settles_per_s" the throughput itself. The benchmark
// runs itself as the workstation processes (--workstation).
#include "BenchMain.h"
#include "BenchServer.h"
#include "GuestBill.h"
#include "PlainSettle.h"
#include "ProgramFolder.h"
#include "Udm.h"
#include "Ujiezhang.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kLines = 5;
constexpr qint64 kStartDelayMs = 2500;  // the processes' start-up, before they settle together
constexpr qint64 kSettleMs = 3000;

// One workstation: opens and settles bills on its tag until the end; prints the settles made.
int workstation(bool program, const QString& folder, const QString& tag, qint64 startAt, qint64 endAt) {
    ProgramFolder::setOverride(folder);
    QuietDialogs quiet;
    Dialogs::setHandler(&quiet);
    TDM dm;
    DM = &dm;
    if (!dm.DataModuleCreate()) return 1;
    Rights[1] = QString(34, u'1');
    RoundingMode = QStringLiteral("四舍五入");
    PrintOutputMode = QStringLiteral("不打印");
    Tjiezhang::PrintBill = [](const GuestBillRequest&) { return true; };
    TADOConnection& db = dm.ADOConnection1;
    PlainSettle plain(db);
    QString lines = QStringLiteral(
        "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 单价, 消费数量, 金额, 参与打折, 退菜, "
        "技师, 提成, 库存金额, 消费时间, 新老) values ");
    for (int i = 0; i < kLines; ++i)
        lines +=
            QStringLiteral("%1(:牌, :牌, '菜品%2', 12.5, 2, 25, '是', '否', '', 0, 0, '2026-12-17 18:10:00', '老单')")
                .arg(i ? QStringLiteral(", ") : QString())
                .arg(i);
    const QVariantHash onTag{{QStringLiteral("牌"), tag}};
    while (QDateTime::currentMSecsSinceEpoch() < startAt) QThread::msleep(1);
    int settled = 0, failed = 0;
    while (QDateTime::currentMSecsSinceEpoch() < endAt) {
        db.Execute(QStringLiteral("update 手牌表 set 使用状态 = '占用', 主牌 = :牌, 进店时间 = '2026-12-17 18:00:00' "
                                  "where 手牌号 = :牌"),
                   onTag);
        db.Execute(lines, onTag);
        Tjiezhang w;
        w.TagNo = tag;
        w.FormShow();
        bool ok = false;
        if (program) {
            w.Button1Click();
            ok = w.ModalResult == mrOk;
        } else {
            ok = plain.settle(tag, ShownLineIds(w));
        }
        ++(ok ? settled : failed);
        if (!ok) break;
    }
    std::printf("settled %d failed %d\n", settled, failed);
    std::fflush(stdout);
    DM = nullptr;
    return failed ? 1 : 0;
}

// The database the workstations share, and a program folder for each.
struct Venue {
    QTemporaryDir dir;
    QString pgName;
    QuietDialogs quiet;
    Venue() {
        ProgramFolder::setOverride(dir.path());
        Dialogs::setHandler(&quiet);
        pgName = CreateServerDatabase(dir.path());
        TDM dm;
        DM = &dm;
        if (!dm.DataModuleCreate()) std::abort();
        for (int k = 1; k <= 8; ++k) {
            dm.ADOConnection1.Execute(
                QStringLiteral("insert into 手牌表 (手牌号, 使用状态, 押金) values (:牌, '空闲', 0)"),
                {{QStringLiteral("牌"), tag(k)}});
            QDir().mkpath(folder(k));
            QFile::copy(dir.filePath(QStringLiteral("kf.ini")), folder(k) + QStringLiteral("/kf.ini"));
        }
        DM = nullptr;
    }
    ~Venue() { DropServerDatabase(pgName); }
    static QString tag(int k) { return QStringLiteral("W%1").arg(k); }
    QString folder(int k) const { return dir.filePath(QStringLiteral("ws%1").arg(k)); }
    // The day's bill numbers are few (9999): the settled bills are cleared between runs.
    void clear() {
        TADOConnection c(QStringLiteral("bench_clear"));
        c.OpenPostgres(BenchEnv("TAVORA_PG_HOST"), BenchEnv("TAVORA_PG_PORT").toInt(), BenchServerUser(), QString(),
                       pgName);
        c.Execute(QStringLiteral("delete from 消费详细 where 1 = 1"));
        c.Execute(QStringLiteral("delete from 消费主表 where 1 = 1"));
        c.Execute(QStringLiteral("delete from 店内消费记录 where 1 = 1"));
        c.Execute(QStringLiteral("update 手牌表 set 使用状态 = '空闲', 主牌 = '' where 1 = 1"));
    }
};

Venue* venue() {
    static std::unique_ptr<Venue> v = BenchHasServer() ? std::make_unique<Venue>() : nullptr;
    return v.get();
}

void settles(benchmark::State& state, bool program) {
    Venue* v = venue();
    if (!v) return state.SkipWithError("no PostgreSQL server (TAVORA_PG_HOST)");
    const int n = static_cast<int>(state.range(0));
    double perSecond = 0;
    for (auto _ : state) {
        v->clear();
        const qint64 start = QDateTime::currentMSecsSinceEpoch() + kStartDelayMs;
        std::vector<std::unique_ptr<QProcess>> ps;
        for (int k = 1; k <= n; ++k) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--workstation"), program ? QStringLiteral("program") : QStringLiteral("plain"),
                      v->folder(k), Venue::tag(k), QString::number(start), QString::number(start + kSettleMs)});
            ps.push_back(std::move(p));
        }
        int total = 0;
        bool ok = true;
        for (auto& p : ps) {
            p->waitForFinished(-1);
            int settled = 0, failed = 0;
            ok = ok &&
                 std::sscanf(p->readAllStandardOutput().constData(), "settled %d failed %d", &settled, &failed) == 2 &&
                 failed == 0 && p->exitCode() == 0;
            total += settled;
        }
        if (!ok || total == 0) return state.SkipWithError("a workstation failed");
        perSecond = total / (kSettleMs / 1000.0);
        state.SetIterationTime(1.0 / perSecond);
    }
    state.counters["settles_per_s"] = perSecond;
}

void BM_WorkstationsProgram(benchmark::State& state) { settles(state, true); }
void BM_WorkstationsPlain(benchmark::State& state) { settles(state, false); }

void workstations(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_WorkstationsProgram)->Apply(workstations);
BENCHMARK(BM_WorkstationsPlain)->Apply(workstations);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 7 && std::strcmp(argv[1], "--workstation") == 0)
        return workstation(std::strcmp(argv[2], "program") == 0, QString::fromLocal8Bit(argv[3]),
                           QString::fromLocal8Bit(argv[4]), QString(argv[5]).toLongLong(),
                           QString(argv[6]).toLongLong());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
