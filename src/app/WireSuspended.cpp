#include "WireSuspended.h"

#include "Uguadan_chaxun.h"
#include "Umain.h"

#include <QAction>

void WireSuspended() {
    guadan_chaxun = TForm::Create<Tguadan_chaxun>();
    if (!mainForm) return;
    // The menu item and the tool button are both guarded by right 2.1 (ApplyRights).
    const auto open = [] {
        if (guadan_chaxun) guadan_chaxun->ShowModal();
    };
    QObject::connect(mainForm->miGuadanGuanli, &QAction::triggered, mainForm, open);
    QObject::connect(mainForm->tbGuadan, &QAction::triggered, mainForm, open);
}
