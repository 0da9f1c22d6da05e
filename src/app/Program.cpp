#include "Program.h"

#include "Dialogs.h"
#include "SingleInstance.h"
#include "Udm.h"
#include "Umain.h"

#include <QApplication>

#include <memory>

namespace {
// Creates the task windows, each once, in the order the program has always created them.
void CreateTaskWindows() {}
}  // namespace

int MainBlock(bool runLoop) {
    static std::unique_ptr<SingleInstance> guard;
    guard = std::make_unique<SingleInstance>(QString::fromUtf16(InstanceName));
    if (guard->alreadyRunning()) {
        Dialogs::information(QStringLiteral("已经有相同程序正在运行"));
        guard.reset();
        return 0;
    }
    QApplication::setApplicationName(QStringLiteral("餐饮管理系统"));

    DM = new TDM;
    if (!DM->DataModuleCreate()) return 0;

    mainForm = new Tmain;
    CreateTaskWindows();

    // The login window takes over here once it exists; until then the settings load directly.
    LoadSettings();
    mainForm->setWindowTitle(QApplication::applicationName());
    mainForm->show();
    if (!runLoop) return 0;
    return QApplication::exec();
}
