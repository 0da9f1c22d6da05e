#pragma once
// The emulator link over TCP ("仿真"): a handheld emulator connects to the control and sends
// one request line per connection, ended by CR LF; each answer goes back on a new connection
// to the emulator's answer port, as the frame followed by CR LF. Everything runs on the
// user-interface thread: a received line goes to the control's input queue, which feeds it to
// the parser when no event handler or box of the control is running, and the control closes
// the connection after the line was dispatched.
//
// Bounds: the server listens on 127.0.0.1 unless the answer host is another machine; then it
// listens on every interface and accepts only that host's addresses. A line longer than
// MaxLineBytes is dropped with its connection; a connection gets ConnectionMs for its line;
// at most MaxConnections are open at once. Answers are sent one at a time, in order, each with
// ConnectTimeoutMs to connect; one that cannot be delivered is dropped without a word.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

#include <deque>
#include <functional>

class QTcpServer;

class EmulatorLink : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxLineBytes = 4096;
    static constexpr int ConnectionMs = 5000;
    static constexpr int MaxConnections = 16;
    static constexpr int ConnectTimeoutMs = 2000;
    static constexpr int SendMs = 5000;              // a connected answer connection, to deliver
    static constexpr size_t MaxQueuedAnswers = 256;  // answers waiting to be sent; more are dropped

    explicit EmulatorLink(QObject* parent = nullptr);
    ~EmulatorLink() override;

    bool isListening() const;
    // Starts listening; false when it could not (the port is in use, say).
    bool start(quint16 localPort, const QString& remoteHost, quint16 remotePort);
    // Stops listening and closes the connections not yet handled.
    void stop();
    // Queues one answer frame for the emulator's answer port.
    void send(const QByteArray& frame);
    // Closes a connection whose line was handled (nothing when it is already gone).
    void finish(QTcpSocket* connection);

    // A whole line (without its CR LF) arrived on `connection`.
    std::function<void(const QByteArray& line, QTcpSocket* connection)> onLine;
    // Reading failed (an oversized line): the control logs it.
    std::function<void()> onError;

private:
    void acceptPending();
    void readLine(QTcpSocket* s);
    void drop(QTcpSocket* s);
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
