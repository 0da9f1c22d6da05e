/*
 * Takes an exclusive flock on a file named after the hashed name. The descriptor stays open for
 * the object's life, because closing it gives the lock up.
 */
#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SingleInstance::SingleInstance(const QString& name, const QString& folder) {
    QString dir = folder;
    if (dir.isEmpty()) dir = QString::fromLocal8Bit(qgetenv("TAVORA_LOCK_DIR"));
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    QDir().mkpath(dir);
    // Sixteen hex digits keep the file name short and valid even when the name holds slashes.
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    const QByteArray path = QFile::encodeName(dir + QStringLiteral("/tavora-") + hash + QStringLiteral(".lock"));
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    // LOCK_NB makes a held lock fail at once instead of waiting.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) alreadyRunning_ = true;
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0) ::close(fd_);
}
