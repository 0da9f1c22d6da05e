#pragma once
// Enter in a window's fields, as staff use it at the counter: Enter moves on to the next field
// in the order the window gives, or runs the field's own action. A field with such a rule takes
// the key: nothing else (the window, its default button) sees it.
#include <QWidget>

#include <functional>
#include <initializer_list>

class QKeyEvent;

namespace EnterKeys {

// Enter or Return (the keypad's Enter too) without Ctrl, Alt or Shift.
bool isEnter(const QKeyEvent* e);

// Enter in `field` runs `action`.
void onEnter(QWidget* field, std::function<void()> action);
// Enter in `field` moves the focus to `next`; where `next` is hidden or disabled the focus stays.
void moveOn(QWidget* field, QWidget* next);
// Enter moves along `chain`: each widget but the last moves on to the one after it. A button at
// the end is pressed by Enter only once it has the focus.
void order(std::initializer_list<QWidget*> chain);

}  // namespace EnterKeys
