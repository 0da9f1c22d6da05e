/*
 * Builds the item and staff windows, gives the ordering window its sold-out prompt through a
 * static callback, and ties main-window actions to modal showings. The callback is set before the
 * main-window check, so it is in place either way.
 */
#include "WireItems.h"

#include "Openers.h"

#include "TForm.h"
#include "Ucaipin_guqing.h"
#include "Ufuwuyuan_list.h"
#include "Ufuwuyuan_zhuangtai.h"
#include "Ukouwei_shezhi.h"
#include "Umain.h"
#include "Upeisongyuan_list.h"
#include "Uquanpin_guqing.h"
#include "Ushangpin_add.h"
#include "Uticheng_shezhi.h"
#include "Uxiaofei.h"

#include <QAction>

void WireItems() {
    Fshangpin_add = TForm::Create<TFshangpin_add>();
    Fcaipin_guqing = TForm::Create<TFcaipin_guqing>();
    Fquanpin_guqing = TForm::Create<TFquanpin_guqing>();
    Fticheng_shezhi = TForm::Create<TFticheng_shezhi>();
    fuwuyuan_list = TForm::Create<Tfuwuyuan_list>();
    Ffuwuyuan_zhuangtai = TForm::Create<TFfuwuyuan_zhuangtai>();
    fkouwei_shezhi = TForm::Create<Tfkouwei_shezhi>();
    peisongyuan_list = TForm::Create<Tpeisongyuan_list>();
    // Has to follow the list window, whose pointer it is constructed with.
    peisongyuan_add = TForm::Create<Tpeisongyuan_add>(peisongyuan_list.get());

    // The ordering window's 估清 asks the count here and shows what is stored afterwards.
    Txiaofei::SoldOutCount = [](const QString& itemName) { return Fcaipin_guqing->AskCount(itemName); };

    if (!mainForm) return;
    // Captures nothing, so the same lambda can serve both the menu item and the tool button.
    const auto openStaff = [] { fuwuyuan_list->ShowModal(); };
    QObject::connect(mainForm->miJishi, &QAction::triggered, mainForm, openStaff);
    QObject::connect(mainForm->tbYuangong, &QAction::triggered, mainForm, openStaff);
    QObject::connect(mainForm->miKouwei, &QAction::triggered, mainForm, [] {
        fkouwei_shezhi->ShowModal();
        // ShowModal has returned by now, so the reload below runs after the window has closed; a
        // failed showing skips it.
        if (fkouwei_shezhi->lastShowingFailed()) return;
        // A refresh after the window: what was saved there stands; a failure goes to the log.
        try {
            mainForm->loadTastePickList();
        } catch (const DbError& e) {
            // Caught here because Qt does not support exceptions leaving a slot and passing
            // through its event loop.
            LogErrorText(e.logText());
        }
    });
    QObject::connect(mainForm->miSongcanyuan, &QAction::triggered, mainForm, [] { peisongyuan_list->ShowModal(); });
    QObject::connect(mainForm->miCaipinGuqing, &QAction::triggered, mainForm, [] { Fquanpin_guqing->ShowModal(); });
}
