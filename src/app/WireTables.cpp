/*
 * Creates the table windows and lets callers pick a customer through a function value, without
 * handling the chooser window themselves.
 */
#include "WireTables.h"

#include "Openers.h"
#include "TableWindows.h"
#include "Ukehu_list.h"
#include "Ukuaisu_jiezhang.h"
#include "Ukuaisu_xuantai.h"
#include "Umain.h"

#include <QAction>

void WireTables() {
    CreateTableWindows();

    Open.pickCustomer = [](const QString& pickMode, const std::function<void(const PickedCustomer&)>& picked) {
        if (!kehu_list) return;
        kehu_list->PickMode = pickMode;
        kehu_list->PickCaller = nullptr;
        // Copies the caller's function into the chooser's callback and passes on just the id, name
        // and phone of the pick.
        kehu_list->OnPicked = [picked](const CustomerPick& p) {
            if (picked) picked({p.CustomerId, p.Name, p.Phone});
        };
        kehu_list->ShowModal();
        // Cleared once the modal showing ends, so a later use of the shared chooser cannot report
        // to this caller.
        kehu_list->OnPicked = nullptr;
    };

    if (!mainForm) return;
    // 选台F1 (and F1, which triggers it): modal. 结账F5: shown; F5 shows it modally itself.
    QObject::connect(mainForm->tbXuantai, &QAction::triggered, mainForm, [] {
        if (Fkuaisu_xuantai) Fkuaisu_xuantai->ShowModal();
    });
    QObject::connect(mainForm->tbJiezhang, &QAction::triggered, mainForm, [] {
        if (Fkuaisu_jiezhang) Fkuaisu_jiezhang->Show();
    });
}
