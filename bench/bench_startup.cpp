// Start-up: from process start to the login window shown, with every start-up window created,
// against a minimal Qt Widgets program that shows one dialog; both offscreen, both whole
// processes timed from start to end. The program runs on its SQLite databases in a temporary
// program folder (created by one untimed first start). The minimal program is this executable
// run with --minimal-dialog.
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QProcess>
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
    // True when the process reported the login (or the dialog) shown.
    bool run(const QString& exe, const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(exe, args);
        if (!p.waitForFinished(-1)) return false;
        return p.readAllStandardOutput().contains("shown");
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

void BM_ProgramToLogin(benchmark::State& state) {
    Folder& f = folder();
    for (auto _ : state)
        if (!f.run(f.program, {})) state.SkipWithError("the login did not show");
}
BENCHMARK(BM_ProgramToLogin)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MinimalDialog(benchmark::State& state) {
    Folder& f = folder();
    const QString self = QCoreApplication::applicationFilePath();
    for (auto _ : state)
        if (!f.run(self, {QStringLiteral("--minimal-dialog")})) state.SkipWithError("the dialog did not show");
}
BENCHMARK(BM_MinimalDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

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
