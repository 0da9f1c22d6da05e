// Phone orders on the main window: the serial caller-ID box on a pseudo-terminal port through
// the main window's timer, 外卖快开 with Enter, the call history from 全部, and the recording box
// fed through its FIFO, whose recording the history plays.
#include "AppWindows.h"
#include "Audio.h"
#include "CallerIdBox.h"
#include "Openers.h"
#include "SerialPorts.h"
#include "Ulaidian_jilu.h"
#include "Ulaidian_luyin.h"
#include "Uxiaoshou2.h"
#include "WirePhone.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// Calls are fed in as bytes from outside, through a pseudo-terminal or a FIFO, and followed
// through the polling code to an order window found by its phone number. Closing that window comes
// before the call history is opened, where the result or the recording is checked. Box state, call
// settings, the window table and the Open hooks are global, so SetUp and TearDown reset much of it
// around each test. Deferred deletions have to be flushed by hand, as no event loop runs between
// the steps.
class WiredPhone : public AppWindows {
protected:
    void SetUp() override {
        AppWindows::SetUp();
        // Without DM the base set-up did not complete; TearDown and both tests make the same
        // check.
        if (!DM) return;
        CallerIdBox::reset();
        PhoneOrderWindows.clear();
        CallAction = QStringLiteral("外卖订餐");
        WirePhone();
    }
    void TearDown() override {
        if (DM) {
            // values() returns a copy, so a window that leaves the table while closing cannot
            // upset the loop; the QPointer is null for one already deleted.
            for (const QPointer<QWidget>& w : PhoneOrderWindows.values())
                if (w) w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            PhoneOrderWindows.clear();
            CallerIdBox::reset();
            delete Flaidian_luyin;
            Flaidian_luyin = nullptr;
            delete laidian_jilu;
            laidian_jilu = nullptr;
        }
        // Cleared even without DM, so that no hook outlives the windows it may open.
        Open.callHistory = nullptr;
        Open.quickPhoneOrder = nullptr;
        Open.reloadTodaysCalls = nullptr;
        Open.mediaPlayer = nullptr;
        AppWindows::TearDown();
    }
    // processEvents() does not deliver DeferredDelete events, so they are sent explicitly.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    testing_support::ModalScripts scripts;
};

