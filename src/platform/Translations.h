#pragma once
// Qt's own texts (standard buttons, file dialogs, context menus, device errors) in Chinese:
// the catalogues of the Qt modules the programs use, read from Qt's translations folder
// (Debian's qt6-translations-l10n). Called once at start-up, after the application object.
#include <QStringList>

namespace Translations {

// Installs the Chinese catalogues of qtbase, qtmultimedia and qtserialport that are present.
// Returns the names of the catalogues loaded; a missing one leaves its texts in English.
QStringList install();

}  // namespace Translations
