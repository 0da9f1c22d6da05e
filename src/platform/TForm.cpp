#include "TForm.h"

#include "EnterKeys.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace {
TForm::ModalHook g_modalHook;
int g_deferBuilding = 0;
}  // namespace

TForm::DeferBuilding::DeferBuilding() { ++g_deferBuilding; }
TForm::DeferBuilding::~DeferBuilding() { --g_deferBuilding; }
bool TForm::buildingDeferred() { return g_deferBuilding > 0; }

void TForm::ensureBuilt() {
    if (built_) return;
    built_ = true;
    build();
}

void TForm::buildUnlessDeferred() {
    if (!buildingDeferred()) ensureBuilt();
}

void TForm::setVisible(bool visible) {
    if (visible) ensureBuilt();
    QDialog::setVisible(visible);
}

TForm::TForm(QWidget* parent) : QDialog(parent) { setWindowFlag(Qt::WindowContextHelpButtonHint, false); }

void TForm::setModalHook(ModalHook hook) { g_modalHook = std::move(hook); }
bool TForm::hasModalHook() { return static_cast<bool>(g_modalHook); }

int TForm::ShowModal() {
    ModalResult = mrNone;
    modalShowing_ = true;
    if (g_modalHook) {
        inHook_ = true;
        setVisible(true);  // runs FormShow
        ModalHook hook = g_modalHook;
        hook(this);
        inHook_ = false;
        if (isVisible()) {
            hide();
            FormClose();
        }
        modalShowing_ = false;
        return ModalResult;
    }
    // A window shown modally comes to the front, above the window that opened it.
    QTimer::singleShot(0, this, [this] {
        raise();
        activateWindow();
    });
    int r = exec();
    modalShowing_ = false;
    if (ModalResult == mrNone) ModalResult = r == QDialog::Accepted ? mrOk : mrCancel;
    return ModalResult;
}

void TForm::Show() {
    show();
    raise();
    activateWindow();
}

void TForm::Close() {
    if (modalShowing_ && ModalResult == mrNone) ModalResult = mrCancel;
    close();
}

void TForm::setModalResult(int result) {
    ModalResult = result;
    if (result != mrNone && modalShowing_) {
        if (inHook_) {
            hide();
            FormClose();
        } else {
            done(result);
        }
    }
}

void TForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Wide enough for its title beside the frame's buttons.
    const int titled = fontMetrics().horizontalAdvance(windowTitle()) + TitleButtonsWidth;
    if (!e->spontaneous() && width() < titled && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        resize(std::min(titled, maximumWidth()), height());
    if (!e->spontaneous()) FormShow();
}

void TForm::closeEvent(QCloseEvent* e) { QDialog::closeEvent(e); }

void TForm::setDefaultButton(QPushButton* button) {
    defaultButton_ = button;
    if (button) button->setDefault(true);
}

void TForm::keyPressEvent(QKeyEvent* e) {
    // An Enter that reaches the window was not taken by the field (or button) with the focus. A
    // dialog would press its default button, which Qt picks itself (the first button) when the
    // window names none: on top of what the field did with the key, such as moving on.
    if (EnterKeys::isEnter(e)) {
        if (defaultButton_ && defaultButton_->isVisible() && defaultButton_->isEnabled()) defaultButton_->click();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TForm::done(int r) {
    if (ModalResult == mrNone) ModalResult = (r == QDialog::Accepted) ? mrOk : (r == QDialog::Rejected ? mrCancel : r);
    FormClose();
    QDialog::done(r);
}
