#include "ServerWait.h"

#include "FormParts.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>

namespace {
// The pause between two questions to the server.
constexpr qint64 kPauseMs = 1000;
// How long one question waits for the server's answer, in seconds.
constexpr int kAskSeconds = 2;
}  // namespace

struct TServerWait::Probe {
    std::atomic<bool> done{false};
    ServerReach reach = ServerReach::NoAnswer;
};

TServerWait::TServerWait(const ServerAddress& address, qint64 milliseconds, QWidget* parent)
    : TForm(parent), address_(address), limit_(milliseconds) {
    clock_.start();
    setObjectName(QStringLiteral("ServerWait"));
    setWindowTitle(QCoreApplication::applicationName());
    Label1 = new QLabel(QStringLiteral("正在连接数据库服务器…"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Button1 = NewButton(this, QStringLiteral("停止等待"), "Button1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 0, Qt::AlignCenter);
    layout->addWidget(Button1, 0, Qt::AlignCenter);
    setFixedSize(300, 100);
    connect(Button1, &QPushButton::clicked, this, &TServerWait::Button1Click);
    connect(this, &QDialog::finished, this, [this] { Button1Click(); });
}

TServerWait::~TServerWait() {
    if (asking_.joinable()) asking_.join();
}

void TServerWait::Button1Click() {
    stopped_ = true;
    hide();
    if (loop_) loop_->quit();
}

void TServerWait::runUntil(const std::function<bool()>& done, qint64 milliseconds) {
    QEventLoop loop;
    loop_ = &loop;
    QTimer check;
    check.setInterval(50);
    QElapsedTimer waited;
    waited.start();
    connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || waited.elapsed() >= milliseconds) loop.quit();
    });
    check.start();
    if (!stopped_) loop.exec();
    loop_ = nullptr;
}

bool TServerWait::WaitForAnswer() {
    if (!isVisible() && !stopped_) Show();
    while (!stopped_ && timeLeft() > 0) {
        runUntil([] { return false; }, std::min(kPauseMs, timeLeft()));
        if (stopped_ || timeLeft() <= 0) break;
        // The question waits for the server's answer on its own thread; the window answers the
        // person meanwhile.
        if (asking_.joinable()) asking_.join();
        auto probe = std::make_shared<Probe>();
        asking_ = std::thread([probe, address = address_] {
            probe->reach = PingServer(address, kAskSeconds);
            probe->done = true;
        });
        runUntil([&] { return probe->done.load(); }, (kAskSeconds + 1) * 1000);
        if (!probe->done) continue;  // stopped, or an answer later than the question's limit
        asking_.join();
        // A server that answers is tried (also one whose settings cannot be asked with: the
        // opening then says why).
        if (probe->reach == ServerReach::Answers || probe->reach == ServerReach::BadSettings) return true;
    }
    return false;
}
