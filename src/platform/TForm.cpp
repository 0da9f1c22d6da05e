#include "TForm.h"

#include "Dialogs.h"
#include "EnterKeys.h"
#include "ErrorReport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
TForm::ModalHook g_modalHook;
int g_deferBuilding = 0;

// Up and Down in an editable drop-down list choose the item before or after the one its text
// names. The text often names none (an empty field, a value typed or read from the row), while
// the list still remembers an item of its own: Qt would move from that one, or not at all, and
// a person going through the form by keys ends with nothing chosen. There the keys choose the
// first item. The choice is announced as a pick from the list (activated), as Qt does.
class ComboArrowKeys final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* box = qobject_cast<QComboBox*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!box || !box->isEditable() || box->count() == 0 ||
            (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) ||
            (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
            return false;
        const int named = box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (named >= 0) {
            if (named != box->currentIndex()) box->setCurrentIndex(named);
            return false;  // Qt moves on from the item the text names
        }
        box->setCurrentIndex(0);
        emit box->activated(0);
        emit box->textActivated(box->itemText(0));
        return true;
    }
};

// Centres a window over its owner (its parent's window, else the active window) each time it is
// shown, within the owner's screen: the window manager would place it anywhere.
void placeOverOwner(QWidget* w) {
    // The owner: the window it belongs to, else the one it is opened from (the active window, or
    // the program's main window while the activation is still on its way back from a window
    // just closed).
    QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : QApplication::activeWindow();
    if (!w->parentWidget() && (!owner || !owner->isVisible() || owner == w)) {
        owner = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != w && top->isVisible() && top->inherits("QMainWindow")) owner = top;
    }
    if (!w->isWindow() || !owner || owner == w || !owner->isVisible() ||
        (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect ownerFrame = owner->frameGeometry();
    // Before its first showing the window has no frame yet: it gets one like its owner's.
    QSize size = w->frameGeometry().size();
    if (w->frameGeometry() == w->geometry()) size += owner->frameGeometry().size() - owner->size();
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(ownerFrame.center());
    if (const QScreen* screen = owner->screen()) {
        const QRect available = screen->availableGeometry();
        placed.moveLeft(std::max(available.left(), std::min(placed.left(), available.right() + 1 - placed.width())));
        placed.moveTop(std::max(available.top(), std::min(placed.top(), available.bottom() + 1 - placed.height())));
    }
    w->move(placed.topLeft());
}

// Every drop-down list of a window chooses by the arrow keys.
void watchComboArrowKeys(QWidget* window) {
    static ComboArrowKeys* const filter = new ComboArrowKeys;
    for (QComboBox* box : window->findChildren<QComboBox*>()) box->installEventFilter(filter);
}
}  // namespace

TForm::DeferBuilding::DeferBuilding() { ++g_deferBuilding; }
TForm::DeferBuilding::~DeferBuilding() { --g_deferBuilding; }
bool TForm::buildingDeferred() { return g_deferBuilding > 0; }

void TForm::ensureBuilt() {
    if (built_) return;
    built_ = true;
    build();
    watchComboArrowKeys(this);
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
    if (!failure && (!told || OpensDespiteErrors)) {
        // Placed once its size is known (FormShow may fit it to what it shows), before it is
        // mapped on the screen.
        placeOverOwner(this);
        return;
    }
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
