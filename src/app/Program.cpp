#include "Program.h"

#include "AppStyle.h"
#include "Dialogs.h"
#include "ErrorReport.h"
#include "FloorView.h"
#include "FrontDesk.h"
#include "Openers.h"
#include "SingleInstance.h"
#include "TForm.h"
#include "Translations.h"
#include "Udayin_bb.h"
#include "Udiancai_dayin.h"
#include "Udm.h"
#include "Uguadan_mima.h"
#include "Uhuiyuanka_banli.h"
#include "Uhuiyuanka_chaxun.h"
#include "Ukaidan.h"
#include "Ukehu_add.h"
#include "Ukehu_list.h"
#include "Ulogin.h"
#include "Umain.h"
#include "Utuicai_yuanyin_add.h"
#include "Utuidan_yuanyin.h"
#include "Uxiaofei.h"
#include "Uxiugai_mima.h"
#include "Uxuanze_jishi.h"
#include "Uyonghu_shezhi.h"
#include "WireBackup.h"
#include "WireBaseData.h"
#include "WireBillEditor.h"
#include "WireCustomers.h"
#include "WireHandheld.h"
#include "WireItems.h"
#include "WireLedger.h"
#include "WireOrderEditor.h"
#include "WirePhone.h"
#include "WirePurchasing.h"
#include "WireQueries.h"
#include "WireSuspended.h"
#include "WireTables.h"
#include "WireTakeout.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

#include <memory>

namespace {

// Messages written to the standard error, every question answered No.
class StderrDialogs : public Dialogs::Handler {
public:
    bool ask(Dialogs::Kind, const QString& caption, const QString& text) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        return false;
    }
    QString pick(Dialogs::Kind, const QString&, const QString&, const QString&) override { return {}; }
};

int g_endProgramCount = 0;
bool g_inMainLoop = false;  // QApplication::exec of the main block is running

// Creates the task windows, each once, in the order the program has always created them.
void CreateTaskWindows() {
    yonghu_shezhi = TForm::Create<Tyonghu_shezhi>();
    kaidan = TForm::Create<Tkaidan>();
    xiaofei = TForm::Create<Txiaofei>();
    xuanze_jishi = TForm::Create<Txuanze_jishi>();
    huiyuanka_banli = TForm::Create<Thuiyuanka_banli>();
    huiyuanka_chaxun = TForm::Create<Thuiyuanka_chaxun>();
    guadan_mima = TForm::Create<Tguadan_mima>();
    kehu_list = TForm::Create<Tkehu_list>();
    kehu_add = TForm::Create<Tkehu_add>();
    xiugai_mima = TForm::Create<Txiugai_mima>();
    Fdiancai_dayin = TForm::Create<TFdiancai_dayin>();
    Fdayin_bb = TForm::Create<TFdayin_bb>();
    Ftuidan_yuanyin = TForm::Create<TFtuidan_yuanyin>();
    Ftuicai_yuanyin_add = TForm::Create<TFtuicai_yuanyin_add>();
}

// Builds the main window once the login has painted itself: the person sees the login at once
// and types while the rest is built (a login that succeeds first builds it itself).
class BuildOnceLoginPainted : public QObject {
public:
    explicit BuildOnceLoginPainted(QWidget* login) : QObject(login) { login->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint reaches the screen; not once the login is gone (the program ends).
            QTimer::singleShot(0, watched, [] {
                if (loginForm && loginForm->isVisible()) EnsureMainWindow();
            });
            deleteLater();
        }
        return false;
    }
};

}  // namespace

void EnsureMainWindow() {
    if (mainForm || !DM) return;
    mainForm = new Tmain;
    floorView = new TFloorView(mainForm->floorHost());
    {
        // The task windows build their components when first needed (TForm::ensureBuilt).
        TForm::DeferBuilding deferBuilding;
        CreateTaskWindows();
        ConnectFrontDesk();
        WireCustomers();
        WireHandheld();
        WireOrderEditor();
        WirePhone();
        WireTables();
        WireSuspended();
        WireItems();
        WirePurchasing();
        WireBaseData();
        WireBillEditor();
        WireTakeout();
        WireQueries();
        WireLedger();
        WireBackup();
    }
    // Every widget asks to be polished once the event loop runs; the windows made above are
    // polished when they first show instead.
    QCoreApplication::removePostedEvents(nullptr, QEvent::PolishRequest);
    // What the login's showing loaded reaches the main window as it would have while loading.
    mainForm->ApplyLoadedSettings();
}

void ConnectOpeners() {
    Open.logError = [](const QString& text) {
        if (mainForm) mainForm->LogError(text);
    };
    // A lost server connection and its reopening are noted in the error log, and so is every
    // failure reported at the end of an action.
    TADOConnection::LogFault = [](const QString& text) { LogErrorText(text); };
    ErrorReport::Log = [](const QString& text) { LogErrorText(text); };
}

void EndProgram() {
    ++g_endProgramCount;
    // Outside the program's own loop there is nothing to leave (and asking Qt to quit then
    // would make every later event loop return at once).
    if (g_inMainLoop) QCoreApplication::exit(0);
}

int EndProgramCount() { return g_endProgramCount; }

int MainBlock(bool runLoop) {
    // Start-up measurements and tests (never a user): messages go to the standard error
    // instead of boxes, and the program ends once the login shows.
    const bool exitAtLogin = !qEnvironmentVariableIsEmpty("TAVORA_EXIT_AT_LOGIN");
    static StderrDialogs stderrDialogs;
    if (exitAtLogin) Dialogs::setHandler(&stderrDialogs);
    // The system's name is the caption of every box, the first one included.
    QApplication::setApplicationName(QStringLiteral("餐饮管理系统"));
    static std::unique_ptr<SingleInstance> guard;
    guard.reset();  // a second run in the same process (tests) lets go of its own name first
    guard = std::make_unique<SingleInstance>(QString::fromUtf16(InstanceName));
    if (guard->alreadyRunning()) {
        Dialogs::information(QStringLiteral("已经有相同程序正在运行"));
        guard.reset();
        return 0;
    }
    InstallAppStyle();
    Translations::install();

    DM = new TDM;
    // A damaged main file found at the start is offered the restore of the backup menu.
    TDM::RestoreAtStart = [] { ShowBackupWindow(false); };
    if (!DM->DataModuleCreate()) return 0;
    // Every return from here on is a clean end (a crash or a kill never gets here).
    struct CleanEnd {
        ~CleanEnd() {
            if (DM) DM->EndedCleanly();
        }
    } cleanEnd;

    ConnectOpeners();
    // The skin styles every window, the login the first.
    ApplySkin();

    // The login window comes first and belongs to the application; closing it ends the program
    // at once. The main window, its floor and the task windows are built once it shows
    // (EnsureMainWindow). A successful login shows the main window, which hides the login and
    // ends its modal showing.
    loginForm = TForm::Create<Tlogin>();
    // Start-up measurements and tests end the program once the login shows (never set by a user),
    // after building the rest as the login's showing does.
    if (exitAtLogin) {
        loginForm->show();
        QCoreApplication::processEvents();
        std::fputs("login shown\n", stdout);
        std::fflush(stdout);
        EnsureMainWindow();
        return 0;
    }
    new BuildOnceLoginPainted(loginForm.get());
    const int ended = EndProgramCount();
    loginForm->ShowModal();
    if (EndProgramCount() != ended || !mainForm || !mainForm->isVisible()) return 0;
    if (!runLoop) return 0;
    g_inMainLoop = true;
    const int code = QApplication::exec();
    g_inMainLoop = false;
    return code;
}
