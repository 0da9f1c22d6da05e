// The emulator link over TCP, end to end on the loopback interface: a test host switches it on,
// an emulator (a QTcpSocket client) sends request lines, and a test server on the answer port
// receives the answers. Ports are chosen by the system (above 10000).
#include "EmulatorLink.h"
#include "LinkTestSupport.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace linktest;
namespace ev = tb_ocx_dispid;

namespace {

class EmulatorLinkTest : public PtyControlTest {
protected:
    AnswerPort answers;
    quint16 local = 0;

    void SetUp() override {
        PtyControlTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(answers.server.isListening());
        local = freePort();
        host.set("LocalPort", local);
        host.set("RemotePort", answers.server.serverPort());
    }
    void switchOn() {
        host.set("EmluatorActive", 1);
        ASSERT_EQ(host.getInt("EmluatorActive"), 1);
    }
    // An emulator connection that sends `bytes`; it stays open until the control closes it.
    std::unique_ptr<QTcpSocket> emulator(const Bytes& bytes, const QHostAddress& from = QHostAddress()) {
        auto s = std::make_unique<QTcpSocket>();
        if (!from.isNull()) s->bind(from);
        s->connectToHost(QHostAddress::LocalHost, local);
        EXPECT_TRUE(s->waitForConnected(2000));
        s->write(bytes.data(), static_cast<qint64>(bytes.size()));
        s->flush();
        return s;
    }
    static bool closed(const std::unique_ptr<QTcpSocket>& s) {
        return waitFor([&] { return s->state() == QAbstractSocket::UnconnectedState; });
    }
    std::function<com::HResult()> reply(const QString& text) {
        return [this, text] {
            host.set("Input", text);
            return com::Ok;
        };
    }
};

}  // namespace

TEST_F(EmulatorLinkTest, RequestLineRaisesTheEventOnTheUiThreadAndTheAnswerComesBack) {
    switchOn();
    EXPECT_EQ(
        statusMemo(),
        QStringLiteral("仿真操作起动!\n本地端口为：%1\n远程端口为：%2").arg(local).arg(answers.server.serverPort()));
    bool uiThread = false;
    host.handlers[ev::OnLogout] = [&] {
        uiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        host.set("Input", QStringLiteral("bye"));
        return com::Ok;
    };
    auto e = emulator(request(0x21, 0xFF, 0x21, {"w"}) + "\r\n");
    ASSERT_TRUE(waitFor([&] { return !answers.received.empty(); }));
    EXPECT_TRUE(uiThread);
    EXPECT_EQ(toHex(answers.received[0]), toHex(answer(0x21, 0xFF, 0x21, "bye") + "\r\n"));
    EXPECT_TRUE(closed(e));  // one request per connection

    // Two frames on one line: both dispatched, answered in order. Address 0 stays 0.
    host.handlers[ev::OnGetSystemTime] = reply(QStringLiteral("12:00"));
    auto two = emulator(request(0, 0xFF, 0x21, {"w"}) + request(0x22, 0xFF, 0x16, {""}) + "\r\n");
    ASSERT_TRUE(waitFor([&] { return answers.received.size() == 3; }));
    EXPECT_EQ(toHex(answers.received[1]), toHex(answer(0, 0xFF, 0x21, "bye") + "\r\n"));
    EXPECT_EQ(toHex(answers.received[2]), toHex(answer(0x22, 0xFF, 0x16, "12:00") + "\r\n"));
    EXPECT_EQ(host.getInt("PalmAddress"), 0x22);
}

