/*
 * Creates five ledger windows but connects an action for feiyong_chaxun alone; the others are just
 * placed in their global references.
 */
#include "WireLedger.h"

#include "Ufeiyong_chaxun.h"
#include "Ufeiyong_dengji.h"
#include "Umain.h"
#include "Ushouru_lb.h"
#include "Uzhichu_dengji.h"
#include "Uzhichu_lb.h"

#include <QAction>

void WireLedger() {
    feiyong_chaxun = TForm::Create<Tfeiyong_chaxun>();
    feiyong_dengji = TForm::Create<Tfeiyong_dengji>();
    zhichu_dengji = TForm::Create<Tzhichu_dengji>();
    Fshouru_lb = TForm::Create<TFshouru_lb>();
    Fzhichu_lb = TForm::Create<TFzhichu_lb>();
    if (!mainForm) return;
    // Guarded by right 7.4 (ApplyRights).
    QObject::connect(mainForm->miShouzhiMingxi, &QAction::triggered, mainForm, [] {
        // Tested on each click, so an empty reference makes the menu item do nothing.
        if (feiyong_chaxun) feiyong_chaxun->ShowModal();
    });
}
