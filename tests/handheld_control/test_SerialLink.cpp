// The whole link over a pseudo-terminal in raw mode: a test host registers and creates the
// control by its class identifier, opens the pseudo-terminal as its serial port, and a
// simulated base station's frames raise the events and get the answer frames back.
#include "LinkTestSupport.h"

#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>

using namespace linktest;
namespace ev = tb_ocx_dispid;

namespace {

class SerialLinkTest : public PtyControlTest {
protected:
    void SetUp() override {
        PtyControlTest::SetUp();
        if (!HasFatalFailure()) openPort();
    }
    // The base station sends a frame in small pieces, as a radio link delivers it.
    void station(const Bytes& frame, size_t piece = 3) {
        for (size_t i = 0; i < frame.size(); i += piece) {
            pty.write(frame.substr(i, piece));
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
    }
    // The host's usual answer: Input := text, with the error bit when asked.
    std::function<com::HResult()> reply(const QString& text, bool error = false) {
        return [this, text, error] {
            if (error) host.set("Command", host.getInt("Command") + 128);
            host.set("Input", text);
            return com::Ok;
        };
    }
};

}  // namespace

TEST_F(SerialLinkTest, HostAnswersTheBaseStation) {
    EXPECT_EQ(statusMemo(), QStringLiteral("串行口 3 已经打开\n波特率设置为： 115200"));
    // Login: the host checks user and password as the handheld host does.
    host.handlers[ev::OnLogin] = [this] {
        const QStringList f = host.fields();
        if (f.value(0) == QStringLiteral("张三") && f.value(1) == QStringLiteral("123")) {
            host.set("Input", f.value(0));
        } else {
            host.set("Command", host.getInt("Command") + 128);
            host.set("Input", QStringLiteral("密码错误"));
        }
        return com::Ok;
    };
    station(request(0x21, 0xFF, 0x20, {gbk(QStringLiteral("张三")), "123", "", "", "25"}));
    EXPECT_EQ(toHex(pty.readFrame()), toHex(answer(0x21, 0xFF, 0x20, gbk(QStringLiteral("张三")))));
    EXPECT_EQ(host.events, std::vector<int32_t>{ev::OnLogin});
    EXPECT_EQ(host.getInt("Version"), 25);
    EXPECT_EQ(host.getText("WaiterID"), QStringLiteral("张三"));

    station(request(0x21, 0xFF, 0x20, {gbk(QStringLiteral("张三")), "999", "", "", "25"}));
    EXPECT_EQ(toHex(pty.readFrame()), toHex(answer(0x21, 0xFF, 0xA0, gbk(QStringLiteral("密码错误")))));

    // Opening a table: the request line is the table; the answer is it three times.
    host.handlers[ev::OnOpenTable] = [this] {
        const QString t = host.fields().value(0);
        host.set("Input", t + QStringLiteral("\r\n") + t + QStringLiteral("\r\n") + t);
        return com::Ok;
    };
    station(request(0x21, 0xFF, 0x60, {"12", "", "", "4"}));
    EXPECT_EQ(toHex(pty.readFrame()), toHex(answer(0x21, 0xFF, 0x60, "12\r\n12\r\n12")));
    EXPECT_EQ(host.getText("TableNo"), QStringLiteral("12"));
    EXPECT_EQ(host.getText("Account"), QStringLiteral("12"));

    // An order, and its repeat answered from the stored answer without the host.
    host.events.clear();
    host.handlers[ev::OnOrder] = reply(QStringLiteral("OK"));
    const Bytes order = request(0x21, 0xFF, 0x67, {"12", "1001", "2", "", "7"});
    station(order);
    const Bytes first = pty.readFrame();
    EXPECT_EQ(toHex(first), toHex(answer(0x21, 0xFF, 0x67, "OK")));
    station(order, 1);
    EXPECT_EQ(toHex(pty.readFrame()), toHex(first));
    EXPECT_EQ(host.count(ev::OnOrder), 1);

    // A list count and an entry, from a handheld behind base station 7.
    host.handlers[ev::OnDownloadPlu] = [this] {
        if (host.getInt("Control") == 0xFF) {
            host.set("Input", QStringLiteral("2"));
        } else {
            const QString i = host.fields().value(0);
            host.set("Input", i + QStringLiteral("\r\n1001\r\n宫保鸡丁\r\n2800\r\n"));
        }
        return com::Ok;
    };
    station(request(0x22, 0xFF, 0x44, {""}, 7));
    EXPECT_EQ(toHex(pty.readFrame()), toHex(answer(0x22, 0xFF, 0x44, "2")));
    EXPECT_EQ(host.getInt("BaseAddress"), 7);
    station(request(0x22, 0xF1, 0x44, {"1"}));
    EXPECT_EQ(toHex(pty.readFrame()),
              toHex(answer(0x22, 0xF1, 0x44, "1\r\n1001\r\n" + gbk(QStringLiteral("宫保鸡丁")) + "\r\n2800\r\n")));
    EXPECT_EQ(host.getInt("BaseAddress"), 0);

    // A bad checksum, an unknown command: no answer, no event.
    host.events.clear();
    Bytes bad = request(0x21, 0xFF, 0x21, {"x"});
    bad.back() = bad.back() == '0' ? '1' : '0';
    station(bad);
    station(request(0x21, 0xFF, 0x10, {"x"}));
    EXPECT_EQ(pty.drain(200), Bytes());
    EXPECT_TRUE(host.events.empty());

    // The host sends a frame of its own: the base-station read (not stored).
    host.set("Command", 24);
    host.set("Control", 255);
    host.set("Input", QString());
    EXPECT_EQ(toHex(pty.readFrame()), toHex(answer(0x21, 0xFF, 0x18, "")));
}

TEST_F(SerialLinkTest, InputWaitsWhileAHandlerRuns) {
    bool inLogin = false;
    bool nested = false;
    host.handlers[ev::OnLogin] = [&] {
        inLogin = true;
        // The handler shows a modal box: meanwhile the next frame arrives and the event loop runs.
        station(request(0x21, 0xFF, 0x21, {"w"}));
        QEventLoop modal;
        QTimer::singleShot(300, &modal, &QEventLoop::quit);
        modal.exec();
        EXPECT_TRUE(host.events.size() == 1) << "the logout was raised inside the login handler";
        host.set("Input", QStringLiteral("w"));
        inLogin = false;
        return com::Ok;
    };
    host.handlers[ev::OnLogout] = [&] {
        if (inLogin) nested = true;
        host.set("Input", QStringLiteral("bye"));
        return com::Ok;
    };
    station(request(0x21, 0xFF, 0x20, {"w", "p"}));
    EXPECT_EQ(toHex(pty.readFrame()), toHex(answer(0x21, 0xFF, 0x20, "w")));
    EXPECT_EQ(toHex(pty.readFrame()), toHex(answer(0x21, 0xFF, 0x21, "bye")));
    EXPECT_FALSE(nested);
    EXPECT_EQ(host.events, (std::vector<int32_t>{ev::OnLogin, ev::OnLogout}));
}

TEST_F(SerialLinkTest, FrameLogs) {
    host.set("IsDebug", 1);
    host.handlers[ev::OnDownloadPlu] = reply(QString());
    station(hex("02 21 FF 44 03 39 62"));
    EXPECT_EQ(toHex(pty.readFrame()), "02 21 ff 44 03 39 62");
    EXPECT_EQ(host.getText("Text"),
              QStringLiteral("收到:地址:33 控制字:255 命令:68 内容:[]\r\nSend :02 21 ff 44 03 39 62 \r\n"));
    // The receive log keeps at most 101 lines.
    host.set("Text", QString());
    for (int i = 0; i < 120; ++i) station(request(0x21, 0xFF, 0x10, {std::to_string(i)}), 64);
    waitFor([&] { return host.getText("Text").contains(QStringLiteral("[119]")); });
    const QStringList lines = host.getText("Text").split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 101);
    EXPECT_EQ(lines.first(), QStringLiteral("收到:地址:33 控制字:255 命令:16 内容:[19]"));
}

