/*
 * Installs an opener that runs the takeout order editor and then brings the takeout list up to
 * date. The list is requeried only if its window exists and its query is already open.
 */
#include "WireOrderEditor.h"

#include "Dialogs.h"
#include "Openers.h"
#include "TForm.h"
#include "Udingdan_xiugai.h"
#include "Ufahuo.h"
#include "Ukuaican_waimai.h"
#include "Utuidan.h"
#include "Utuihuo.h"
#include "Utuikuan.h"

void WireOrderEditor() {
    Fdingdan_xiugai = TForm::Create<TFdingdan_xiugai>();
    fahuo = TForm::Create<Tfahuo>();
    tuihuo = TForm::Create<Ttuihuo>();
    tuikuan = TForm::Create<Ttuikuan>();
    tuidan = TForm::Create<Ttuidan>();
    Open.editTakeoutOrder = [](const QString& orderNo, bool paid) {
        OpenTakeoutOrderEditor(orderNo, paid);
        // The editor refreshes nothing: the list runs its query again to show what was saved.
        if (!Fkuaican_waimai || !Fkuaican_waimai->ADOQuery1.Active()) return;
        try {
            Fkuaican_waimai->ADOQuery1.Requery();
        } catch (const DbError& e) {
            Dialogs::error(e.message());
            return;
        }
        // Runs the list's own click handler as though a cell had been clicked, and only after a
        // requery that succeeded.
        Fkuaican_waimai->DBGridEh1CellClick();
    };
}
