/*
 * Maps port numbers to device paths; setOverride writes the environment variable that devicePath
 * reads first.
 */
#include "SerialPorts.h"

#include <QFile>

namespace SerialPorts {

QByteArray overrideVariable(int port) { return "TAVORA_SERIAL_PORT_" + QByteArray::number(port); }

QString devicePath(int port) {
    const QByteArray env = qgetenv(overrideVariable(port).constData());
    // Stands before the range check, so an override gives even port 0 a path.
    if (!env.isEmpty()) return QFile::decodeName(env);
    if (port < 1) return {};
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

void setOverride(int port, const QString& path) {
    if (path.isEmpty())
        qunsetenv(overrideVariable(port).constData());
    else
        qputenv(overrideVariable(port).constData(), QFile::encodeName(path));
}

}  // namespace SerialPorts
