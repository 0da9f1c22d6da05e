/*
 * Connects the phone functions in two layers: shared openers, and the main window's actions, timer
 * and start hooks. The history and quick-order openers are filled even without a main window.
 */
#include "WirePhone.h"

#include "CallerIdBox.h"
#include "Openers.h"
#include "TForm.h"
#include "Udm.h"
#include "Ulaidian_jilu.h"
#include "Ulaidian_luyin.h"
#include "Umain.h"
#include "Uxiaoshou2.h"

#include <QAction>
#include <QLineEdit>
#include <QTimer>

void WirePhone() {
    laidian_jilu = TForm::Create<Tlaidian_jilu>();
    Open.callHistory = [] { laidian_jilu->ShowModal(); };
    Open.quickPhoneOrder = [](const QString& text) { return QuickOpenPhoneOrder(text); };
    if (!mainForm) return;
    Open.reloadTodaysCalls = [] {
        // Both pointers are tested on every call; with either missing, nothing is reloaded.
        if (mainForm && DM) mainForm->loadTodaysCalls();
    };
    Open.mediaPlayer = [] { return mainForm ? mainForm->MediaPlayer1() : nullptr; };
    // Goes through the opener, so the menu item runs whatever is stored there at the time of the
    // click.
    QObject::connect(mainForm->miLaidianJilu, &QAction::triggered, mainForm, [] { Open.callHistory(); });
    QObject::connect(mainForm->Edit1, &QLineEdit::returnPressed, mainForm, &Tmain::Button2Click);
    QObject::connect(mainForm->Timer1, &QTimer::timeout, mainForm, [] { CallerIdBox::pollOnce(); });
    mainForm->CallerIdBoxStart = [] {
        return CallerIdBox::start(CallerIdPort, CallerIdLines,
                                  Tmain::CallerIdDeviceTypeFor(CallerIdLines, CallerIdPort, 0));
    };
    mainForm->RecorderStart = [](bool record) {
        // Created on the first call only; while the window exists, the record value of later calls
        // has no effect.
        if (!Flaidian_luyin) Flaidian_luyin = TForm::Create<TFlaidian_luyin>(record);
    };
}
