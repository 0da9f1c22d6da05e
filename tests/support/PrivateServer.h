#pragma once
// A PostgreSQL cluster of the test's own on loopback (scripts/pg-test-server.sh), to stop, start
// or restart while the program works on it; the shared test server serves the other tests
// meanwhile. Removed when the object goes.
#include "Dataset.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace testing_support {

class PrivateServer {
public:
    PrivateServer();  // starts it; running() says whether it could
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    // Stops the server, keeping its data; start() brings it back on the same port.
    bool stop();
    bool start();
    // Writes kf.ini of the network edition on the cluster's database "postgres" into `folder`.
    void writeNetworkEdition(const QString& kfIni) const;

private:
    QString cluster() const { return dir_.path() + QStringLiteral("/pg"); }
    bool pgCtl(const QStringList& args) const;
    static std::optional<QString> script(const QStringList& args);
    QTemporaryDir dir_;
    int port_ = 0;
};

}  // namespace testing_support