TEST_F(EmulatorLinkTest, DroppedInput) {
    switchOn();
    host.handlers[ev::OnLogout] = reply(QStringLiteral("bye"));
    // A checksum that leaves the STX out (accepted on the serial link), a bad checksum,
    // garbage, and a line without its CR LF: no event, no answer.
    Bytes noStx = request(0x21, 0xFF, 0x21, {"w"});
    const uint8_t x = tallobox::xorChecksum(std::string_view(noStx).substr(1, noStx.size() - 3));
    noStx = noStx.substr(0, noStx.size() - 2) + tallobox::hex2(x);
    Bytes bad = request(0x21, 0xFF, 0x21, {"w"});
    bad.back() = bad.back() == '0' ? '1' : '0';
    for (const Bytes& line :
         {noStx + "\r\n", bad + "\r\n", Bytes("\x02\r\x0a\x03zz\r\n"), request(0x21, 0xFF, 0x21, {"w"})}) {
        auto e = emulator(line);
        if (line.ends_with("\r\n")) {
            EXPECT_TRUE(closed(e));
        }
    }
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(host.events.empty());
    EXPECT_TRUE(answers.received.empty());
    // An oversized line: the connection is closed, the error logged.
    auto big = emulator(Bytes(5000, 'x'));
    EXPECT_TRUE(closed(big));
    EXPECT_TRUE(statusMemo().endsWith(QStringLiteral("处理数据出错")));
    // The link still works.
    auto ok = emulator(request(0x21, 0xFF, 0x21, {"w"}) + "\r\n");
    EXPECT_TRUE(waitFor([&] { return answers.received.size() == 1; }));
}

TEST_F(EmulatorLinkTest, NoAnswerListenerDoesNotHang) {
    switchOn();
    const quint16 port = answers.server.serverPort();
    answers.server.close();
    host.handlers[ev::OnLogout] = reply(QStringLiteral("bye"));
    for (int i = 0; i < 3; ++i) {
        auto e = emulator(request(0x21, 0xFF, 0x21, {std::to_string(i)}) + "\r\n");
        EXPECT_TRUE(closed(e));
    }
    EXPECT_EQ(host.count(ev::OnLogout), 3);
    // Listening again later: the next answer arrives.
    ASSERT_TRUE(answers.server.listen(QHostAddress::LocalHost, port));
    auto e = emulator(request(0x21, 0xFF, 0x21, {"w"}) + "\r\n");
    EXPECT_TRUE(closed(e));
    EXPECT_EQ(host.count(ev::OnLogout), 4);
    EXPECT_TRUE(waitFor([&] { return answers.received.size() == 1; }));
}

TEST_F(EmulatorLinkTest, ALineSentWhileAHandlerShowsABoxWaits) {
    switchOn();
    bool inLogin = false, nested = false;
    std::unique_ptr<QTcpSocket> second;
    host.handlers[ev::OnLogin] = [&] {
        inLogin = true;
        second = emulator(request(0x21, 0xFF, 0x21, {"w"}) + "\r\n");
        QEventLoop modal;
        QTimer::singleShot(300, &modal, &QEventLoop::quit);
        modal.exec();
        host.set("Input", QStringLiteral("w"));
        inLogin = false;
        return com::Ok;
    };
    host.handlers[ev::OnLogout] = [&] {
        nested = inLogin;
        host.set("Input", QStringLiteral("bye"));
        return com::Ok;
    };
    auto first = emulator(request(0x21, 0xFF, 0x20, {"w", "p"}) + "\r\n");
    ASSERT_TRUE(waitFor([&] { return answers.received.size() == 2; }));
    EXPECT_FALSE(nested);
    EXPECT_EQ(host.events, (std::vector<int32_t>{ev::OnLogin, ev::OnLogout}));
    EXPECT_EQ(toHex(answers.received[0]), toHex(answer(0x21, 0xFF, 0x20, "w") + "\r\n"));
}

TEST_F(EmulatorLinkTest, SerialPortSwitchesTheLinkOffAndBack) {
    openPort();
    switchOn();  // closes the port
    EXPECT_EQ(host.getInt("Opened"), 0);
    host.set("Opened", 1);  // switches the link off
    EXPECT_EQ(host.getInt("Opened"), -1);
    EXPECT_EQ(host.getInt("EmluatorActive"), 0);
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, local);
    EXPECT_FALSE(s.waitForConnected(1000));
    host.set("Opened", 0);
    // A port in use: the start fails, the flag still reads 1.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, local));
    host.set("EmluatorActive", 1);
    EXPECT_EQ(host.getInt("EmluatorActive"), 1);
    EXPECT_TRUE(statusMemo().endsWith(QStringLiteral("数据处理出错")));
}

