#include "WireTakeout.h"

#include "Dialogs.h"
#include "TForm.h"
#include "Udayin_58.h"
#include "Udayin_76.h"
#include "Udm.h"
#include "Ukuaican_waimai.h"
#include "Umain.h"
#include "Ushoukuan.h"
#include "Ushoukuan_chengpi.h"
#include "Uwaimai_dingdan_shanchu_rizhi.h"
#include "Uxiaoshou.h"

#include <QAction>

void WireTakeout() {
    xiaoshou = TForm::Create<Txiaoshou>();
    Fdayin_76 = TForm::Create<TFdayin_76>();
    Fdayin_58 = TForm::Create<TFdayin_58>();
    Fkuaican_waimai = TForm::Create<TFkuaican_waimai>();
    shoukuan = TForm::Create<Tshoukuan>(Fkuaican_waimai.get());
    Fshoukuan_chengpi = TForm::Create<TFshoukuan_chengpi>();
    Fwaimai_dingdan_shanchu_rizhi = TForm::Create<TFwaimai_dingdan_shanchu_rizhi>();

    // Carts of windows that were open when the program last ended. (With a condition the
    // delete writes nothing when there is nothing to delete; without one SQLite rewrites the
    // empty table at every start.)
    try {
        DM->ADObendi.Execute(QStringLiteral("delete from 销售临时表 where 1 = 1"));
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }

    if (!mainForm) return;
    QObject::connect(mainForm->tbWaimai, &QAction::triggered, mainForm, [] { OpenTakeoutEntry(); });
    auto openList = [] { Fkuaican_waimai->ShowModal(); };
    QObject::connect(mainForm->tbWaimaiChaxun, &QAction::triggered, mainForm, openList);
    QObject::connect(mainForm->miWaimaiDingdan, &QAction::triggered, mainForm, openList);
    QObject::connect(mainForm->miWaimaiShanchu, &QAction::triggered, mainForm,
                     [] { Fwaimai_dingdan_shanchu_rizhi->ShowModal(); });
}
