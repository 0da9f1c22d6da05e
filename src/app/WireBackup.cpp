#include "WireBackup.h"

#include "Uabout.h"
#include "Umain.h"
#include "Ushujv_chushihua.h"
#include "Uzidong_beifen.h"

#include <QAction>

void WireBackup() {
    Fshujv_chushihua = TForm::Create<TFshujv_chushihua>();
    Fzidong_beifen = TForm::Create<TFzidong_beifen>();
    about = TForm::Create<Tabout>();
    if (!mainForm) return;
    // Guarded by rights 8.2, 8.5 and 9.2 (ApplyRights).
    QObject::connect(mainForm->miShujuChushihua, &QAction::triggered, mainForm, [] {
        if (Fshujv_chushihua) Fshujv_chushihua->ShowModal();
    });
    QObject::connect(mainForm->miZidongBeifen, &QAction::triggered, mainForm, [] {
        if (Fzidong_beifen) Fzidong_beifen->ShowModal();
    });
    QObject::connect(mainForm->miGuanyu, &QAction::triggered, mainForm, [] {
        if (about) about->Show();
    });
}
