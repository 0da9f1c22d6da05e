#pragma once
// While the start waits for a database server it cannot reach yet (a workstation that comes up
// before the server after a power cut): a small window that says so, with a button that stops
// waiting; the start then goes on as after any failed connection.
#include "ServerReach.h"
#include "TForm.h"

#include <QElapsedTimer>

#include <memory>
#include <thread>

class QEventLoop;
class QLabel;
class QPushButton;

class TServerWait : public TForm {
    Q_OBJECT
public:
    // Waits for the server at `address` for at most `milliseconds` from now.
    TServerWait(const ServerAddress& address, qint64 milliseconds, QWidget* parent = nullptr);
    ~TServerWait() override;

    QLabel* Label1;        // 正在连接数据库服务器…
    QPushButton* Button1;  // 停止等待

    // Shows the window (from the first call on) and waits until the server answers: true when it
    // did; false when the time is up or the person stopped waiting. The window stays usable
    // meanwhile: the server is asked from another thread.
    bool WaitForAnswer();
    bool Stopped() const { return stopped_; }
    // Stops waiting (also closing the window, or Esc).
    void Button1Click();

private:
    struct Probe;
    // Runs the event loop until `done` says so, the time is up or the person stops waiting.
    void runUntil(const std::function<bool()>& done, qint64 milliseconds);
    qint64 timeLeft() const { return limit_ - clock_.elapsed(); }
    ServerAddress address_;
    qint64 limit_;
    QElapsedTimer clock_;
    bool stopped_ = false;
    QEventLoop* loop_ = nullptr;
    std::thread asking_;
};