TEST_F(EmulatorLinkTest, AnswerHostOnAnotherMachineLetsOnlyItIn) {
    host.handlers[ev::OnLogout] = reply(QStringLiteral("bye"));
    // Another loopback address is this machine: let in.
    host.set("RemoteHost", QStringLiteral("127.0.0.2"));
    switchOn();
    auto local2 = emulator(request(0x21, 0xFF, 0x21, {"w"}) + "\r\n", QHostAddress(QStringLiteral("127.0.0.2")));
    EXPECT_TRUE(waitFor([&] { return host.count(ev::OnLogout) == 1; }));
    // A documentation address stands for the other machine (nothing is sent to it): this
    // machine's connection is closed unread.
    host.set("EmluatorActive", 0);
    host.set("RemoteHost", QStringLiteral("192.0.2.1"));
    switchOn();
    auto foreign = emulator(request(0x21, 0xFF, 0x21, {"w"}) + "\r\n");
    EXPECT_TRUE(closed(foreign));
    EXPECT_EQ(host.count(ev::OnLogout), 1);
}

TEST_F(EmulatorLinkTest, FrameLogsKeepSecretsOut) {
    switchOn();
    host.set("IsDebug", 1);
    host.handlers[ev::OnLogin] = reply(QStringLiteral("w"));
    host.handlers[ev::OnConfig] = reply(QStringLiteral("Inn\r\nsecret99\r\n0\r\n2"));
    auto login = emulator(request(0x21, 0xFF, 0x20, {"w", "pw123"}) + "\r\n");
    ASSERT_TRUE(waitFor([&] { return answers.received.size() == 1; }));
    auto config = emulator(request(0x21, 0xFF, 0x19, {"25"}) + "\r\n");
    ASSERT_TRUE(waitFor([&] { return answers.received.size() == 2; }));
    const QString log = host.getText("Text");
    EXPECT_TRUE(log.contains(QStringLiteral("Get  :地址:33 基站:0 控制字:255 命令:32 内容:[w][****]")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("pw123")));
    const Bytes frame = answer(0x21, 0xFF, 0x19, "Inn\r\nsecret99\r\n0\r\n2");
    EXPECT_TRUE(log.contains(QStringLiteral("Send :02 21 ff 19 03 %1 %2 \r\n")
                                 .arg(QString::fromStdString(tallobox::hex2(frame[frame.size() - 2])))
                                 .arg(QString::fromStdString(tallobox::hex2(frame[frame.size() - 1])))))
        << log.toStdString();
    EXPECT_EQ(answers.received[1], frame + "\r\n");
}

TEST_F(EmulatorLinkTest, DownloadsAreAnsweredFromTheDataFolderElseByTheHost) {
    switchOn();
    QFile reasons(lib.dataFile(QStringLiteral("Reason.txt")));
    ASSERT_TRUE(reasons.open(QIODevice::WriteOnly));
    reasons.write("2\r\n001Too salty\r\n002Cold\r\n");
    reasons.close();
    host.handlers[ev::OnDownloadNote] = reply(QStringLiteral("0"));
    auto fromFile = emulator(request(0x21, 0xF1, 0x49, {"1"}) + "\r\n");
    ASSERT_TRUE(waitFor([&] { return answers.received.size() == 1; }));
    auto fromHost = emulator(request(0x21, 0xFF, 0x4A, {""}) + "\r\n");
    ASSERT_TRUE(waitFor([&] { return answers.received.size() == 2; }));
    EXPECT_EQ(answers.received[0], answer(0x21, 0xF1, 0x49, "1\r\n002\r\nCold") + "\r\n");
    EXPECT_EQ(answers.received[1], answer(0x21, 0xFF, 0x4A, "0") + "\r\n");
    EXPECT_EQ(host.events, std::vector<int32_t>{ev::OnDownloadNote});
}

