#include "TForm.h"

#include "Dialogs.h"
#include "EnterKeys.h"
#include "ErrorReport.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <utility>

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
        if (failure_) {
            inHook_ = false;
            withdraw();
            modalShowing_ = false;
            return ModalResult = mrCancel;
        }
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
    if (!e->spontaneous()) runFormShow();
}

void TForm::runFormShow() {
    lastShowingFailed_ = false;
    const int errors = Dialogs::errorCount();
    std::exception_ptr failure;
    {
        const Dialogs::FirstErrorOnly once;
        try {
            FormShow();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // A FormShow that reported a failure itself (it could not read what the window shows) has
    // told it: the window does not open either, and what it threw after goes to the log only.
    const bool told = Dialogs::errorCount() != errors;
    if (!failure && (!told || OpensDespiteErrors)) return;
    if (told && failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            if (ErrorReport::Log) ErrorReport::Log(ErrorReport::logText(e));
        } catch (...) {}
    }
    failure_ = told ? std::make_exception_ptr(Told()) : failure;
    lastShowingFailed_ = true;
    // Not put on the screen (the show event comes before the window is mapped), and told once
    // the showing is taken back. A modal showing enters its loop after the show: the loop's
    // first turn ends it.
    setAttribute(Qt::WA_DontShowOnScreen, true);
    if (!inHook_) QMetaObject::invokeMethod(this, &TForm::withdraw, Qt::QueuedConnection);
}

void TForm::withdraw() {
    if (!failure_) return;
    const std::exception_ptr failure = std::exchange(failure_, nullptr);
    if (modalShowing_ && !inHook_) {
        ModalResult = mrCancel;
        QDialog::done(QDialog::Rejected);  // FormClose belongs to a window that was open
    } else {
        QDialog::setVisible(false);
    }
    setAttribute(Qt::WA_DontShowOnScreen, false);
    try {
        std::rethrow_exception(failure);
    } catch (const Told&) {
    } catch (const std::exception& e) {
        ErrorReport::report(e);
    } catch (...) {
        ErrorReport::reportUnknown();
    }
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
