#pragma once
// Helpers of the handheld link tests: frames as bytes, a fake host for the core, a test host
// for the control (event sink and site), the library registered in a temporary registration
// file, and a pseudo-terminal pair in raw mode.
#include "ComRegistry.h"
#include "Gbk.h"
#include "SerialPorts.h"
#include "core/LinkCore.h"
#include "tallobox_TLB.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace linktest {

using tallobox::Bytes;

// "02 21 FF" -> bytes.
inline Bytes hex(const std::string& text) {
    Bytes out;
    int nib = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (nib < 0) {
            nib = v;
        } else {
            out += static_cast<char>(nib * 16 + v);
            nib = -1;
        }
    }
    return out;
}

inline std::string toHex(const Bytes& b) {
    std::string s;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i) s += ' ';
        s += tallobox::hex2(static_cast<uint8_t>(b[i]));
    }
    return s;
}

inline Bytes gbk(const QString& s) {
    const QByteArray b = Gbk::encode(s);
    return Bytes(b.constData(), static_cast<size_t>(b.size()));
}
inline QString fromGbk(const Bytes& b) { return Gbk::decode(QByteArray(b.data(), static_cast<qsizetype>(b.size()))); }

// A request frame from the base station: lines joined by 0x1C, checksum in upper-case hex.
// base >= 0 adds the 0x05 prefix with that base address.
inline Bytes request(int palm, int control, int command, const std::vector<Bytes>& lines, int base = -1) {
    Bytes f;
    f += '\x02';
    if (base >= 0) {
        f += '\x05';
        f += static_cast<char>(base);
    }
    f += static_cast<char>(palm);
    f += static_cast<char>(control);
    f += static_cast<char>(command);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) f += '\x1C';
        f += lines[i];
    }
    f += '\x03';
    const uint8_t x = tallobox::xorChecksum(f);
    static const char* d = "0123456789ABCDEF";
    f += d[x >> 4];
    f += d[x & 15];
    return f;
}

// An answer frame as the control sends it.
inline Bytes answer(int palm, int control, int command, const Bytes& text) {
    return tallobox::buildFrame(palm, control, command, tallobox::payloadFromText(text));
}

// A host for the core alone: records what the core does; `onEvent` answers events.
class FakeHost : public tallobox::LinkHost {
public:
    tallobox::LinkCore core{*this};
    std::vector<int32_t> events;
    std::vector<Bytes> sent;
    std::vector<std::string> boxes;
    int statusErrors = 0;
    bool open = true;
    std::function<bool(int32_t)> onEvent;

    bool raiseEvent(int32_t dispid) override {
        events.push_back(dispid);
        return onEvent ? onEvent(dispid) : true;
    }
    void statusError() override { ++statusErrors; }
    void errorBox(const char* caption, const char* text) override {
        boxes.push_back(std::string(caption) + "|" + text);
    }
    void logReceived(const tallobox::FrameHeader&, const std::vector<Bytes>&, tallobox::FrameParser::Link) override {}
    void logSent(const Bytes&) override {}
    bool serialOpen() const override { return open; }
    void writeSerial(const Bytes& frame) override { sent.push_back(frame); }
    bool emulatorListening() const override { return false; }
    void sendEmulator(const Bytes&) override {}

    void feed(const Bytes& bytes) {
        for (char c : bytes) core.feed(static_cast<uint8_t>(c), tallobox::FrameParser::Link::Serial);
    }
    Bytes lastSent() const { return sent.empty() ? Bytes() : sent.back(); }
    void clear() {
        events.clear();
        sent.clear();
        boxes.clear();
        statusErrors = 0;
    }
};

// A free port above 10000 on the loopback interface.
inline quint16 freePort() {
    for (;;) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, 0) && probe.serverPort() > 10000) return probe.serverPort();
    }
}

// Runs the event loop until `done` or the time is up.
inline bool waitFor(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// The emulator's answer port: every connection's bytes, once it closed.
class AnswerPort {
public:
    QTcpServer server;
    std::vector<Bytes> received;
    AnswerPort() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                auto data = std::make_shared<Bytes>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, data] { *data += s->readAll().toStdString(); });
                QObject::connect(s, &QTcpSocket::disconnected, s, [this, s, data] {
                    *data += s->readAll().toStdString();
                    received.push_back(*data);
                    s->deleteLater();
                });
            }
        });
    }
};

// A pseudo-terminal pair in raw mode; the test plays the base station on the master side.
class PtyPair {
public:
    PtyPair() {
        char name[256] = {};
        termios tio{};
        cfmakeraw(&tio);
        if (openpty(&master_, &slave_, name, &tio, nullptr) != 0) {
            master_ = slave_ = -1;
            return;
        }
        slavePath_ = QString::fromLocal8Bit(name);
        cfmakeraw(&tio);
        tcsetattr(master_, TCSANOW, &tio);
        tcsetattr(slave_, TCSANOW, &tio);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() {
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    bool ok() const { return master_ >= 0; }
    const QString& slavePath() const { return slavePath_; }

    void write(const Bytes& bytes) const {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += static_cast<size_t>(n);
            else
                QThread::msleep(1);
        }
    }
    // Reads what arrives until `count` bytes are there or the time is up (events keep running).
    Bytes read(size_t count, int ms = 3000) {
        QElapsedTimer t;
        t.start();
        while (buffer_.size() < count && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
                char buf[512];
                const ssize_t n = ::read(master_, buf, sizeof buf);
                if (n > 0) buffer_.append(buf, static_cast<size_t>(n));
            }
        }
        const size_t n = std::min(count, buffer_.size());
        Bytes out = buffer_.substr(0, n);
        buffer_.erase(0, n);
        return out;
    }
    // One whole answer frame: bytes up to ETX and the two checksum digits.
    Bytes readFrame(int ms = 3000) {
        Bytes f;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            const Bytes b = read(1, 50);
            if (b.empty()) continue;
            f += b;
            if (f.size() >= 7 && static_cast<uint8_t>(f[f.size() - 3]) == 0x03) return f;
        }
        return f;
    }
    // Everything that arrives within `ms`.
    Bytes drain(int ms) {
        Bytes out;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) out += read(1, 5);
        return out;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    Bytes buffer_;
};

