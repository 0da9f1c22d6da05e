/*
 * Works out the program's base folder afresh on each call: the override wins, then TAVORA_HOME,
 * then the executable's folder, and lastly the working directory.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString g_override;
}

namespace ProgramFolder {
QString path() {
    if (!g_override.isEmpty()) return g_override;
    const QByteArray env = qgetenv("TAVORA_HOME");
    if (!env.isEmpty()) return QDir(QString::fromLocal8Bit(env)).absolutePath();
    // applicationDirPath() needs an application object, so calls made earlier fall through.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}
QString file(const QString& name) { return path() + u'/' + name; }
void setOverride(const QString& folder) { g_override = folder.isEmpty() ? QString() : QDir(folder).absolutePath(); }
}  // namespace ProgramFolder
