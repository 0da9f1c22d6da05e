/*
 * Links the settings dialog, the main window and the host window through callbacks: the dialog's
 * two hooks call the main window's button handlers, and the main window's two hooks call the host
 * window's. Each callback tests its target when it runs.
 */
#include "WireHandheld.h"

#include "Openers.h"
#include "Udiancai_ocx.h"
#include "Udiancaibao_shezhi.h"
#include "Umain.h"
#include "Uxiaofei.h"

#include <QAction>

void WireHandheld() {
    Fdiancai_ocx = TForm::Create<TFdiancai_ocx>();
    Fdiancaibao_shezhi = TForm::Create<TFdiancaibao_shezhi>();

    Open.reloadOrderingLines = [](const QString& tag) {
        // Lines saved for another tag, or while the ordering window is hidden, cause no reload.
        if (xiaofei && xiaofei->isVisible() && xiaofei->TagNo == tag) xiaofei->OpenLines();
    };

    if (!mainForm) return;
    mainForm->HandheldOpen = [] {
        if (Fdiancai_ocx) Fdiancai_ocx->Button1Click();
    };
    mainForm->HandheldClose = [] {
        if (Fdiancai_ocx) Fdiancai_ocx->Button2Click();
    };
    Fdiancaibao_shezhi.get()->openLink = [] {
        if (mainForm) mainForm->Button3Click();
    };
    Fdiancaibao_shezhi.get()->closeLink = [] {
        if (mainForm) mainForm->Button4Click();
    };
    QObject::connect(mainForm->miDiancaibaoShezhi, &QAction::triggered, mainForm, [] {
        if (Fdiancaibao_shezhi) Fdiancaibao_shezhi->ShowModal();
    });
}
