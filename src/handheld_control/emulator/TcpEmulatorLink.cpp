// The emulator link's implementation over Qt Network, built as the module
// libtallobox_emulator.so that the link library loads when the link is first started.
#include "EmulatorLink.h"

#include <QHash>
#include <QHostAddress>
#include <QHostInfo>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>

namespace {

class TcpEmulatorLink final : public QObject, public EmulatorLink {
public:
    TcpEmulatorLink();
    ~TcpEmulatorLink() override;

    bool isListening() const override;
    bool start(quint16 localPort, const QString& remoteHost, quint16 remotePort) override;
    void stop() override;
    void send(const QByteArray& frame) override;
    void finish(QObject* connection) override;
    qint64 heldBytes() const override;

private:
    void acceptPending();
    void readLine(QTcpSocket* s);
    bool makeRoom();
    void checkFirstByte(QTcpSocket* s);
    void drop(QTcpSocket* s);
    void close(QTcpSocket* s);
    bool allowedPeer(const QHostAddress& peer) const;
    void sendNext();
    void sendDone(QTcpSocket* s);

    QTcpServer* server_;
    bool restricted_ = false;      // only the answer host's addresses may connect
    QList<QHostAddress> allowed_;  // those addresses (filled when a host name is resolved)
    int lookupId_ = -1;
    QString remoteHost_;
    quint16 remotePort_ = 0;
    QList<QPointer<QTcpSocket>> connections_;  // open incoming connections
    QHash<QTcpSocket*, QByteArray> reading_;   // those still reading their line, with its bytes so far
    std::deque<QByteArray> outbox_;
    QPointer<QTcpSocket> sending_;
};

TcpEmulatorLink::TcpEmulatorLink() : server_(new QTcpServer(this)) {
    // Taken from the server's list once its accepting is done: QTcpServer accepts in a loop and
    // announces each connection as it goes, so a connection dropped while it is announced would
    // let its client's next one in to the same loop, which then never ends under clients that
    // reconnect at once.
    connect(server_, &QTcpServer::newConnection, this, &TcpEmulatorLink::acceptPending, Qt::QueuedConnection);
}

TcpEmulatorLink::~TcpEmulatorLink() {
    stop();
    if (sending_) sending_->abort();
}

bool TcpEmulatorLink::isListening() const { return server_->isListening(); }

bool TcpEmulatorLink::start(quint16 localPort, const QString& remoteHost, quint16 remotePort) {
    stop();
    remoteHost_ = remoteHost;
    remotePort_ = remotePort;
    restricted_ = false;
    allowed_.clear();
    QHostAddress bind(QHostAddress::LocalHost);
    const QHostAddress literal(remoteHost);
    if (!literal.isNull()) {
        if (!literal.isLoopback()) {
            bind = QHostAddress::Any;
            restricted_ = true;
            allowed_ << literal;
        }
    } else if (remoteHost.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0) {
        // Another machine by name: nobody is let in until its addresses are known.
        bind = QHostAddress::Any;
        restricted_ = true;
        lookupId_ = QHostInfo::lookupHost(remoteHost, this, [this](const QHostInfo& info) {
            lookupId_ = -1;
            allowed_ = info.addresses();
        });
    }
    if (!server_->listen(bind, localPort)) {
        stop();
        return false;
    }
    return true;
}

void TcpEmulatorLink::stop() {
    if (lookupId_ >= 0) {
        QHostInfo::abortHostLookup(lookupId_);
        lookupId_ = -1;
    }
    server_->close();
    reading_.clear();
    const auto open = std::exchange(connections_, {});
    for (const QPointer<QTcpSocket>& s : open)
        if (s) {
            s->abort();
            s->deleteLater();
        }
}

bool TcpEmulatorLink::allowedPeer(const QHostAddress& peer) const {
    if (!restricted_) return true;
    for (const QHostAddress& a : allowed_) {
        if (a.isEqual(peer, QHostAddress::TolerantConversion)) return true;
        // A name of this machine (its host name may resolve to 127.0.1.1): any loopback peer.
        if (a.isLoopback() && peer.isLoopback()) return true;
    }
    return false;
}

// With more connections open than slots, one still without its line gives way: the one that has
// sent the most without completing a line (a client streaming bytes), the oldest of equals.
// What each has sent so far is read first, so a line already in is handed on, and a stream
// past a line's limit is dropped, before anyone is chosen. False when every open connection
// has handed its line on (they wait for the host and are not dropped).
bool TcpEmulatorLink::makeRoom() {
    connections_.removeAll(nullptr);
    if (connections_.size() <= MaxConnections) return true;
    const QList<QPointer<QTcpSocket>> open = connections_;
    for (const QPointer<QTcpSocket>& s : open)
        if (s && reading_.contains(s.data())) s->waitForReadyRead(0);  // emits readyRead: readLine
    connections_.removeAll(nullptr);
    if (connections_.size() <= MaxConnections) return true;
    QTcpSocket* most = nullptr;
    qint64 mostBytes = -1;
    for (const QPointer<QTcpSocket>& s : std::as_const(connections_)) {
        const auto it = reading_.constFind(s.data());
        if (it == reading_.constEnd()) continue;
        const qint64 sent = it.value().size() + s->bytesAvailable();
        if (sent > mostBytes) {
            most = s.data();
            mostBytes = sent;
        }
    }
    if (!most) return false;
    drop(most);
    return true;
}

void TcpEmulatorLink::acceptPending() {
    while (QTcpSocket* s = server_->nextPendingConnection()) {
        if (!allowedPeer(s->peerAddress())) {
            s->abort();  // closed unread
            s->deleteLater();
            continue;
        }
        connections_ << s;
        // Qt reads no more than this ahead of us: once the line is handed on, nothing more is
        // read, and a client that keeps sending is held back by TCP itself.
        s->setReadBufferSize(MaxLineBytes + 3);
        auto* timer = new QTimer(s);
        timer->setObjectName(QStringLiteral("lineTimer"));
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, s] { drop(s); });
        timer->start(ConnectionMs);
        auto* first = new QTimer(s);
        first->setObjectName(QStringLiteral("firstByteTimer"));
        first->setSingleShot(true);
        connect(first, &QTimer::timeout, this, [this, s] { checkFirstByte(s); });
        first->start(FirstByteMs);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { readLine(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            // Gone before its line was complete: nothing to handle. A line already handed on
            // keeps its connection until finish().
            if (reading_.contains(s)) drop(s);
        });
        reading_.insert(s, QByteArray());
        if (s->bytesAvailable() > 0) readLine(s);
        // Every other slot waits for the host: the newcomer goes, unless its line is in too.
        if (!makeRoom() && reading_.contains(s)) drop(s);
    }
}