// A host of the control: the event sink, counting events and answering through handlers, and
// the site that receives the control's message boxes.
class TestHost : public Ttb_ocxEventSink, public com::IControlSite {
public:
    com::ComPtr<Itb_ocx> control;
    std::vector<int32_t> events;
    std::map<int32_t, std::function<com::HResult()>> handlers;
    QStringList messages;  // "caption|text"
    uint32_t cookie = 0;

    com::HResult Invoke(int32_t dispid) override {
        if (dispid == tb_ocx_dispid::OnPaint) return com::Ok;  // painting is not counted
        events.push_back(dispid);
        auto it = handlers.find(dispid);
        return it != handlers.end() ? it->second() : com::Ok;
    }
    void ShowMessage(MessageKind, const QString& caption, const QString& text) override {
        messages << caption + u'|' + text;
    }
    int count(int32_t dispid) const { return static_cast<int>(std::count(events.begin(), events.end(), dispid)); }

    // Creates the control through its class identifier and connects to it.
    ::testing::AssertionResult create() {
        QString why;
        const com::HResult r = CreateTb_ocx(control, &why);
        if (com::failed(r)) return ::testing::AssertionFailure() << "CreateTb_ocx: " << why.toStdString();
        if (com::failed(AdviseTb_ocx(control, this, &cookie))) return ::testing::AssertionFailure() << "Advise";
        SetTb_ocxSite(control, this);
        return ::testing::AssertionSuccess();
    }
    void release() {
        if (!control) return;
        UnadviseTb_ocx(control, cookie);
        SetTb_ocxSite(control, nullptr);
        control.reset();
    }
    ~TestHost() { release(); }

    // Property helpers (failing the test on an error result).
    int32_t getInt(const char* name) {
        QVariant v;
        EXPECT_TRUE(com::succeeded(control->GetProperty(QLatin1String(name), &v))) << name;
        return v.toInt();
    }
    QString getText(const char* name) {
        QVariant v;
        EXPECT_TRUE(com::succeeded(control->GetProperty(QLatin1String(name), &v))) << name;
        return v.toString();
    }
    void set(const char* name, const QVariant& value) {
        EXPECT_TRUE(com::succeeded(control->SetProperty(QLatin1String(name), value))) << name;
    }
    // The control's status memo.
    QString statusMemo() {
        QWidget* w = Tb_ocxWidget(control);
        auto* m = w ? w->findChild<QPlainTextEdit*>(QStringLiteral("memStatus")) : nullptr;
        return m ? m->toPlainText() : QString();
    }
    // Every request line of the current frame (through Fields, which leaves them in place).
    QStringList fields() {
        QString all;
        control->get_Fields(&all);
        QStringList ls = all.split(QStringLiteral("\r\n"));
        if (!ls.isEmpty() && ls.last().isEmpty()) ls.removeLast();
        return ls;
    }
};

// A temporary registration file with the library registered, and a temporary data folder,
// for the life of the object.
class RegisteredLibrary {
public:
    explicit RegisteredLibrary(const QString& library = QStringLiteral(TALLOBOX_LIBRARY))
        : library_(library), previousFolder_(qgetenv(ComRegistry::kFolderEnv)) {
        ComRegistry::setFolderOverride(registry_.path());
        qputenv("TALLOBOX_DATA_PATH", QFile::encodeName(data_.path()));
        QString why;
        result = ComRegistry::registerServer(library_, false, &why);
        error = why;
    }
    ~RegisteredLibrary() {
        ComRegistry::registerServer(library_, true);
        ComRegistry::setFolderOverride(QFile::decodeName(previousFolder_));
        qunsetenv("TALLOBOX_DATA_PATH");
    }
    QString dataPath() const { return data_.path() + u'/'; }
    QString dataFile(const QString& name) const { return data_.path() + u'/' + name; }
    com::HResult result;
    QString error;

private:
    QString library_;
    QByteArray previousFolder_;  // the registration folder before this one
    QTemporaryDir registry_;
    QTemporaryDir data_;
};

// A control created by a test host in a registered library, with a pseudo-terminal on serial
// port 3 for it to open.
class PtyControlTest : public ::testing::Test {
protected:
    static constexpr int kPort = 3;
    RegisteredLibrary lib;
    PtyPair pty;
    TestHost host;

    void SetUp() override {
        ASSERT_EQ(lib.result, com::Ok) << lib.error.toStdString();
        ASSERT_TRUE(pty.ok());
        SerialPorts::setOverride(kPort, pty.slavePath());
        ASSERT_TRUE(host.create());
    }
    void TearDown() override {
        host.release();
        SerialPorts::setOverride(kPort, QString());
    }
    void openPort() {
        host.set("SerialPort", kPort);
        host.set("Opened", 1);
        ASSERT_EQ(host.getInt("Opened"), -1);
    }
    QString statusMemo() { return host.statusMemo(); }
};

}  // namespace linktest
