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
// MaxLineBytes is dropped with its connection; a connection gets ConnectionMs for its line and
// FirstByteMs for its first byte; a connection is closed as soon as it has sent more than a
// line without its line end. At most MaxConnections are open at once; when a newcomer finds
// them all taken, what every connection has sent is read first, and then the one that has sent
// the most without completing its line gives way, the oldest of equals (connections whose line
// was handed on wait for the host and are never dropped for one). Nothing more is
// read from a connection once its line is complete: at most MaxLineBytes + 3 bytes are held per
// connection, and a client that keeps sending is held back by TCP. Answers are sent one at a
// time, in order, each with ConnectTimeoutMs to connect; one that cannot be delivered is
// dropped without a word.
//
// The link's implementation (Qt Network) lives in the module libtallobox_emulator.so beside
// the library, loaded the first time the link is started, so that loading the library does
// not load the network stack. This header holds no network types: a connection is handed out
// as the QObject it is.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>

class EmulatorLink {
public:
    static constexpr int MaxLineBytes = 4096;
    static constexpr int ConnectionMs = 5000;
    static constexpr int FirstByteMs = 1000;
    static constexpr int MaxConnections = 16;
    static constexpr int ConnectTimeoutMs = 2000;
    static constexpr int SendMs = 5000;              // a connected answer connection, to deliver
    static constexpr size_t MaxQueuedAnswers = 256;  // answers waiting to be sent; more are dropped

    EmulatorLink() = default;
    EmulatorLink(const EmulatorLink&) = delete;
    EmulatorLink& operator=(const EmulatorLink&) = delete;
    virtual ~EmulatorLink() = default;

    virtual bool isListening() const = 0;
    // Starts listening; false when it could not (the port is in use, say).
    virtual bool start(quint16 localPort, const QString& remoteHost, quint16 remotePort) = 0;
    // Stops listening and closes the connections not yet handled.
    virtual void stop() = 0;
    // Queues one answer frame for the emulator's answer port.
    virtual void send(const QByteArray& frame) = 0;
    // Closes a connection whose line was handled (nothing when it is null or already gone).
    virtual void finish(QObject* connection) = 0;
    // The bytes received and held for the open connections (the link's and the sockets' buffers).
    virtual qint64 heldBytes() const = 0;

    // A whole line (without its CR LF) arrived on `connection`.
    std::function<void(const QByteArray& line, QObject* connection)> onLine;
    // Reading failed (an oversized line): the control logs it.
    std::function<void()> onError;

    // A new link from the module (loaded on the first call and kept to the end); null when the
    // module cannot be loaded.
    static std::unique_ptr<EmulatorLink> create();
};

// The module's entry point: a new link, owned by the caller.
extern "C" {
using TalloboxNewEmulatorLinkFn = EmulatorLink* (*)();
}
inline constexpr char kTalloboxEmulatorEntry[] = "tallobox_new_emulator_link";
