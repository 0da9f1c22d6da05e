// Every test executable runs under Qt's offscreen platform with the program's application object.
#include "TApplication.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // One screen of 1024x768, the smallest the windows are made for (Qt's offscreen default is
    // 800x600).
    QTemporaryDir screen;
    QFile config(screen.filePath(QStringLiteral("screen.json")));
    if (config.open(QIODevice::WriteOnly))
        config.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1024, "height": 768,
                         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.0}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    // Test processes run side by side: each keeps its single-instance name to itself.
    QTemporaryDir locks;
    qputenv("TAVORA_LOCK_DIR", locks.path().toLocal8Bit());
    // Nor does a component registered on this machine (by the run command, say) reach a test:
    // each process starts from an empty registration file of its own.
    QTemporaryDir registry;
    qputenv("TAVORA_COM_REGISTRY", registry.path().toLocal8Bit());
    TApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
