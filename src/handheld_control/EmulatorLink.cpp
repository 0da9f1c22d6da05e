#include "EmulatorLink.h"

#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace {

// The folder this library was loaded from (empty when it cannot be told).
QString libraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&libraryFolder), &info) == 0 || !info.dli_fname) return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

// The module beside this library (else by its plain name), loaded once and never unloaded: the
// links it made may outlive any one control.
TalloboxNewEmulatorLinkFn entry() {
    static QLibrary lib;
    static const TalloboxNewEmulatorLinkFn loaded = []() -> TalloboxNewEmulatorLinkFn {
        const QString folder = libraryFolder();
        bool ok = false;
        if (!folder.isEmpty()) {
            lib.setFileName(folder + QStringLiteral("/libtallobox_emulator.so"));
            ok = lib.load();
        }
        if (!ok) {
            lib.setFileName(QStringLiteral("tallobox_emulator"));
            ok = lib.load();
        }
        return ok ? reinterpret_cast<TalloboxNewEmulatorLinkFn>(lib.resolve(kTalloboxEmulatorEntry)) : nullptr;
    }();
    return loaded;
}

}  // namespace

std::unique_ptr<EmulatorLink> EmulatorLink::create() {
    const TalloboxNewEmulatorLinkFn make = entry();
    return std::unique_ptr<EmulatorLink>(make ? make() : nullptr);
}
