#pragma once
// The main of a benchmark that needs the program's widgets: an offscreen application, then
// Google Benchmark.
#include "Dialogs.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// Every message is answered "OK" without a box; every picker is cancelled.
class QuietDialogs : public Dialogs::Handler {
public:
    bool ask(Dialogs::Kind, const QString&, const QString&) override { return true; }
    QString pick(Dialogs::Kind, const QString&, const QString&, const QString&) override { return {}; }
};

inline int RunWidgetBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
