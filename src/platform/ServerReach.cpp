/*
 * Asks a PostgreSQL server for its state without logging in. PingServer splits the address through
 * hostName() and portNumber(), passes the parts to libpq as matching keys and values, and turns
 * the ping code into a ServerReach.
 */
#include "ServerReach.h"

#include "PgClient.h"

#include <algorithm>

namespace {
// Where ":port" starts in `host`, or -1 when it names none.
int portColon(const QString& host) {
    // "db:5433" gives 2. "db:" and "db:abc" give -1, as no number follows the colon, and the whole
    // text then stays the host name.
    const int colon = host.lastIndexOf(u':');
    bool ok = false;
    if (colon > 0) host.mid(colon + 1).toInt(&ok);
    return ok ? colon : -1;
}
}  // namespace

QString ServerAddress::hostName() const {
    const int colon = portColon(host);
    return colon < 0 ? host : host.left(colon);
}

int ServerAddress::portNumber() const {
    const int colon = portColon(host);
    return colon < 0 ? port : host.mid(colon + 1).toInt();
}

ServerReach PingServer(const ServerAddress& address, int timeoutSeconds) {
    const QByteArray host = address.hostName().toUtf8();
    const QByteArray port = address.portNumber() > 0 ? QByteArray::number(address.portNumber()) : QByteArray();
    const QByteArray user = address.user.toUtf8();
    const QByteArray password = address.password.toUtf8();
    const QByteArray database = address.database.toUtf8();
    const QByteArray timeout = QByteArray::number(std::max(2, timeoutSeconds));
    const char* keys[] = {"host", "port", "user", "password", "dbname", "connect_timeout", nullptr};
    // Entries pair with keys by position, and libpq uses its default for a null value. The
    // pointers refer to the byte arrays above, which must live until the ping returns.
    const char* values[] = {host.isEmpty() ? nullptr : host.constData(),
                            port.isEmpty() ? nullptr : port.constData(),
                            user.isEmpty() ? nullptr : user.constData(),
                            password.isEmpty() ? nullptr : password.constData(),
                            database.isEmpty() ? nullptr : database.constData(),
                            timeout.constData(),
                            nullptr};
    // Without the client library no server can be reached either: opening the connection says why.
    if (!pgClient().loaded) return ServerReach::BadSettings;
    switch (pgClient().pingParams(keys, values, 0)) {
        case PQPING_OK:
            return ServerReach::Answers;
        case PQPING_REJECT:
            return ServerReach::NotAccepting;
        case PQPING_NO_ATTEMPT:
            return ServerReach::BadSettings;
        case PQPING_NO_RESPONSE:
            // Shares the final return with any code not listed here.
            break;
    }
    return ServerReach::NoAnswer;
}
