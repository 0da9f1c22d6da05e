#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace Translations {

QStringList install() {
    // Installed at most once per process: a second start (tests) finds them in place.
    static QStringList loaded;
    static bool done = false;
    if (done) return loaded;
    done = true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* module : {"qtbase", "qtmultimedia", "qtserialport"}) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        const QString name = QString::fromLatin1(module) + QStringLiteral("_zh_CN");
        if (translator->load(name, folder) && QCoreApplication::installTranslator(translator)) {
            loaded << name;
        } else {
            delete translator;
        }
    }
    return loaded;
}

}  // namespace Translations
