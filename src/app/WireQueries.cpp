/*
 * Creates the query and hand-over windows, publishes the log-off function as an opener, and
 * connects the main window's actions. Most actions go through a modal helper; the bill query and
 * the hand-over are shown non-modally. Every handler tests its window reference at the click.
 */
#include "WireQueries.h"

#include "Openers.h"
#include "UFcaipin_xiaoshou_huizong.h"
#include "UFjiaoban_guanli.h"
#include "UFtuicai_chaxun.h"
#include "UFxiaoshou_caipin_chaxun.h"
#include "UFxiaoshou_tongjitu.h"
#include "UFyewu_huizong.h"
#include "Udangri_yewu.h"
#include "Ulogin.h"
#include "Umain.h"
#include "Uticheng_chaxun.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Hides the main window and every other window, then shows the login window emptied; the next
// login shows the main window again.
void LogOff() {
    // Windows are hidden, not closed, so their objects survive for the next login. The login
    // window is skipped in case it is already visible.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != loginForm && w->isVisible()) w->hide();
    if (!loginForm) return;
    // Index -1 leaves no entry selected; the editable text is emptied separately so that nothing
    // typed earlier remains.
    loginForm->ComboBox1->setCurrentIndex(-1);
    loginForm->ComboBox1->setEditText(QString());
    loginForm->Edit2->clear();
    loginForm->Show();
}

// Captures the reference object itself, not the window pointer, so each click sees its current
// content. The argument must therefore outlive the connection, which a local FormRef would not.
template <class W>
void connectModal(QAction* item, FormRef<W>& window) {
    QObject::connect(item, &QAction::triggered, mainForm, [&window] {
        if (window) window->ShowModal();
    });
}

}  // namespace

void WireQueries() {
    dangri_yewu = TForm::Create<Tdangri_yewu>();
    Fyewu_huizong = TForm::Create<TFyewu_huizong>();
    Fxiaoshou_tongjitu = TForm::Create<TFxiaoshou_tongjitu>();
    Fxiaoshou_caipin_chaxun = TForm::Create<TFxiaoshou_caipin_chaxun>();
    Fcaipin_xiaoshou_huizong = TForm::Create<TFcaipin_xiaoshou_huizong>();
    Ftuicai_chaxun = TForm::Create<TFtuicai_chaxun>();
    ticheng_chaxun = TForm::Create<Tticheng_chaxun>();
    Fjiaoban_guanli = TForm::Create<TFjiaoban_guanli>();
    Open.logOff = LogOff;
    if (!mainForm) return;
    // Non-modal: shown again while open, it only comes to the front. 营业查询 on the tool bar
    // triggers the menu item.
    QObject::connect(mainForm->miXiaoshouZhangdan, &QAction::triggered, mainForm, [] {
        if (!dangri_yewu) return;
        dangri_yewu->Show();
        // Also enlarges a window that was already open at its normal size.
        dangri_yewu->showMaximized();
    });
    QObject::connect(mainForm->tbJiaoban, &QAction::triggered, mainForm, [] {
        if (Fjiaoban_guanli) Fjiaoban_guanli->Show();
    });
    connectModal(mainForm->miRiHuizong, Fyewu_huizong);
    connectModal(mainForm->miRiTongjitu, Fxiaoshou_tongjitu);
    connectModal(mainForm->miCaipinLiushui, Fxiaoshou_caipin_chaxun);
    connectModal(mainForm->miCaipinHuizong, Fcaipin_xiaoshou_huizong);
    connectModal(mainForm->miTuicaiMingxi, Ftuicai_chaxun);
    connectModal(mainForm->miTichengChaxun, ticheng_chaxun);
}
