/*
 * Creates the base-data window before its four editors, because each editor is constructed with
 * that window's pointer. The openers are filled even when there is no main window; only the menu
 * connection is skipped then.
 */
#include "WireBaseData.h"

#include "FloorRefresh.h"
#include "Openers.h"
#include "TForm.h"
#include "Ubaofang_add.h"
#include "Ujichu_ziliao.h"
#include "Ujishi_add.h"
#include "Umain.h"
#include "Ushoupai_add.h"
#include "Ushoupai_piliang.h"

#include <QAction>

void WireBaseData() {
    jichu_ziliao = TForm::Create<Tjichu_ziliao>();
    // The editors belong to the window, which they block while open.
    baofang_add = TForm::Create<Tbaofang_add>(jichu_ziliao.get());
    shoupai_add = TForm::Create<Tshoupai_add>(jichu_ziliao.get());
    shoupai_piliang = TForm::Create<Tshoupai_piliang>(jichu_ziliao.get());
    Fjishi_add = TForm::Create<TFjishi_add>(jichu_ziliao.get());

    Open.refillSlotCombo = [] {
        if (mainForm) mainForm->fillSlotCombo();
    };
    Open.showCurrentReservations = [] { RefreshFloorAtCurrentSlot(); };
    // With the window as context object, Qt drops the connection when it is destroyed.
    if (mainForm)
        QObject::connect(mainForm->miJichuZiliao, &QAction::triggered, jichu_ziliao.get(),
                         [] { jichu_ziliao->Show(); });
}
