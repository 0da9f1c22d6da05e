// tallobox-register: registers a component library in the registration file (ComRegistry), as
// installing an ActiveX control does.
//
//   tallobox-register [/u] [/s] [library]
//
//   library  the library to register; default: libtallobox.so beside this program
//   /u       unregister instead (also -u, --unregister)
//   /s       silent: print nothing on success (also -s, --silent)
//
// The registration file is <folder>/com-registry.json, the folder being TAVORA_COM_REGISTRY when
// set, else ~/.config/tavora. Exit status: 0 done, 1 usage, 2 the library failed.
#include "ComRegistry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bool unregister = false;
    bool silent = false;
    QString library;
    const QStringList args = app.arguments().mid(1);
    for (const QString& a : args) {
        const QString l = a.toLower();
        if (l == QLatin1String("/u") || l == QLatin1String("-u") || l == QLatin1String("--unregister")) {
            unregister = true;
        } else if (l == QLatin1String("/s") || l == QLatin1String("-s") || l == QLatin1String("--silent")) {
            silent = true;
        } else if (l == QLatin1String("-h") || l == QLatin1String("--help") || l == QLatin1String("/?")) {
            std::printf("usage: tallobox-register [/u] [/s] [library]\n");
            return 0;
        } else if (library.isEmpty() && !a.startsWith(u'-')) {
            library = a;
        } else {
            std::fprintf(stderr, "usage: tallobox-register [/u] [/s] [library]\n");
            return 1;
        }
    }
    if (library.isEmpty()) library = QCoreApplication::applicationDirPath() + QStringLiteral("/libtallobox.so");
    library = QFileInfo(library).absoluteFilePath();

    QString why;
    const com::HResult r = ComRegistry::registerServer(library, unregister, &why);
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    if (com::failed(r)) {
        std::fprintf(stderr, "%s in %s failed: %s\n", entry, qPrintable(library), qPrintable(why));
        return 2;
    }
    if (!silent)
        std::printf("%s in %s succeeded (%s).\n", entry, qPrintable(library), qPrintable(ComRegistry::filePath()));
    return 0;
}
