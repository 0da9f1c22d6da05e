#include "EnterKeys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace EnterKeys {

namespace {

// Owned by the field it watches. An editable drop-down keeps the focus itself and hands keys to
// its line edit directly, so the drop-down is the one watched.
class EnterFilter : public QObject {
public:
    EnterFilter(QWidget* field, std::function<void()> action) : QObject(field), action_(std::move(action)) {
        field->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        Q_UNUSED(watched);
        // The short-cut check comes first: a field with an Enter rule keeps the key for itself.
        if (event->type() == QEvent::ShortcutOverride && isEnter(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return false;
        }
        if (event->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent*>(event))) return false;
        action_();
        event->accept();
        return true;
    }

private:
    std::function<void()> action_;
};

bool canTakeFocus(QWidget* w) { return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus; }

}  // namespace

bool isEnter(const QKeyEvent* e) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
    return (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == 0;
}

void onEnter(QWidget* field, std::function<void()> action) {
    if (field) new EnterFilter(field, std::move(action));
}

void moveOn(QWidget* field, QWidget* next) {
    QPointer<QWidget> to(next);
    onEnter(field, [to] {
        // As Tab does: a line edit taking the focus this way has its text selected.
        if (canTakeFocus(to)) to->setFocus(Qt::TabFocusReason);
    });
}

void order(std::initializer_list<QWidget*> chain) {
    auto it = chain.begin();
    for (; it != chain.end() && it + 1 != chain.end(); ++it) moveOn(*it, *(it + 1));
    if (it == chain.end()) return;
    // Enter on the button the order ends at presses it, as Space does.
    if (auto* button = qobject_cast<QAbstractButton*>(*it)) {
        QPointer<QAbstractButton> b(button);
        onEnter(button, [b] {
            if (b && b->isEnabled()) b->click();
        });
    }
}

}  // namespace EnterKeys
