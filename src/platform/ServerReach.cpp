#include "ServerReach.h"

#include <libpq-fe.h>

#include <algorithm>

QString ServerAddress::hostName() const {
    const int colon = host.lastIndexOf(u':');
    if (colon > 0) {
        bool ok = false;
        host.mid(colon + 1).toInt(&ok);
        if (ok) return host.left(colon);
    }
    return host;
}

int ServerAddress::portNumber() const {
    const int colon = host.lastIndexOf(u':');
    if (colon > 0) {
        bool ok = false;
        const int p = host.mid(colon + 1).toInt(&ok);
        if (ok) return p;
    }
    return port;
}

ServerReach PingServer(const ServerAddress& address, int timeoutSeconds) {
    const QByteArray host = address.hostName().toUtf8();
    const QByteArray port = address.portNumber() > 0 ? QByteArray::number(address.portNumber()) : QByteArray();
    const QByteArray user = address.user.toUtf8();
    const QByteArray password = address.password.toUtf8();
    const QByteArray database = address.database.toUtf8();
    const QByteArray timeout = QByteArray::number(std::max(2, timeoutSeconds));
    const char* keys[] = {"host", "port", "user", "password", "dbname", "connect_timeout", nullptr};
    const char* values[] = {host.isEmpty() ? nullptr : host.constData(),
                            port.isEmpty() ? nullptr : port.constData(),
                            user.isEmpty() ? nullptr : user.constData(),
                            password.isEmpty() ? nullptr : password.constData(),
                            database.isEmpty() ? nullptr : database.constData(),
                            timeout.constData(),
                            nullptr};
    switch (PQpingParams(keys, values, 0)) {
        case PQPING_OK:
            return ServerReach::Answers;
        case PQPING_REJECT:
            return ServerReach::NotAccepting;
        case PQPING_NO_ATTEMPT:
            return ServerReach::BadSettings;
        case PQPING_NO_RESPONSE:
            break;
    }
    return ServerReach::NoAnswer;
}