TEST_F(SerialLinkTest, OpenTwiceCloseAndReopen) {
    host.set("Opened", 1);
    EXPECT_EQ(host.getInt("Opened"), -1);
    host.set("Opened", 0);
    EXPECT_EQ(host.getInt("Opened"), 0);
    EXPECT_EQ(statusMemo(), QStringLiteral("串行口已关闭"));
    // A higher value opens with the current settings (115200 from before), no rate line.
    host.set("Opened", 7);
    EXPECT_EQ(host.getInt("Opened"), -1);
    EXPECT_EQ(statusMemo(), QStringLiteral("串行口 3 已经打开"));
    host.set("Opened", 0);
    host.set("Opened", 5);
    EXPECT_EQ(statusMemo(), QStringLiteral("串行口 3 已经打开\n波特率设置为： 9600"));
    // Not while the control is disabled.
    host.set("Opened", 0);
    host.set("Enabled", false);
    host.set("Opened", 1);
    EXPECT_EQ(host.getInt("Opened"), 0);
}

TEST_F(SerialLinkTest, AddressZeroIsSentAs255) {
    host.handlers[ev::OnLogout] = reply(QStringLiteral("bye"));
    station(request(0, 0xFF, 0x21, {"w"}));
    EXPECT_EQ(toHex(pty.readFrame()), toHex(answer(0xFF, 0xFF, 0x21, "bye")));
    EXPECT_EQ(host.getInt("PalmAddress"), 255);
}