// Every slot held by a connection that is slow with its line: a newcomer gets in, the one that
// has sent the most giving way (not the oldest), and a handheld's request is answered;
// connections that never send a byte are closed soon, well before their line's time is up.
TEST_F(EmulatorLinkTest, IdleConnectionsDoNotKeepTheHandheldOut) {
    switchOn();
    host.handlers[ev::OnLogout] = reply(QStringLiteral("bye"));
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i + 1 < EmulatorLink::MaxConnections; ++i) slow.push_back(emulator("\x02"));
    auto heavy = emulator(Bytes(3000, 'x'));  // within a line, but more than the others
    auto newcomer = emulator("\x02");
    EXPECT_TRUE(closed(heavy)) << "the one that sent the most gave way";
    EXPECT_EQ(slow.front()->state(), QAbstractSocket::ConnectedState) << "not the oldest";
    EXPECT_EQ(newcomer->state(), QAbstractSocket::ConnectedState);
    auto handheld = emulator(request(0x21, 0xFF, 0x21, {"w"}) + "\r\n");
    ASSERT_TRUE(waitFor([&] { return answers.received.size() == 1; }, EmulatorLink::ConnectionMs - 1000));
    EXPECT_EQ(toHex(answers.received[0]), toHex(answer(0x21, 0xFF, 0x21, "bye") + "\r\n"));

    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < EmulatorLink::MaxConnections; ++i) idle.push_back(emulator(""));
    auto second = emulator(request(0x21, 0xFF, 0x21, {"w"}) + "\r\n");
    ASSERT_TRUE(waitFor([&] { return answers.received.size() == 2; }, EmulatorLink::ConnectionMs - 1000));
    for (const auto& s : idle)
        EXPECT_TRUE(waitFor([&] { return s->state() == QAbstractSocket::UnconnectedState; },
                            EmulatorLink::ConnectionMs - 1000));
}

namespace {

// Clients on a thread of their own that stream bytes without ever ending a line, each
// connecting again as soon as the link drops it; they stop when this object goes, and after a
// minute at the most.
class Streamers {
public:
    Streamers(quint16 port, int count) : thread_([this, port, count] { run(port, count); }) {}
    ~Streamers() {
        stop_ = true;
        thread_.join();
    }
    std::atomic<long> connects{0};
    std::atomic<bool> ranOut{false};  // stopped by their own time limit

private:
    int connectTo(quint16 port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);  // in progress
        ++connects;
        return fd;
    }
    void run(quint16 port, int count) {
        std::vector<pollfd> fds(count);
        for (pollfd& p : fds) p = {connectTo(port), POLLOUT, 0};
        const std::string chunk(16384, 'x');
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!stop_ && std::chrono::steady_clock::now() < until) {
            ::poll(fds.data(), fds.size(), 5);
            for (pollfd& p : fds) {
                bool gone = (p.revents & (POLLERR | POLLHUP)) != 0;
                if (!gone && (p.revents & POLLOUT)) {
                    const ssize_t n = ::send(p.fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                    gone = n < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
                }
                if (gone) {
                    ::close(p.fd);
                    p.fd = connectTo(port);
                }
                p.revents = 0;
            }
        }
        ranOut = !stop_;
        for (const pollfd& p : fds) ::close(p.fd);
    }
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

// Sixteen clients streaming endless bytes without a line end and connecting again at once when
// dropped, against a host that takes its time with each request: the handheld, whose request
// follows its connection a moment later, is still answered (four in five at the least), one
// request at a time. (Were the oldest connection without its line to give way, the handheld
// would be it, and be dropped before its request arrived.)
TEST_F(EmulatorLinkTest, StreamingClientsDoNotStarveTheHandheld) {
    switchOn();
    host.handlers[ev::OnLogout] = [this] {
        QThread::msleep(10);  // a busy host
        host.set("Input", QStringLiteral("bye"));
        return com::Ok;
    };
    Streamers streamers(local, EmulatorLink::MaxConnections);
    ASSERT_TRUE(waitFor([&] { return streamers.connects > 4 * EmulatorLink::MaxConnections; }, 5000));
    constexpr int kRequests = 20;
    for (int i = 0; i < kRequests; ++i) {
        const size_t before = answers.received.size();
        // The handheld connects, and sends its request a moment later.
        auto handheld = emulator("");
        waitFor([] { return false; }, 20);
        const Bytes line = request(0x21, 0xFF, 0x21, {"w"}) + "\r\n";
        handheld->write(line.data(), qint64(line.size()));
        waitFor([&] { return answers.received.size() > before; }, 1500);
    }
    waitFor([&] { return answers.received.size() >= size_t(kRequests); }, 1500);
    const int answered = int(answers.received.size());
    EXPECT_GE(answered * 5, kRequests * 4)
        << answered << " of " << kRequests << " answered; the streamers connected " << streamers.connects << " times";
    EXPECT_GT(streamers.connects, 20 * EmulatorLink::MaxConnections) << "the streams were not dropped";
    EXPECT_FALSE(streamers.ranOut) << "the link was held up until the streams stopped";
}

namespace {

// The link itself, made by its module as the library makes it.
std::unique_ptr<EmulatorLink> newLink() {
    static QLibrary module(QFileInfo(QStringLiteral(TALLOBOX_LIBRARY)).absolutePath() +
                           QStringLiteral("/libtallobox_emulator.so"));
    const auto make = reinterpret_cast<TalloboxNewEmulatorLinkFn>(module.resolve(kTalloboxEmulatorEntry));
    return std::unique_ptr<EmulatorLink>(make ? make() : nullptr);
}

}  // namespace

// Clients that go on sending after their line while the host is busy with it: the link reads
// nothing more from them, so the bytes it holds stay within one line per connection however
// much they send; TCP holds the senders back.
TEST(EmulatorLinkBuffers, StreamingAfterTheLineIsNotRead) {
    auto link = newLink();
    ASSERT_TRUE(link);
    const quint16 port = freePort();
    ASSERT_TRUE(link->start(port, QStringLiteral("127.0.0.1"), freePort()));
    std::vector<QObject*> handed;  // lines the busy host has not finished
    link->onLine = [&](const QByteArray& line, QObject* connection) {
        EXPECT_EQ(line, "hello");
        handed.push_back(connection);
    };
    constexpr int kClients = 4;
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < kClients; ++i) {
        auto c = std::make_unique<QTcpSocket>();
        c->connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(c->waitForConnected(2000));
        c->write("hello\r\n");
        clients.push_back(std::move(c));
    }
    ASSERT_TRUE(waitFor([&] { return handed.size() == kClients; }));
    // Each client sends as fast as TCP takes it, up to 64 MB, until nothing more goes out.
    const QByteArray chunk(64 * 1024, 'x');
    std::vector<qint64> written(kClients, 0);
    auto sent = [&] {
        qint64 n = 0;
        for (int i = 0; i < kClients; ++i) n += written[i] - clients[i]->bytesToWrite();
        return n;
    };
    qint64 before = -1;
    for (int still = 0; still < 300 && sent() < kClients * (qint64(64) << 20);) {
        for (int i = 0; i < kClients; ++i)
            if (clients[i]->bytesToWrite() < chunk.size()) written[i] += clients[i]->write(chunk);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
        const qint64 now = sent();
        still = now == before ? still + 1 : 0;
        before = now;
    }
    EXPECT_LT(sent(), kClients * (qint64(64) << 20)) << "TCP held nobody back";
    EXPECT_LE(link->heldBytes(), kClients * (EmulatorLink::MaxLineBytes + 3));
    // The host finishes: the connections close and nothing is held.
    for (QObject* c : handed) link->finish(c);
    EXPECT_EQ(link->heldBytes(), 0);
    for (const auto& c : clients) EXPECT_TRUE(waitFor([&] { return c->state() == QAbstractSocket::UnconnectedState; }));
}

// The link's network part is a module beside the library, loaded at the first start. A library
// without it beside it (a copy elsewhere) fails the start as on a port in use, and the flag
// still reads 1.
TEST(EmulatorModuleTest, WithoutTheModuleTheStartFailsAsOnABusyPort) {
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("libtallobox.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALLOBOX_LIBRARY), copy));
    ASSERT_FALSE(QFile::exists(dir.filePath(QStringLiteral("libtallobox_emulator.so"))));
    RegisteredLibrary lib(copy);
    ASSERT_EQ(lib.result, com::Ok) << lib.error.toStdString();
    TestHost host;
    ASSERT_TRUE(host.create());
    const quint16 local = freePort();
    host.set("LocalPort", local);
    host.set("EmluatorActive", 1);
    EXPECT_EQ(host.getInt("EmluatorActive"), 1);
    EXPECT_TRUE(host.statusMemo().endsWith(QStringLiteral("数据处理出错")));
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, local);
    EXPECT_FALSE(s.waitForConnected(1000));
    host.set("EmluatorActive", 0);
    EXPECT_EQ(host.getInt("EmluatorActive"), 0);
}
