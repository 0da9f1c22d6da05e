/*
 * Creates ten windows, keeps them in global references, and hands eight of them as raw pointers to
 * a helper that opens them modally from main-window actions. Fcuncha_add and Fshangpin_xuanze get
 * no action here.
 */
#include "WireCustomers.h"

#include "TForm.h"
#include "Ucuncha_add.h"
#include "Ucuncha_guanli.h"
#include "Uhuifang_chaxun.h"
#include "Ujifen_duihuan.h"
#include "Ujifen_duihuan_chaxun.h"
#include "Ukehu_huifang.h"
#include "Umain.h"
#include "Ushangpin_xuanze.h"
#include "Ushengri_tx.h"
#include "Utixing_shezhi.h"
#include "Uweixiaofei_tx.h"

#include <QAction>

namespace {

// The lambda keeps the raw pointer read at wiring time and does not test it on a click, so the
// window must already exist and must outlive the connection. mainForm is the context object and
// has to be non-null.
template <class W>
void showModalOn(QAction* action, W* window) {
    QObject::connect(action, &QAction::triggered, mainForm, [window]() { window->ShowModal(); });
}

}  // namespace

void WireCustomers() {
    Fjifen_duihuan = TForm::Create<TFjifen_duihuan>();
    Fjifen_duihuan_chaxun = TForm::Create<TFjifen_duihuan_chaxun>();
    Fcuncha_guanli = TForm::Create<TFcuncha_guanli>();
    Fcuncha_add = TForm::Create<TFcuncha_add>();
    Fshangpin_xuanze = TForm::Create<TFshangpin_xuanze>();
    tixing_shezhi = TForm::Create<Ttixing_shezhi>();
    shengri_tixing = TForm::Create<Tshengri_tixing>();
    weixiaofei_tx = TForm::Create<Tweixiaofei_tx>();
    Fkehu_huifang = TForm::Create<TFkehu_huifang>();
    Fhuifang_chaxun = TForm::Create<TFhuifang_chaxun>();
    // Only the connections depend on the main window; the references above are filled either way.
    if (!mainForm) return;
    // 积分兑换, 积分兑换查询, 存茶管理, 客户回访录入 and 客户回访查询 are guarded by rights (ApplyRights).
    showModalOn(mainForm->miJifenDuihuan, Fjifen_duihuan.get());
    showModalOn(mainForm->miJifenChaxun, Fjifen_duihuan_chaxun.get());
    showModalOn(mainForm->miCuncha, Fcuncha_guanli.get());
    showModalOn(mainForm->miTixingShezhi, tixing_shezhi.get());
    showModalOn(mainForm->miShengriTixing, shengri_tixing.get());
    showModalOn(mainForm->miWeixiaofeiTixing, weixiaofei_tx.get());
    showModalOn(mainForm->miKehuHuifang, Fkehu_huifang.get());
    showModalOn(mainForm->miHuifangChaxun, Fhuifang_chaxun.get());
}
