// Every test executable runs under Qt's offscreen platform with a QApplication.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Test processes run side by side: each keeps its single-instance name to itself.
    QTemporaryDir locks;
    qputenv("TAVORA_LOCK_DIR", locks.path().toLocal8Bit());
    // Nor does a component registered on this machine (by the run command, say) reach a test:
    // each process starts from an empty registration file of its own.
    QTemporaryDir registry;
    qputenv("TAVORA_COM_REGISTRY", registry.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
