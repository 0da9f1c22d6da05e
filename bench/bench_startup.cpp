// Start-up: from process start to the login window shown (the program builds its main window,
// floor and task windows once the login shows, while the person types; the process does so after
// writing its line), against a minimal Qt Widgets program that shows one dialog; both offscreen,
// each timed from starting the process to the line it writes once its window shows (the ends of the two
// processes, which no user waits for, are not timed). The program runs on its SQLite databases in a temporary
// program folder (created by one untimed first start). The minimal program is this executable
// run with --minimal-dialog. BM_ProgramToLogin200MB starts the program on a main file of 200 MB
// (a few years of bill lines), after a first start of it.
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

struct Folder {
    QTemporaryDir home;
    QTemporaryDir registry;
    QString program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    Folder() {
        const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
        program = bin + QStringLiteral("tavora");
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TAVORA_HOME"), home.path());
        env.insert(QStringLiteral("TAVORA_COM_REGISTRY"), registry.path());
        env.insert(QStringLiteral("TAVORA_EXIT_AT_LOGIN"), QStringLiteral("1"));
        QProcess reg;
        reg.setProcessEnvironment(env);
        reg.start(bin + QStringLiteral("tallobox-register"),
                  {QStringLiteral("/s"), bin + QStringLiteral("libtallobox.so")});
        reg.waitForFinished(-1);
        run(program, {});  // the first start creates the databases
    }
    // Seconds from the start of the process to its report of the login (or the dialog) shown;
    // negative when it never reported it.
    double run(const QString& exe, const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        p.start(exe, args);
        QByteArray out;
        double shown = -1;
        while (shown < 0 && p.waitForReadyRead(-1)) {
            out += p.readAllStandardOutput();
            if (out.contains("shown")) shown = clock.nsecsElapsed() / 1e9;
        }
        p.waitForFinished(-1);
        return shown;
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

// A program folder whose main file holds a few years of bill lines: 200 MB (the start must not
// grow with the file). Filled after the first start, as the program would have filled it.
Folder& largeFolder() {
    static Folder* f = [] {
        auto* made = new Folder;
        const QString file = made->home.filePath(QStringLiteral("mr.mdb"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
            db.setDatabaseName(file);
            db.open();
            QSqlQuery q(db);
            while (QFileInfo(file).size() < 200LL * 1024 * 1024)
                q.exec(QStringLiteral(
                    "insert into 消费详细 (流水号, 消费项目, 单价, 消费数量, 金额, 技师, 退菜原因, 消费日期) with "
                    "recursive n(i) as (select 0 union all select i + 1 from n where i < 99999) select '2026' || "
                    "(abs(random()) % 100000000), '菜品' || (i % 200), 12.5, 2, 25, '技师' || (i % 20), "
                    "hex(randomblob(40)), '2026-06-01 12:00:00' from n"));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fill"));
        made->run(made->program, {});  // the first start of the filled file
        return made;
    }();
    return *f;
}

void BM_ProgramToLogin(benchmark::State& state) {
    Folder& f = folder();
    for (auto _ : state) {
        const double seconds = f.run(f.program, {});
        if (seconds < 0) state.SkipWithError("the login did not show");
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ProgramToLogin)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ProgramToLogin200MB(benchmark::State& state) {
    Folder& f = largeFolder();
    for (auto _ : state) {
        const double seconds = f.run(f.program, {});
        if (seconds < 0) state.SkipWithError("the login did not show");
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ProgramToLogin200MB)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_MinimalDialog(benchmark::State& state) {
    Folder& f = folder();
    const QString self = QCoreApplication::applicationFilePath();
    for (auto _ : state) {
        const double seconds = f.run(self, {QStringLiteral("--minimal-dialog")});
        if (seconds < 0) state.SkipWithError("the dialog did not show");
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_MinimalDialog)->Unit(benchmark::kMillisecond)->UseManualTime();

// The minimal program: one dialog with a label, shown, then the end.
int minimalDialog(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("登录")));
    dialog.show();
    QCoreApplication::processEvents();
    std::fputs("dialog shown\n", stdout);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--minimal-dialog") == 0) return minimalDialog(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