// A connection that has sent nothing yet holds a slot for nobody: closed. What arrived while
// the event loop was held up is read first.
void TcpEmulatorLink::checkFirstByte(QTcpSocket* s) {
    if (!reading_.contains(s)) return;
    const QPointer<QTcpSocket> alive(s);
    if (reading_.value(s).isEmpty()) s->waitForReadyRead(0);
    if (alive && reading_.contains(s) && reading_.value(s).isEmpty()) drop(s);
}

void TcpEmulatorLink::readLine(QTcpSocket* s) {
    auto it = reading_.find(s);
    if (it == reading_.end()) return;  // the line was handed on already
    QByteArray& buf = it.value();
    // At most one byte more than a whole line with its CR LF: enough to see it is too long.
    buf += s->read(MaxLineBytes + 3 - buf.size());
    const qsizetype end = buf.indexOf("\r\n");
    if ((end < 0 && buf.size() > MaxLineBytes + 1) || end > MaxLineBytes) {
        drop(s);
        if (onError) onError();
        return;
    }
    if (end < 0) return;
    // One line per connection: the rest is not read.
    const QByteArray line = buf.left(end);
    reading_.remove(s);
    disconnect(s, &QTcpSocket::readyRead, this, nullptr);
    for (QTimer* t : s->findChildren<QTimer*>()) t->stop();
    if (onLine)
        onLine(line, s);
    else
        finish(s);
}

void TcpEmulatorLink::drop(QTcpSocket* s) {
    connections_.removeAll(s);
    reading_.remove(s);
    s->disconnect(this);
    s->abort();
    s->deleteLater();
}

void TcpEmulatorLink::finish(QObject* connection) {
    if (!connection) return;
    // Only one of the open connections is closed: the handle is matched by identity, never cast
    // blindly.
    QTcpSocket* open = nullptr;
    for (const QPointer<QTcpSocket>& s : std::as_const(connections_))
        if (s && static_cast<QObject*>(s.data()) == connection) open = s.data();
    if (open) close(open);
}

void TcpEmulatorLink::close(QTcpSocket* s) {
    connections_.removeAll(s);
    reading_.remove(s);
    s->disconnect(this);
    s->disconnectFromHost();
    s->deleteLater();
}

qint64 TcpEmulatorLink::heldBytes() const {
    qint64 n = 0;
    for (const QPointer<QTcpSocket>& s : connections_)
        if (s) n += s->bytesAvailable();
    for (const QByteArray& b : reading_) n += b.size();
    return n;
}

void TcpEmulatorLink::send(const QByteArray& frame) {
    if (outbox_.size() >= MaxQueuedAnswers) return;
    outbox_.push_back(frame + "\r\n");
    sendNext();
}

void TcpEmulatorLink::sendNext() {
    if (sending_ || outbox_.empty()) return;
    const QByteArray data = outbox_.front();
    outbox_.pop_front();
    auto* s = new QTcpSocket(this);
    sending_ = s;
    auto* timer = new QTimer(s);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, s] { sendDone(s); });
    connect(s, &QTcpSocket::connected, this, [s, timer, data] {
        timer->start(SendMs);
        s->write(data);
        s->disconnectFromHost();  // after what was written has gone out
    });
    connect(s, &QTcpSocket::disconnected, this, [this, s] { sendDone(s); });
    connect(s, &QTcpSocket::errorOccurred, this, [this, s] { sendDone(s); });
    timer->start(ConnectTimeoutMs);
    s->connectToHost(remoteHost_, remotePort_);
}

void TcpEmulatorLink::sendDone(QTcpSocket* s) {
    if (sending_ != s) return;
    sending_ = nullptr;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
    QTimer::singleShot(0, this, &TcpEmulatorLink::sendNext);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) EmulatorLink* tallobox_new_emulator_link() {
    return new TcpEmulatorLink;
}
