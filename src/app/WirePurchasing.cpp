/*
 * Creates nine windows and connects seven of them to eight main-window actions, since the purchase
 * window has both a menu item and a tool button. Fgonghuoshang_add and Fdanjv_fukuan get no action
 * here. Creation comes first because the connections store raw window pointers.
 */
#include "WirePurchasing.h"

#include "TForm.h"
#include "Ubaoshun.h"
#include "Ucaigou_jinhuo.h"
#include "Ucaigou_tuihuo.h"
#include "Udanjv_fukuan.h"
#include "Ugonghuoshang_add.h"
#include "Ugonghuoshang_xinxi.h"
#include "Ukucun_zongbiao.h"
#include "Umain.h"
#include "Upeiliao_guqing.h"
#include "Uwanglai_zhangwu.h"

#include <QAction>

namespace {

// The pointer is copied into the lambda and not tested on a click, so the window must stay alive
// as long as the action can fire. Replacing the global reference later would not redirect the
// action.
template <class W>
void showOn(QAction* action, W* window) {
    QObject::connect(action, &QAction::triggered, mainForm, [window]() { window->ShowModal(); });
}

}  // namespace

void WirePurchasing() {
    Fcaigou_jinhuo = TForm::Create<TFcaigou_jinhuo>();
    Fcaigou_tuihuo = TForm::Create<TFcaigou_tuihuo>();
    Fbaoshun = TForm::Create<TFbaoshun>();
    Fkucun_zongbiao = TForm::Create<TFkucun_zongbiao>();
    Fpeiliao_guqing = TForm::Create<TFpeiliao_guqing>();
    Fgonghuoshang_xinxi = TForm::Create<TFgonghuoshang_xinxi>();
    Fgonghuoshang_add = TForm::Create<TFgonghuoshang_add>();
    Fwanglai_zhangwu = TForm::Create<TFwanglai_zhangwu>();
    Fdanjv_fukuan = TForm::Create<TFdanjv_fukuan>();
    if (!mainForm) return;
    showOn(mainForm->miShangpinCaigou, Fcaigou_jinhuo.get());
    showOn(mainForm->tbCaigou, Fcaigou_jinhuo.get());
    showOn(mainForm->miCaigouTuihuo, Fcaigou_tuihuo.get());
    showOn(mainForm->miShangpinBaosun, Fbaoshun.get());
    showOn(mainForm->miKucunChaxun, Fkucun_zongbiao.get());
    showOn(mainForm->miPeiliaoGuqing, Fpeiliao_guqing.get());
    showOn(mainForm->miGonghuoshang, Fgonghuoshang_xinxi.get());
    showOn(mainForm->miWanglaiZhangwu, Fwanglai_zhangwu.get());
}