TEST_P(WiredPhone, SerialCallOpensAWindowAndTheHistoryShowsTheResult) {
    if (!DM) GTEST_SKIP();
    int master = -1, slave = -1;
    char name[256] = {};
    termios tio{};
    // Raw mode keeps the terminal layer from echoing, buffering lines or translating the \r\n.
    cfmakeraw(&tio);
    ASSERT_EQ(openpty(&master, &slave, name, &tio, nullptr), 0);
    // Port 9 now stands for the slave's device path, so what is written to master arrives at the
    // port the main window opens.
    SerialPorts::setOverride(9, QString::fromLocal8Bit(name));
    CallerIdMode = QStringLiteral("来电登陆");
    CallerIdLines = QStringLiteral("一路");
    CallerIdPort = 9;
    mainForm->FormShow();
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.lastText().toStdString();
    EXPECT_TRUE(mainForm->Timer1->isActive());
    mainForm->Timer1->setInterval(20);
    // The number is sent with a leading 0 but looked up without it: 013900000001 must become
    // 13900000001.
    const QByteArray line = "CID 0 013900000001\r\n";
    ASSERT_EQ(::write(master, line.constData(), static_cast<size_t>(line.size())), line.size());
    // Waits for the timer to pick up the line. With a 10 ms sleep in each of 300 rounds, it gives
    // up after no less than 3 seconds.
    for (int i = 0; i < 300 && !PhoneOrderWindow("13900000001"); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    Txiaoshou2* w = PhoneOrderWindow("13900000001");
    ASSERT_TRUE(w);
    mainForm->Timer1->stop();
    EXPECT_EQ(w->windowTitle(), "订餐：13900000001");
    EXPECT_EQ(mainForm->ADOQueryld.RecordCount(), 1) << "the call shows in the left grid";
    w->CallResult = QStringLiteral("订外卖");  // as a save leaves it
    w->close();
    flushDeletes();
    scripts.expect<Tlaidian_jilu>([](Tlaidian_jilu* h) {
        ASSERT_EQ(h->ADOQuery1.RecordCount(), 1);
        EXPECT_EQ(h->ADOQuery1.FieldByName("处理结果").AsString(), "订外卖");
    });
    mainForm->Button1->click();
    // An empty script suffices: it only shows that the menu item opens the same history window as
    // Button1.
    scripts.expect<Tlaidian_jilu>([](Tlaidian_jilu*) {});
    mainForm->miLaidianJilu->trigger();
    EXPECT_TRUE(scripts.allUsed());

    // 外卖快开 by Enter in the box.
    mainForm->Edit1->setText("0555");
    // Invoking the signal by name stands in for the key press. The leading 0 is dropped again, so
    // 0555 gives 555 as both window key and box text.
    QMetaObject::invokeMethod(mainForm->Edit1, "returnPressed");
    EXPECT_TRUE(PhoneOrderWindow("555"));
    EXPECT_EQ(mainForm->Edit1->text(), "555");
    SerialPorts::setOverride(9, QString());
    ::close(master);
    ::close(slave);
}

TEST_P(WiredPhone, RecorderBoxCallLeavesARecordingTheHistoryPlays) {
    if (!DM) GTEST_SKIP();
    // Cleared so the run does not depend on the machine's environment; the test counts on the FIFO
    // in its own folder.
    qunsetenv("TAVORA_RECORDER_BOX");
    CallerIdMode = QStringLiteral("录音登陆H型");
    RecorderLines = 1;
    mainForm->FormShow();
    ASSERT_TRUE(Flaidian_luyin);
    // With the timer stopped, the pollOnce() calls below decide when input is read, so the state
    // can be checked between them.
    Flaidian_luyin->Timer1->stop();
    mainForm->FormShow();  // a later showing creates no second recorder
    // Opening a FIFO for writing with O_NONBLOCK fails when nobody holds the read end, so a valid
    // descriptor also shows that the recorder is listening.
    const int fifo = ::open(QFile::encodeName(folder.file("recorder-box.fifo")).constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fifo, 0);
    const QByteArray script = "CID 0 13900000001\nOFFHOOK 0\nONHOOK 0\n";
    ASSERT_EQ(::write(fifo, script.constData(), static_cast<size_t>(script.size())), script.size());
    ::close(fifo);
    Flaidian_luyin->pollOnce();
    Txiaoshou2* w = PhoneOrderWindow("13900000001");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "客户来电：13900000001");
    Flaidian_luyin->pollOnce();
    const QString path = w->Label31->text();
    EXPECT_TRUE(IsRecordingPath(path)) << path.toStdString();
    // Leaves time for sound to be written between the poll that yields the path and the one after
    // which the line flag is back to 0.
    QThread::msleep(100);
    Flaidian_luyin->pollOnce();
    EXPECT_EQ(Flaidian_luyin->LineFlags.value(0), 0);
    EXPECT_GT(QFile(RecordingFile(path)).size(), 44);
    w->close();
    flushDeletes();
    EXPECT_EQ(value("select 录音文件 from 来电历史记录表"), path);

    scripts.expect<Tlaidian_jilu>([](Tlaidian_jilu* h) {
        ASSERT_EQ(h->ADOQuery1.RecordCount(), 1);
        h->Button4Click();
        h->Button5Click();
    });
    mainForm->Button1->click();
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.lastText().toStdString();
    // The label and the table hold the short path, while the player holds what RecordingFile()
    // makes of it; it must still be loaded after the history has closed.
    EXPECT_EQ(mainForm->MediaPlayer1()->file(), RecordingFile(path));
}

INSTANTIATE_TEST_SUITE_P(Engines, WiredPhone, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });
