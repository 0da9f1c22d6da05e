#include "WireBackup.h"

#include "Dialogs.h"
#include "Openers.h"
#include "Uabout.h"
#include "Umain.h"
#include "Ushujv_chushihua.h"
#include "Ushujv_guanli.h"
#include "Uzidong_beifen.h"

#include <QAction>
#include <QPushButton>

#include <memory>
#include <new>

// A new backup window for one use, with only the one button the menu item is for.
void ShowBackupWindow(bool backup) {
    std::unique_ptr<Tshujv_guanli> w;
    try {
        w.reset(TForm::Create<Tshujv_guanli>(mainForm));
    } catch (const std::exception&) {
        Dialogs::error(QStringLiteral("备份恢复窗体创建错误"));
        return;
    }
    w->Button1->setEnabled(backup);
    w->Button2->setEnabled(!backup);
    w->ShowModal();
}

void WireBackup() {
    Fshujv_chushihua = TForm::Create<TFshujv_chushihua>();
    Fzidong_beifen = TForm::Create<TFzidong_beifen>();
    about = TForm::Create<Tabout>();
    Open.reloadRights = [] {
        if (mainForm) mainForm->ReloadRights();
    };
    if (!mainForm) return;
    // Guarded by rights 8.2, 8.5 and 9.2 (ApplyRights); the network edition hides 自动备份设置.
    QObject::connect(mainForm->miShujuChushihua, &QAction::triggered, mainForm, [] {
        if (Fshujv_chushihua) Fshujv_chushihua->ShowModal();
    });
    // Guarded by rights 8.3 and 8.4; the network edition hides 手工数据还原.
    QObject::connect(mainForm->miShougongBeifen, &QAction::triggered, mainForm, [] { ShowBackupWindow(true); });
    QObject::connect(mainForm->miShougongHuanyuan, &QAction::triggered, mainForm, [] { ShowBackupWindow(false); });
    QObject::connect(mainForm->miZidongBeifen, &QAction::triggered, mainForm, [] {
        if (Fzidong_beifen) Fzidong_beifen->ShowModal();
    });
    QObject::connect(mainForm->miGuanyu, &QAction::triggered, mainForm, [] {
        if (about) about->Show();
    });
}
