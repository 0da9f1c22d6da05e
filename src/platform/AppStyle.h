#pragma once
// The program's look, set once before its windows are built.
#include <QIcon>
#include <QStyle>

// Installs the application style: the platform's own, with combo-box lists that drop down
// below the box (as on the desktops the program is used on) instead of opening over it. Such a
// list is built when it first drops down, so an editable combo box costs no list until then.
void InstallAppStyle();

// The style's standard icon, read from its images when first drawn or measured rather than
// when asked for (the main window's tool bar asks for a dozen before the login).
QIcon StandardIconWhenDrawn(QStyle::StandardPixmap icon);
