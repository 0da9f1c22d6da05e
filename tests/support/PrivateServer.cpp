/*
 * Runs a PostgreSQL cluster inside a temporary folder that belongs to the object. The shell script
 * creates and finally stops the cluster, and its output tells the port; in between, stop() and
 * start() call pg_ctl directly, so the data and the port survive a restart. A port of 0 means that
 * no cluster came up, and the rest depends on that.
 */
#include "PrivateServer.h"

#include "Harness.h"
#include "IniFile.h"
#include "TextScrambler.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

#include <unistd.h>

namespace testing_support {

PrivateServer::PrivateServer() {
    if (!PgDatabase::available() || !dir_.isValid()) return;
    // As root the cluster belongs to "nobody", which must reach it.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup);
    // The script reports the port in its output, so "PORT=54321" gives 54321. A failed script
    // counts as empty output, which does not match and leaves port_ at 0.
    const auto m = QRegularExpression(QStringLiteral("PORT=(\\d+)"))
                       .match(script({QStringLiteral("start"), cluster()}).value_or(QString()));
    if (m.hasMatch()) port_ = m.captured(1).toInt();
}

PrivateServer::~PrivateServer() {
    // Runs before dir_ is destroyed, so the server is told to stop while its files still exist.
    if (port_ > 0) script({QStringLiteral("stop"), cluster()});
}

// Fast mode breaks off open sessions and rolls back their transactions instead of waiting for the
// clients to leave.
bool PrivateServer::stop() { return pgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("stop")}); }

bool PrivateServer::start() {
    // The port is given again so that settings written earlier still reach the server; the Unix
    // socket goes into the cluster's own folder.
    return pgCtl({QStringLiteral("-l"), cluster() + QStringLiteral("/server.log"), QStringLiteral("-o"),
                  QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off").arg(port_).arg(cluster()),
                  QStringLiteral("start")});
}

// `kfIni` is the path of the ini file itself, not of its folder.
void PrivateServer::writeNetworkEdition(const QString& kfIni) const {
    IniFile kf(kfIni);
    kf.writeString(QStringLiteral("运行模式"), QStringLiteral("值"), QStringLiteral("网络版"));
    kf.writeString(QStringLiteral("服务器"), QStringLiteral("值"),
                   QStringLiteral("127.0.0.1:") + QString::number(port_));
    kf.writeString(QStringLiteral("用户名"), QStringLiteral("值"), QStringLiteral("postgres"));
    kf.writeString(QStringLiteral("密码"), QStringLiteral("值"), EncodeText(QString()));
    kf.writeString(QStringLiteral("数据库名"), QStringLiteral("值"), QStringLiteral("postgres"));
}

bool PrivateServer::pgCtl(const QStringList& args) const {
    QStringList bins = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, since as text "9" would come after "16". The last entry is then the
    // highest version installed.
    std::sort(bins.begin(), bins.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    if (bins.isEmpty()) return false;
    const QString pgCtl = QStringLiteral("/usr/lib/postgresql/") + bins.last() + QStringLiteral("/bin/pg_ctl");
    QStringList command = QStringList{pgCtl,
                                      QStringLiteral("-D"),
                                      cluster() + QStringLiteral("/data"),
                                      QStringLiteral("-w"),
                                      QStringLiteral("-t"),
                                      QStringLiteral("60")} +
                          args;
    // PostgreSQL refuses to run as root: the script made the cluster the user "nobody"'s.
    if (::geteuid() == 0)
        command = QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")} + command;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // start() takes the list by reference, so when it reads the arguments takeFirst() has already
    // removed the program from them.
    p.start(::geteuid() == 0 ? QStringLiteral("runuser") : command.takeFirst(), command);
    // Longer than the 60 seconds given to pg_ctl, so that pg_ctl can report its own timeout first.
    p.waitForFinished(120000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

std::optional<QString> PrivateServer::script(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral(TAVORA_PG_SCRIPT)} + args);
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace testing_support
