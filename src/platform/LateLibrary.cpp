/*
 * Loads a module from beside the executable, or failing that through the loader's own search, and
 * returns what its entry function gives.
 */
#include "LateLibrary.h"

#include <QCoreApplication>

#include <deque>

void* CallModuleEntry(const char* name, const char* entry) {
    // A deque grows at its end without moving its elements, and a QLibrary cannot be moved.
    static std::deque<QLibrary> modules;  // kept to the end
    QLibrary& lib = modules.emplace_back(QCoreApplication::applicationDirPath() + QStringLiteral("/lib") +
                                         QString::fromLatin1(name));
    if (!lib.load()) {
        lib.setFileName(QString::fromLatin1(name));
        if (!lib.load()) return nullptr;
    }
    using Entry = void* (*)();
    auto fn = reinterpret_cast<Entry>(lib.resolve(entry));
    return fn ? fn() : nullptr;
}