TEST_F(SerialLinkTest, HandlerErrorIsLoggedAndNotAnswered) {
    host.handlers[ev::OnOrderEnd] = [] { return com::Fail; };
    station(request(0x21, 0xFF, 0x6D, {"12", "1"}));
    EXPECT_EQ(pty.drain(200), Bytes());
    EXPECT_TRUE(statusMemo().endsWith(QStringLiteral("数据处理出错")));
    // A handler that throws counts the same.
    host.handlers[ev::OnLogout] = []() -> com::HResult { throw std::runtime_error("boom"); };
    station(request(0x21, 0xFF, 0x21, {"w"}));
    waitFor([&] { return host.count(ev::OnLogout) == 1; });
    EXPECT_EQ(host.count(ev::OnLogout), 1);
}

TEST_F(SerialLinkTest, HostReleasesTheControlInsideAHandler) {
    host.handlers[ev::OnLogout] = [&] {
        host.release();
        return com::Ok;
    };
    station(request(0x21, 0xFF, 0x21, {"w"}) + request(0x21, 0xFF, 0x16, {""}));
    waitFor([&] { return !host.control; });
    EXPECT_FALSE(host.control);
    waitFor([] { return false; }, 100);  // the deferred deletion runs
    EXPECT_EQ(host.count(ev::OnLogout), 1);
}

TEST_F(SerialLinkTest, StateSurvivesARestartOfTheControl) {
    host.handlers[ev::OnLogin] = reply(QStringLiteral("w01"));
    host.handlers[ev::OnOrder] = reply(QStringLiteral("OK"));
    station(request(0x21, 0xFF, 0x20, {"w01", "p", "", "", "25"}));
    pty.readFrame();
    const Bytes order = request(0x21, 0xFF, 0x67, {"12", "1001", "2", "", "7"});
    station(order);
    pty.readFrame();
    EXPECT_EQ(host.count(ev::OnOrder), 1);
    EXPECT_TRUE(QFile::exists(lib.dataFile(QStringLiteral("pre_pack.dat"))));

    // A new control (the program restarted) on the same data folder.
    host.release();
    host.events.clear();
    ASSERT_TRUE(host.create());
    openPort();
    host.set("PalmAddress", 0x21);
    EXPECT_EQ(host.getInt("Version"), 25);
    EXPECT_EQ(host.getText("WaiterID"), QStringLiteral("w01"));
    // The stored answers are forgotten: the same order reaches the host once more.
    host.handlers[ev::OnOrder] = reply(QStringLiteral("OK"));
    station(order);
    EXPECT_EQ(toHex(pty.readFrame()), toHex(answer(0x21, 0xFF, 0x67, "OK")));
    EXPECT_EQ(host.count(ev::OnOrder), 1);
}
