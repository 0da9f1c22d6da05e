#pragma once
// The program's look, set once before its windows are built.

// Installs the application style: the platform's own, with combo-box lists that drop down
// below the box (as on the desktops the program is used on) instead of opening over it (such a
// list is built when it first drops down, so an editable combo box costs no list until then),
// and standard icons read from their images when first drawn.
void InstallAppStyle();
