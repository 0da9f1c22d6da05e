/*
 * Connects a protocol core to a serial port, an emulator link, two text memos and a host program,
 * and offers the whole as a reference-counted control. Received bytes wait in pending_ until pump
 * feeds them to core_ one at a time; events then go through fire to the connected sinks. While a
 * handler, message box or dialog runs, busy_ is above zero and pump does nothing, so whoever
 * lowers busy_ last has to leave a way to resume, which is what resumeLater is for. CallGuard
 * keeps the object alive during such calls, and Release defers deletion until they are over.
 * Properties can be reached by method, by id or by name.
 */
#include "tallo_ocx.h"

#include "Dialogs.h"
#include "Gbk.h"
#include "SerialPorts.h"
#include "para_set.h"
#include "set_menu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <type_traits>

namespace ev = tb_ocx_dispid;
using tallobox::Bytes;

namespace {

// Raised in the constructor and lowered as the last step of the destructor, so it is zero only
// when no control is left.
std::atomic<int> g_liveObjects{0};

constexpr int kLogKeepSerial = 100;     // the serial receive log keeps at most 100 lines before adding
constexpr int kLogKeepEmulator = 1000;  // the emulator link's, 1000
// Not in the original: the frame log and the status memo never grow past this many lines, so a
// link that only sends (whose log lines are never trimmed) cannot eat the memory.
constexpr int kMemoCap = 2000;
// Received bytes waiting while a handler runs; past this the newest are dropped.
constexpr int kMaxPending = 1 << 20;

// The core keeps text as GBK bytes, the Qt side as QString. Passing the length explicitly keeps
// zero bytes inside the text.
QString fromGbk(const Bytes& b) { return Gbk::decode(QByteArray(b.data(), static_cast<qsizetype>(b.size()))); }
Bytes toGbk(const QString& s) {
    const QByteArray b = Gbk::encode(s);
    return Bytes(b.constData(), static_cast<size_t>(b.size()));
}

// The text as GBK cut to at most maxBytes bytes at a character boundary, read back.
QString cutGbk(const QString& s, int maxBytes) {
    QByteArray b = Gbk::encode(s);
    if (b.size() > maxBytes) {
        int i = 0;
        while (i < b.size()) {
            // A byte from 0x81 up starts a two-byte character. Two Chinese characters take 4
            // bytes; with maxBytes 3 the loop stops at i = 2, because 2 + 2 exceeds 3, and the
            // second character is dropped whole.
            const int w = static_cast<unsigned char>(b[i]) >= 0x81 ? 2 : 1;
            if (i + w > maxBytes) break;
            i += w;
        }
        b.truncate(i);
    }
    // Text that fits makes the round trip too, so the stored value is what survives the GBK
    // conversion.
    return Gbk::decode(b);
}

// Lines of a memo text: CR LF, CR or LF end a line; a final line break adds no line.
QStringList memoLines(const QString& text) {
    // CR LF stands first in the pattern so that it counts as one break, not two. "a\r\nb\n" gives
    // a and b; an empty text splits into one empty line, which is removed, and gives an empty
    // list.
    QStringList ls = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!ls.isEmpty() && ls.last().isEmpty()) ls.removeLast();
    return ls;
}

QString hexFrame(const Bytes& frame) {
    QString s = QStringLiteral("Send :");
    // The step through unsigned char prevents sign extension: byte 0xF1 prints as "f1", where a
    // negative char would print as "fffffff1".
    for (char c : frame) s += QString::asprintf("%02x ", static_cast<unsigned>(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// ---- the form ----------------------------------------------------------------------------

Ttb_ocxForm::Ttb_ocxForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tb_ocx"));
    memStatus = new QPlainTextEdit(this);
    memStatus->setObjectName(QStringLiteral("memStatus"));
    memStatus->setReadOnly(true);
    // Two text lines plus 12 pixels; the stretch factor below gives the remaining height to
    // memLog.
    memStatus->setFixedHeight(memStatus->fontMetrics().lineSpacing() * 2 + 12);
    memLog = new QPlainTextEdit(this);
    memLog->setObjectName(QStringLiteral("memLog"));
    memLog->setReadOnly(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(memStatus);
    lay->addWidget(memLog, 1);
    for (QPlainTextEdit* m : {memStatus, memLog}) {
        // Mouse and menu events over a text edit arrive at its viewport, so the filter has to sit
        // there to see them.
        m->viewport()->installEventFilter(this);
        m->setContextMenuPolicy(Qt::NoContextMenu);  // the form's pop-up menu instead
    }
}

void Ttb_ocxForm::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    emit painted();
}

void Ttb_ocxForm::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The event only says that the state has changed; isActiveWindow tells in which direction.
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            emit activated();
        else
            emit deactivated();
    }
}

void Ttb_ocxForm::mouseDoubleClickEvent(QMouseEvent* e) {
    QWidget::mouseDoubleClickEvent(e);
    emit settingsRequested();
}

void Ttb_ocxForm::contextMenuEvent(QContextMenuEvent* e) { popup(e->globalPos()); }

// Makes the memos behave like the bare form: a double click asks for the settings and a right
// click opens the form's menu. Returning true stops the event there, so a double click does not
// also select a word. Other events go on to the memo.
bool Ttb_ocxForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) {
        emit settingsRequested();
        return true;
    }
    if (e->type() == QEvent::ContextMenu) {
        popup(static_cast<QContextMenuEvent*>(e)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void Ttb_ocxForm::popup(const QPoint& globalPos) {
    QMenu menu(this);
    QAction* settings = menu.addAction(QStringLiteral("参数设置"));
    QAction* layout = menu.addAction(QStringLiteral("点菜菜单布局"));
    // exec blocks in its own event loop and returns null when the menu is dismissed; neither
    // comparison below matches then and nothing is emitted.
    QAction* chosen = menu.exec(globalPos);
    if (chosen == settings) emit settingsRequested();
    if (chosen == layout) emit menuLayoutRequested();
}

// ---- the control -------------------------------------------------------------------------

class Ttb_ocx::CallGuard {
public:
    // Put on the stack around code that calls out to the host. The extra reference keeps the
    // control alive if a handler gives up the host's last one, and callDepth_ tells Release to
    // postpone the deletion.
    explicit CallGuard(Ttb_ocx* c) : c_(c) {
        c_->AddRef();
        ++c_->callDepth_;
    }
    ~CallGuard() {
        // Release first while still inside: a last release inside a callback of ours defers
        // the deletion to the event loop.
        c_->Release();
        // The member can still be touched here: Release saw a depth of at least 1, so it only
        // scheduled the deletion.
        --c_->callDepth_;
    }

private:
    Ttb_ocx* c_;
};

int Ttb_ocx::liveObjects() { return g_liveObjects.load(); }

// port_ is created before the form and before core_.create, because serialOpen and writeSerial use
// it without a null check. As a child of this object it is deleted by Qt.
Ttb_ocx::Ttb_ocx() : core_(*this) {
    ++g_liveObjects;
    port_ = new QSerialPort(this);
    connect(port_, &QSerialPort::readyRead, this, &Ttb_ocx::onReadyRead);
    createForm();

    // Creation: the data folder, created one level deep when missing; the menu
    // layout, the state table and pre_pack.dat.
    const QString path = defaultDataPath();
    // mkdir creates just the last folder of the path; when the parent is missing too, it fails and
    // creation goes on.
    if (!QDir(path).exists()) QDir().mkdir(path);
    core_.setAnswerFiles(&answerFiles_);
    core_.create(QFile::encodeName(path).toStdString());
    fire(ev::OnCreate);
}

Ttb_ocx::~Ttb_ocx() {
    // With destroying_ set, handlers of OnDestroy may take and drop references without the count
    // reaching zero a second time and deleting the object again. dying_ keeps pump from starting.
    destroying_ = true;
    dying_ = true;
    if (form_) {
        // The form goes with the control: OnDestroy, then the form.
        disconnect(form_, nullptr, this, nullptr);
        // The form's destroyed signal was disconnected just above, so the delete below does not
        // raise the event twice. If the form was deleted earlier, that signal has raised it
        // already and this block is skipped.
        fire(ev::OnDestroy);
        delete form_.data();
    }
    if (port_->isOpen()) port_->close();
    if (emulator_) emulator_->stop();
    // The sinks are let go after OnDestroy, which still has to reach them.
    sinks_.clear();
    --g_liveObjects;
}

void Ttb_ocx::createForm() {
    // Without a QApplication form_ stays null and the control works without a window; code that
    // uses form_ has to check it first.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;  // no widgets without one
    form_ = new Ttb_ocxForm;
    form_->setWindowTitle(caption_);
    font_ = form_->font();
    pixelsPerInch_ = form_->logicalDpiY();
    // Builds the slot for one event id. The inner lambda holds a CallGuard while the handlers run,
    // then calls resumeLater for bytes that came in meanwhile, since pump turned them away while
    // busy_ was raised.
    auto guarded = [this](int32_t id) {
        return [this, id] {
            CallGuard g(this);
            fire(id);
            resumeLater();
        };
    };
    connect(form_, &Ttb_ocxForm::painted, this, guarded(ev::OnPaint));
    connect(form_, &Ttb_ocxForm::activated, this, guarded(ev::OnActivate));
    connect(form_, &Ttb_ocxForm::deactivated, this, guarded(ev::OnDeactivate));
    // Reached when something other than the destructor deletes the form, for example a host that
    // owns the parent widget.
    connect(form_, &QObject::destroyed, this, [this] {
        CallGuard g(this);
        fire(ev::OnDestroy);
    });
    connect(form_, &Ttb_ocxForm::settingsRequested, this, &Ttb_ocx::openSettingsDialog);
    connect(form_, &Ttb_ocxForm::menuLayoutRequested, this, &Ttb_ocx::openMenuLayoutDialog);
    showMemos();
}

QString Ttb_ocx::defaultDataPath() {
    // The Personal folder + "varnel/". TALLOBOX_DATA_PATH names the folder itself (tests).
    QString p = qEnvironmentVariable("TALLOBOX_DATA_PATH");
    if (p.isEmpty()) {
        QString personal = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (personal.isEmpty()) personal = QDir::homePath();
        if (!personal.endsWith(u'/')) personal += u'/';
        p = personal + QStringLiteral("varnel/");
    }
    // An override of /tmp/x becomes /tmp/x/, so the result ends in a slash whichever way it was
    // found.
    if (!p.endsWith(u'/')) p += u'/';
    return p;
}

// ---- IUnknown ----------------------------------------------------------------------------

com::HResult Ttb_ocx::QueryInterface(const com::Guid& iid, void** out) {
    if (!out) return com::NullPointer;
    // IUnknown is answered through the Itb_ocx base, never through one of the other two. COM
    // compares IUnknown pointers to tell whether two interfaces belong to one object, so this
    // pointer must be the same at each request.
    if (iid == IID_Itb_ocx || iid == com::IID_IUnknown)
        *out = static_cast<Itb_ocx*>(this);
    else if (iid == com::IID_IConnectionSource)
        *out = static_cast<com::IConnectionSource*>(this);
    else if (iid == com::IID_IEmbeddedControl)
        *out = static_cast<com::IEmbeddedControl*>(this);
    else {
        *out = nullptr;
        return com::NoInterface;
    }
    // The reference belongs to the caller, who has to release it.
    AddRef();
    return com::Ok;
}

uint32_t Ttb_ocx::AddRef() { return ++refs_; }

uint32_t Ttb_ocx::Release() {
    // Kept in a local because the object may be gone when the value is returned.
    const uint32_t n = --refs_;
    if (n == 0 && !destroying_) {
        // Any of these means that a method of this object is still on the stack. Deleting now
        // would leave it running on freed memory, so deleteLater hands the deletion to the event
        // loop, and dying_ makes pump stop at the next byte.
        if (callDepth_ > 0 || pumping_ || busy_ > 0) {
            // Released from inside a callback of ours (an event handler, a port signal):
            // finish that first.
            dying_ = true;
            deleteLater();
        } else {
            delete this;
        }
    }
    return n;
}

// ---- IConnectionSource -------------------------------------------------------------------

com::HResult Ttb_ocx::Advise(const com::Guid& eventIid, com::IUnknown* sink, uint32_t* cookie) {
    // Connects a sink for the control's one event interface. The cookie is the caller's key for
    // Unadvise and is set to 0 before the checks that can still refuse the connection.
    if (!sink || !cookie) return com::NullPointer;
    *cookie = 0;
    if (!(eventIid == DIID_Itb_ocxEvents)) return com::NoInterface;
    Itb_ocxEvents* events = nullptr;
    if (com::failed(sink->QueryInterface(DIID_Itb_ocxEvents, reinterpret_cast<void**>(&events))) || !events)
        return com::ConnectionRefused;
    *cookie = nextCookie_++;
    // QueryInterface has already counted a reference for us. adopt takes it over without adding
    // another, so dropping the list entry releases the sink exactly once.
    sinks_.emplace_back(*cookie, com::ComPtr<Itb_ocxEvents>::adopt(events));
    return com::Ok;
}

com::HResult Ttb_ocx::Unadvise(uint32_t cookie) {
    // Erasing drops this list's reference only. A fire in progress walks its own copy, so a sink
    // removed from inside a handler stays alive and may still receive the event under way.
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
        if (it->first == cookie) {
            sinks_.erase(it);
            return com::Ok;
        }
    }
    return com::NoConnection;
}

// ---- IEmbeddedControl --------------------------------------------------------------------

QWidget* Ttb_ocx::Widget() { return form_.data(); }

// Passing null is allowed: showMessage then uses the control's own boxes.
com::HResult Ttb_ocx::SetSite(com::IControlSite* site) {
    site_ = site;
    return com::Ok;
}

// ---- events and input --------------------------------------------------------------------

bool Ttb_ocx::fire(int32_t dispid) {
    // With nobody listening an event counts as handled.
    if (sinks_.empty()) return true;
    const auto sinks = sinks_;  // a handler may unadvise
    // One failing or throwing handler turns the result false, but the sinks after it still get the
    // event.
    bool ok = true;
    // A counter, not a flag, because a handler can set off another event before it returns.
    // Exceptions are caught inside the loop, so the matching decrement is always reached.
    ++busy_;
    for (const auto& s : sinks) {
        try {
            if (com::failed(s.second->Invoke(dispid))) ok = false;
        } catch (...) {
            ok = false;
        }
    }
    --busy_;
    return ok;
}

void Ttb_ocx::resumeLater() {
    // The pump starts from the event loop, after the current call has unwound. Calling this
    // several times does no harm, as a surplus pump finds the queue empty, and the timer is
    // dropped if the object is destroyed first.
    if (busy_ == 0 && !pumping_ && !dying_ && (!pending_.empty() || (port_->isOpen() && port_->bytesAvailable() > 0)))
        QTimer::singleShot(0, this, &Ttb_ocx::pump);
}

void Ttb_ocx::takeReceived() {
    // The port does not signal readyRead again while one of its readyRead slots runs (ours,
    // when a handler shows a modal box), so what came meanwhile is also taken from its buffer.
    if (!port_->isOpen() || port_->bytesAvailable() <= 0) return;
    queueInput(port_->readAll(), tallobox::FrameParser::Link::Serial, nullptr);
}

void Ttb_ocx::queueInput(const QByteArray& bytes, tallobox::FrameParser::Link link, QObject* connection) {
    // A chunk that does not fit is dropped whole. With 1048570 bytes waiting, 6 more still fit the
    // limit of 1048576, while 10 more are refused. For the emulator link the connection is
    // finished as well, so its peer is not left waiting for an answer.
    if (pendingBytes_ + bytes.size() > kMaxPending) {
        if (emulator_) emulator_->finish(connection);
        return;
    }
    pendingBytes_ += bytes.size();
    // Serial data is one continuous stream, so neighbouring chunks can be joined. Emulator chunks
    // stay apart because each one carries the connection that pump must finish after it.
    if (link == tallobox::FrameParser::Link::Serial && !pending_.empty() && pending_.back().link == link)
        pending_.back().bytes.append(bytes);
    else
        pending_.push_back({bytes, link, connection});
}

void Ttb_ocx::onReadyRead() {
    // The bytes are moved to the queue even if pump then returns at once because a handler is
    // running.
    takeReceived();
    pump();
}

// Feeds the waiting input to the core, oldest chunk first. Only one pump runs at a time: when a
// handler opens a modal box, its event loop may deliver more data and call this again, and that
// inner call must not feed bytes into the middle of a frame being processed.
void Ttb_ocx::pump() {
    if (busy_ > 0 || pumping_ || dying_) return;
    CallGuard guard(this);
    pumping_ = true;
    for (;;) {
        // Repeated on each round, since the port gives no new signal for what arrived while the
        // previous chunk was handled.
        takeReceived();
        if (pending_.empty() || dying_) break;
        // The chunk leaves the queue before it is fed, because handlers may add to pending_
        // meanwhile. pendingBytes_ is lowered along with it to stay the sum of the waiting chunks.
        PendingInput in = std::move(pending_.front());
        pending_.pop_front();
        pendingBytes_ -= in.bytes.size();
        const bool emulator = in.link == tallobox::FrameParser::Link::Emulator;
        try {
            for (char c : in.bytes) {
                core_.feed(static_cast<uint8_t>(c), in.link);
                // Any byte may complete a frame and run a handler that releases the control, so
                // this is checked after each one.
                if (dying_) break;
            }
        } catch (...) {
            // The bytes of this chunk not yet fed are lost.
            if (emulator)
                addStatus(QStringLiteral("处理数据出错"));
            else
                statusError();
        }
        // Done after a failed chunk too, as the catch above does not leave the loop.
        if (emulator && emulator_) emulator_->finish(in.connection);  // one request per connection
    }
    pumping_ = false;
}

bool Ttb_ocx::raiseEvent(int32_t dispid) { return fire(dispid); }

void Ttb_ocx::statusError() { addStatus(QStringLiteral("数据处理出错")); }

// The core's messages come as UTF-8, unlike the record texts, which are GBK.
void Ttb_ocx::errorBox(const char* caption, const char* text) {
    showMessage(com::IControlSite::MessageKind::Error, QString::fromUtf8(caption), QString::fromUtf8(text));
}

// The host's site comes first, then the control's own boxes. With neither a site nor a
// QApplication the message is dropped. Exceptions are swallowed so that busy_ is lowered in every
// case; a count left too high would stop the input for good.
void Ttb_ocx::showMessage(com::IControlSite::MessageKind kind, const QString& caption, const QString& text) {
    CallGuard g(this);
    ++busy_;  // a box of the control holds the input like a handler does
    try {
        if (site_) {
            site_->ShowMessage(kind, caption, text);
        } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            if (kind == com::IControlSite::MessageKind::Information)
                Dialogs::information(text);
            else
                Dialogs::error(text);
        }
    } catch (...) {}
    --busy_;
    resumeLater();
}

// A serial frame from palm 5 with control 241, command 67 and the lines a and b is logged as
// "收到:地址:5 控制字:241 命令:67 内容:[a][b]". The emulator form also names the base.
void Ttb_ocx::logReceived(const tallobox::FrameHeader& h, const std::vector<Bytes>& lines,
                          tallobox::FrameParser::Link link) {
    QString s;
    if (link == tallobox::FrameParser::Link::Serial)
        s = QStringLiteral("收到:地址:%1 控制字:%2 命令:%3 内容:").arg(h.palm).arg(h.control).arg(h.command);
    else
        s = QStringLiteral("Get  :地址:%1 基站:%2 控制字:%3 命令:%4 内容:")
                .arg(h.palm)
                .arg(h.base)
                .arg(h.control)
                .arg(h.command);
    // The received text is appended after the last arg call, so a "%1" inside it is not taken for
    // a placeholder.
    for (const Bytes& l : lines) s += u'[' + fromGbk(l) + u']';
    addLog(s, link == tallobox::FrameParser::Link::Serial ? kLogKeepSerial : kLogKeepEmulator);
}

void Ttb_ocx::logSent(const Bytes& frame) { addLog(hexFrame(frame), kMemoCap); }

bool Ttb_ocx::serialOpen() const { return port_->isOpen(); }

void Ttb_ocx::writeSerial(const Bytes& frame) {
    port_->write(frame.data(), static_cast<qint64>(frame.size()));
    // write only fills the port's buffer. flush starts sending now instead of at the next turn of
    // the event loop, which a handler may be holding up.
    port_->flush();
}

// emulator_ is null until the link is first started, so this and sendEmulator check it.
bool Ttb_ocx::emulatorListening() const { return emulator_ && emulator_->isListening(); }

void Ttb_ocx::sendEmulator(const Bytes& frame) {
    if (emulator_) emulator_->send(QByteArray(frame.data(), static_cast<qsizetype>(frame.size())));
}

// ---- memos -------------------------------------------------------------------------------

void Ttb_ocx::setStatus(const QString& line) {
    // Replaces the whole status memo; addStatus appends to it.
    statusLines_ = QStringList{line};
    showMemos();
}

void Ttb_ocx::addStatus(const QString& line) {
    statusLines_.append(line);
    while (statusLines_.size() > kMemoCap) statusLines_.removeFirst();
    showMemos();
}

// Trims before it appends, so the memo can hold one line more than keepAtMost. With 500 lines
// present, a received serial frame (limit 100) cuts the log to its newest 100 and leaves 101.
void Ttb_ocx::addLog(const QString& line, int keepAtMost) {
    while (logLines_.size() > keepAtMost) logLines_.removeFirst();
    logLines_.append(line);
    while (logLines_.size() > kMemoCap) logLines_.removeFirst();
    showMemos();
}

void Ttb_ocx::showMemos() {
    // The two lists are the real content and the widgets a copy of it, so logging goes on without
    // a form.
    if (!form_) return;
    form_->memStatus->setPlainText(statusLines_.join(u'\n'));
    form_->memLog->setPlainText(logLines_.join(u'\n'));
}

// ---- the serial port ---------------------------------------------------------------------

void Ttb_ocx::closePort() {
    if (port_->isOpen()) port_->close();
}

void Ttb_ocx::openPort(int32_t v) {
    try {
        // 1. The emulator link goes off first.
        if (emulatorActive_ != 0 || emulatorListening()) setEmulator(0);
        // 2.-3. Port number and line settings.
        const int32_t n = serialPort_;
        static const int32_t rates[] = {115200, 57600, 38400, 19200, 9600};
        // Opening with 1 picks rates[0] = 115200 and with 5 picks 9600. Any other value opens the
        // port at the rate already in baudRate_.
        if (v >= 1 && v <= 5) baudRate_ = rates[v - 1];
        const QString device = SerialPorts::devicePath(n);
        // An empty path means that the port number has no device; the port is left closed.
        if (device.isEmpty()) {
            statusError();
            return;
        }
        port_->setPortName(device);
        port_->setBaudRate(baudRate_);
        port_->setDataBits(QSerialPort::Data8);
        port_->setParity(QSerialPort::NoParity);
        port_->setStopBits(QSerialPort::OneStop);
        port_->setFlowControl(QSerialPort::NoFlowControl);
        // 4. Open (every byte is reported as it arrives; binary).
        if (!port_->open(QIODevice::ReadWrite)) {
            statusError();
            return;
        }
        // 5. The status memo.
        setStatus(QStringLiteral("串行口 %1 已经打开").arg(n));
        if (v >= 1 && v <= 5) addStatus(QStringLiteral("波特率设置为： %1").arg(baudRate_));
    } catch (...) {
        // Something may have failed after the port was opened, so it is closed again before the
        // error is shown.
        closePort();
        statusError();
    }
}

// Starts the emulator link for a positive value and stops it otherwise. The link and the serial
// port exclude each other: this method closes the port before starting, and openPort turns the
// link off first.
void Ttb_ocx::setEmulator(int32_t v) {
    try {
        if (v <= 0) {
            emulatorActive_ = 0;
            if (emulator_) emulator_->stop();
            return;
        }
        // Records that the link was asked for, not that it runs: it stays 1 when the start below
        // fails. emulatorListening tells the real state.
        emulatorActive_ = 1;
        if (emulatorListening()) return;
        closePort();
        // A local port of 0 or 80 gives 11023, while 12000 is kept. The check is needed here
        // because the settings dialog stores the ports as typed.
        const quint16 local = static_cast<quint16>(localPort_ > 9999 ? localPort_ : 11023);
        const quint16 remote = static_cast<quint16>(remotePort_ > 9999 ? remotePort_ : 11024);
        // A host of blanks only counts as empty and means this machine.
        const QString host = remoteHost_.trimmed().isEmpty() ? QStringLiteral("127.0.0.1") : remoteHost_;
        if (!startEmulator(local, host, remote)) {
            statusError();
            return;
        }
        setStatus(QStringLiteral("仿真操作起动!"));
        addStatus(QStringLiteral("本地端口为：%1").arg(localPort_));
        addStatus(QStringLiteral("远程端口为：%1").arg(remotePort_));
    } catch (...) {
        statusError();
    }
}

bool Ttb_ocx::startEmulator(quint16 local, const QString& host, quint16 remote) {
    // The link object is made once and used again after a stop, so its callbacks are set only
    // here. When creation fails, the pointer stays null and the next start tries again.
    if (!emulator_) {
        // The link's module is loaded now, at its first start; without it the link cannot start.
        emulator_ = EmulatorLink::create();
        if (!emulator_) return false;
        emulator_->onLine = [this](const QByteArray& line, QObject* connection) {
            // The line is queued first and then pumped. If a handler is busy it simply waits,
            // together with its connection, until resumeLater runs.
            queueInput(line, tallobox::FrameParser::Link::Emulator, connection);
            pump();
        };
        emulator_->onError = [this] { addStatus(QStringLiteral("处理数据出错")); };
    }
    return emulator_->start(local, host, remote);
}

void Ttb_ocx::openSettingsDialog() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    CallGuard g(this);
    ++busy_;  // the input waits while the dialog is open
    bool failed = false;
    try {
        // The values are matched by position, so their order must follow the members of
        // LinkSettings. Swapping two of the same type, such as the two port numbers, would still
        // compile.
        LinkSettings v{serialPort_, core_.header.base, channel_,   rfRate_, company_, timeOut_,
                       language_,   checkInfo_,        noteExit_,  toDemo_, toBeep_,  core_.canDownloadMenu,
                       remotePort_, localPort_,        remoteHost_};
        auto dlg = std::make_unique<TfrmSet>();
        dlg->load(v);
        // The modal result is not looked at: the fields are taken over whichever button closes the
        // dialog.
        dlg->ShowModal();
        // 1. The emulator server stops; its flag stays.
        if (emulatorListening()) emulator_->stop();
        // 2. The fields as typed, without the checks of the property setters.
        dlg->store(v);
        // The dialog is destroyed before OnSetBase runs, so handlers do not find it still present.
        dlg.reset();
        serialPort_ = v.serialPort;
        core_.header.base = v.baseAddress;
        channel_ = v.channel;
        rfRate_ = v.rfRate;
        company_ = v.company;
        timeOut_ = v.timeOut;
        language_ = v.language;
        checkInfo_ = v.checkInfo;
        noteExit_ = v.noteExit;
        toDemo_ = v.toDemo;
        toBeep_ = v.toBeep;
        core_.canDownloadMenu = v.canDownloadMenu;
        remotePort_ = v.remotePort;
        localPort_ = v.localPort;
        remoteHost_ = v.remoteHost;
        // 3. The host hears of it.
        if (!fire(ev::OnSetBase)) failed = true;
    } catch (...) {
        failed = true;
    }
    // 4.-5. In every case the serial port closes and the host is told to open it again.
    if (!dying_) {
        if (port_->isOpen()) {
            closePort();
            setStatus(QStringLiteral("串行口已关闭"));
        }
        // Shown even if the port was already closed. When the host let go of the control while the
        // dialog was open, dying_ is set and this whole block is skipped.
        showMessage(com::IControlSite::MessageKind::Error, QStringLiteral("参数设置..."),
                    QStringLiteral("端口已关闭，请重新打开!"));
        if (failed) statusError();
    }
    // The resumeLater inside showMessage found busy_ still raised and did nothing, so the waiting
    // input is restarted from here.
    --busy_;
    resumeLater();
}

void Ttb_ocx::openMenuLayoutDialog() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    CallGuard g(this);
    ++busy_;  // the input waits while the dialog is open
    try {
        Tfrm_menu::Menu defaults;
        // The core holds captions as GBK bytes and the dialog works with QString; the accepted
        // rows are converted back below.
        for (const auto& [caption, code] : core_.defaultMenu) defaults << qMakePair(fromGbk(caption), int(code));
        auto dlg = std::make_unique<Tfrm_menu>(defaults);
        // Unlike the settings dialog, this one changes something only when it was accepted, and
        // not if the control was released meanwhile.
        if (dlg->ShowModal() == mrOk && !dying_) {
            tallobox::LinkCore::MenuList menu;
            for (const auto& [caption, code] : dlg->rows()) {
                // A code that is not a number is stored as 0, as reading the file takes it.
                menu.emplace_back(toGbk(caption), tallobox::toIntDef(toGbk(code.trimmed()), 0));
            }
            if (!core_.saveMenu(menu)) statusError();
        }
    } catch (...) {
        statusError();
    }
    --busy_;
    resumeLater();
}

// ---- properties --------------------------------------------------------------------------

#define TB_GET(Name, Type, ...)                     \
    com::HResult Ttb_ocx::get_##Name(Type* value) { \
        if (!value) return com::NullPointer;        \
        try {                                       \
            *value = (__VA_ARGS__);                 \
            return com::Ok;                         \
        } catch (...) {                             \
            return com::Exception;                  \
        }                                           \
    }
// The body comes in as variadic arguments, so commas inside it do not split the macro call. It is
// pasted into the method itself, which lets a return in it end the setter early. Exceptions become
// com::Exception and do not cross the interface.
#define TB_PUT(Name, Arg, ...)                    \
    com::HResult Ttb_ocx::put_##Name(Arg value) { \
        try {                                     \
            __VA_ARGS__;                          \
            return com::Ok;                       \
        } catch (...) {                           \
            return com::Exception;                \
        }                                         \
    }

// The standard form properties.
TB_GET(Visible, bool, visible_)
TB_PUT(Visible, bool, visible_ = value; if (form_) form_->setVisible(value))
TB_GET(AutoScroll, bool, autoScroll_)
TB_PUT(AutoScroll, bool, autoScroll_ = value)
TB_GET(AutoSize, bool, autoSize_)
TB_PUT(AutoSize, bool, autoSize_ = value)
TB_GET(AxBorderStyle, TxActiveFormBorderStyle, borderStyle_)
TB_PUT(AxBorderStyle, TxActiveFormBorderStyle, borderStyle_ = value)
TB_GET(Caption, QString, form_ ? form_->windowTitle() : caption_)
TB_PUT(Caption, const QString&, caption_ = value; if (form_) form_->setWindowTitle(value))
TB_GET(Color, uint32_t, color_)
TB_PUT(
    Color, uint32_t, color_ = value; if (form_) {
        QPalette p = form_->palette();
        // The red part is in the lowest byte and the blue part in the third: 0xFF8000 gives red 0,
        // green 128, blue 255. The top byte is ignored.
        p.setColor(QPalette::Window, QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF)));
        form_->setPalette(p);
    })
TB_GET(Font, QFont, form_ ? form_->font() : font_)
TB_PUT(Font, const QFont&, font_ = value; if (form_) form_->setFont(value))
com::HResult Ttb_ocx::putref_Font(const QFont& value) { return put_Font(value); }
TB_GET(KeyPreview, bool, keyPreview_)
TB_PUT(KeyPreview, bool, keyPreview_ = value)
TB_GET(PixelsPerInch, int32_t, pixelsPerInch_)
TB_PUT(PixelsPerInch, int32_t, pixelsPerInch_ = value)
TB_GET(PrintScale, TxPrintScale, printScale_)
TB_PUT(PrintScale, TxPrintScale, printScale_ = value)
TB_GET(Scaled, bool, scaled_)
TB_PUT(Scaled, bool, scaled_ = value)
TB_GET(Active, bool, form_ ? form_->isActiveWindow() : false)
TB_GET(DropTarget, bool, dropTarget_)
TB_PUT(DropTarget, bool, dropTarget_ = value; if (form_) form_->setAcceptDrops(value))
TB_GET(HelpFile, QString, helpFile_)
TB_PUT(HelpFile, const QString&, helpFile_ = value)
TB_GET(ScreenSnap, bool, screenSnap_)
TB_PUT(ScreenSnap, bool, screenSnap_ = value)
TB_GET(SnapBuffer, int32_t, snapBuffer_)
TB_PUT(SnapBuffer, int32_t, snapBuffer_ = value)
TB_GET(DoubleBuffered, bool, doubleBuffered_)
TB_PUT(DoubleBuffered, bool, doubleBuffered_ = value)
TB_GET(AlignDisabled, bool, false)
TB_GET(VisibleDockClientCount, int32_t, 0)
TB_GET(Enabled, bool, enabled_)
TB_PUT(Enabled, bool, enabled_ = value; if (form_) form_->setEnabled(value))

// The control's own properties.
TB_GET(SerialPort, int32_t, serialPort_)
TB_PUT(SerialPort, int32_t,
       if (value > 255) showMessage(com::IControlSite::MessageKind::Error, QStringLiteral("串行口设置错误..."),
                                    QStringLiteral("请正确设置串行口号！"));
       else serialPort_ = value)
TB_GET(BaseAddress, int32_t, core_.header.base)
TB_PUT(BaseAddress, int32_t, if (value != 0 && value != 255) core_.header.base = value)
TB_GET(PalmAddress, int32_t, core_.header.palm)
TB_PUT(PalmAddress, int32_t, if (value != 0 && value != 255) core_.header.palm = value)
TB_GET(Version, int32_t, core_.version())
TB_PUT(Version, int32_t, (void)value)
TB_GET(Command, int32_t, core_.header.command)
TB_PUT(Command, int32_t, if (value > 16) core_.header.command = value)
TB_GET(Control, int32_t, core_.header.control)
TB_PUT(Control, int32_t, if (value == 255 || value == 241) core_.header.control = value)
TB_GET(Language, int32_t, language_)
TB_PUT(Language, int32_t, if (value < 2) language_ = value)
TB_GET(TimeOut, int32_t, timeOut_)
TB_PUT(TimeOut, int32_t, if (value <= 10) timeOut_ = value)
TB_GET(Company, QString, company_)
TB_PUT(Company, const QString&, company_ = cutGbk(value, 20))
TB_GET(Password, QString, password_)
TB_PUT(Password, const QString&, password_ = cutGbk(value, 8))
TB_GET(Input, QString, QString())
TB_PUT(Input, const QString&, core_.input(toGbk(value)))
TB_GET(IsDebug, int32_t, core_.isDebug ? 1 : 0)
TB_PUT(IsDebug, int32_t, core_.isDebug = value != 0)
TB_GET(Clear, int32_t, 0)
TB_PUT(
    Clear, int32_t, if (value > 0) {
        // Only a positive value clears. The lists are emptied first, and showMemos then brings the
        // widgets into line.
        statusLines_.clear();
        logLines_.clear();
        showMemos();
    })
TB_GET(Channel, int32_t, channel_)
TB_PUT(Channel, int32_t, channel_ = value)
TB_GET(RFRate, int32_t, rfRate_)
TB_PUT(RFRate, int32_t,
       if (value == 1200 || value == 2400 || value == 4800 || value == 10000 || value == 100000) rfRate_ = value)
com::HResult Ttb_ocx::get_Fields(QString* value) {
    if (!value) return com::NullPointer;
    try {
        QString s;
        // Each line gets a CR LF, the last one too. Reading this leaves the core's lines in place,
        // whereas get_FieldItem takes them away.
        for (const Bytes& l : core_.lines) s += fromGbk(l) + QStringLiteral("\r\n");
        *value = s;
        return com::Ok;
    } catch (...) {
        return com::Exception;
    }
}
// The assignment is accepted and ignored: the host gets Ok and the received lines stay as they
// are.
TB_PUT(Fields, const QString&, (void)value)
com::HResult Ttb_ocx::get_FieldItem(QString* value) {
    if (!value) return com::NullPointer;
    try {
        // Each read takes one line off the front. With lines a and b, three reads give a, b and an
        // empty string, so an empty result can mean either the end or an empty line.
        if (core_.lines.empty()) {
            value->clear();
        } else {
            *value = fromGbk(core_.lines.front());
            // Removed only after the conversion has succeeded; if that throws, the line stays for
            // the next read.
            core_.lines.pop_front();
        }
        return com::Ok;
    } catch (...) {
        return com::Exception;
    }
}
TB_PUT(FieldItem, const QString&, (void)value)
TB_GET(Index, int32_t, 0)
TB_PUT(Index, int32_t, (void)value)
TB_GET(Opened, int32_t, port_->isOpen() ? -1 : 0)
TB_PUT(
    Opened, int32_t, if (!enabled_) return com::Ok; if (value <= 0) {
        // Closing a closed port leaves the status memo alone. In the other branch a positive value
        // on an open port does nothing, so a new baud rate takes effect only after a close. A
        // disabled control ignores both and reports Ok.
        if (port_->isOpen()) {
            closePort();
            setStatus(QStringLiteral("串行口已关闭"));
        }
    } else if (!port_->isOpen()) openPort(value))
TB_GET(LocalPort, int32_t, localPort_)
TB_PUT(LocalPort, int32_t, if (value > 10000) localPort_ = value)
TB_GET(RemotePort, int32_t, remotePort_)
TB_PUT(RemotePort, int32_t, if (value > 10000) remotePort_ = value)
TB_GET(RemoteHost, QString, remoteHost_)
TB_PUT(RemoteHost, const QString&, remoteHost_ = value)
TB_GET(EmluatorActive, int32_t, emulatorActive_)
TB_PUT(EmluatorActive, int32_t, setEmulator(value))
com::HResult Ttb_ocx::get_Text(QString* value) {
    if (!value) return com::NullPointer;
    QString s;
    // The lines a and b come out as "a\r\nb\r\n". Assigning that text back gives the same two
    // lines, since memoLines adds none for the final break.
    for (const QString& l : logLines_) s += l + QStringLiteral("\r\n");
    *value = s;
    return com::Ok;
}
// The assigned text replaces the log; the size limits apply again when the next line is added.
TB_PUT(Text, const QString&, logLines_ = memoLines(value); showMemos())
TB_GET(Account, QString, fromGbk(core_.current().AccountText))
TB_PUT(Account, const QString&, (void)value)
TB_GET(CanDownloadMenu, int32_t, core_.canDownloadMenu)
TB_PUT(CanDownloadMenu, int32_t, core_.canDownloadMenu = value)
TB_GET(CheckInfo, QString, checkInfo_)
TB_PUT(CheckInfo, const QString&, checkInfo_ = Gbk::byteLength(value) > 8 ? cutGbk(value, 8) : cutGbk(value, 1 << 30))
TB_GET(ToDemo, int32_t, toDemo_)
TB_PUT(ToDemo, int32_t, toDemo_ = value != 0 ? 1 : 0)
TB_GET(NoteExit, int32_t, noteExit_)
TB_PUT(NoteExit, int32_t, noteExit_ = value != 0 ? 1 : 0)
TB_GET(ToBeep, int32_t, toBeep_)
TB_PUT(ToBeep, int32_t, toBeep_ = value != 0 ? 1 : 0)
TB_GET(OrderItem, QString, QString())
TB_PUT(OrderItem, const QString&, (void)value)
TB_GET(DataPath, QString, QFile::decodeName(QByteArray::fromStdString(core_.dataPath)))
TB_PUT(DataPath, const QString&, if (value.isEmpty()) return com::Ok; QString p = value;
       if (!p.endsWith(u'/')) p += u'/'; core_.setDataPath(QFile::encodeName(p).toStdString());
       addLog(QStringLiteral("控件默认数据文件路径： ") + p, kMemoCap))
TB_GET(TableNo, QString, fromGbk(core_.current().TableText))
TB_PUT(TableNo, const QString&, (void)value)
TB_GET(WaiterID, QString, fromGbk(core_.current().WaiterText))
TB_PUT(WaiterID, const QString&, (void)value)

#undef TB_GET
#undef TB_PUT

// ---- properties by name ------------------------------------------------------------------

namespace {

// Enumerations leave as plain int, so a host needs no knowledge of the enum types. uint32_t has
// its own branch so that a colour with the top bit set stays positive.
template <class T>
QVariant toVariant(const T& v) {
    if constexpr (std::is_enum_v<T>)
        return QVariant(static_cast<int>(v));
    else if constexpr (std::is_same_v<T, uint32_t>)
        return QVariant(static_cast<uint>(v));
    else if constexpr (std::is_same_v<T, int32_t>)
        return QVariant(static_cast<int>(v));
    else
        return QVariant::fromValue(v);
}

// Converts a host value to the type of the property and returns false if it cannot, which
// setVariant reports as TypeMismatch without calling the setter.
template <class T>
bool fromVariant(const QVariant& v, T& out) {
    // An empty variant is refused here instead of being turned into 0, false or an empty string.
    if (!v.isValid()) return false;
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.canConvert<bool>()) return false;
        out = v.toBool();
        return true;
    } else if constexpr (std::is_same_v<T, QString>) {
        if (!v.canConvert<QString>()) return false;
        out = v.toString();
        return true;
    } else if constexpr (std::is_same_v<T, QFont>) {
        // The stored type is compared exactly. A font may also come as text in the form that
        // QFont::fromString reads; other types are refused.
        if (v.metaType() == QMetaType::fromType<QFont>()) {
            out = v.value<QFont>();
            return true;
        }
        if (v.metaType() == QMetaType::fromType<QString>()) return out.fromString(v.toString());
        return false;
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        bool ok = false;
        const uint x = v.toUInt(&ok);
        if (!ok) return false;
        out = x;
        return true;
    } else {
        // The enum types end up here as well as int32_t. Text works when it is a number: "12" is
        // taken as 12, while "abc" leaves ok false.
        bool ok = false;
        const int x = v.toInt(&ok);
        if (!ok) return false;
        out = static_cast<T>(x);
        return true;
    }
}

// T has to be named by the caller and C is deduced. The variant is written only when the getter
// succeeds, so after a failure it keeps its old content.
template <class T, class C>
com::HResult getVariant(C& c, com::HResult (C::*getter)(T*), QVariant* out) {
    if (!out) return com::NullPointer;
    T v{};
    const com::HResult r = (c.*getter)(&v);
    if (com::succeeded(r)) *out = toVariant(v);
    return r;
}

// A is deduced apart from T because setters differ: put_Visible takes a bool by value and
// put_Caption a const QString&. Both accept the local v of type T.
template <class T, class A, class C>
com::HResult setVariant(C& c, com::HResult (C::*setter)(A), const QVariant& in) {
    T v{};
    if (!fromVariant(in, v)) return com::TypeMismatch;
    return (c.*setter)(v);
}

}  // namespace

// The properties with their value types; RO marks the read-only ones.
// clang-format off
#define TB_PROPERTIES(RW, RO)                                                                        \
    RW(Visible, bool) RW(AutoScroll, bool) RW(AutoSize, bool) RW(AxBorderStyle, TxActiveFormBorderStyle) \
    RW(Caption, QString) RW(Color, uint32_t) RW(Font, QFont) RW(KeyPreview, bool) RW(PixelsPerInch, int32_t) \
    RW(PrintScale, TxPrintScale) RW(Scaled, bool) RO(Active, bool) RW(DropTarget, bool) RW(HelpFile, QString) \
    RW(ScreenSnap, bool) RW(SnapBuffer, int32_t) RW(DoubleBuffered, bool) RO(AlignDisabled, bool)            \
    RO(VisibleDockClientCount, int32_t) RW(Enabled, bool) RW(SerialPort, int32_t) RW(BaseAddress, int32_t)   \
    RW(PalmAddress, int32_t) RW(Version, int32_t) RW(Command, int32_t) RW(Control, int32_t)                 \
    RW(Language, int32_t) RW(TimeOut, int32_t) RW(Company, QString) RW(Password, QString) RW(Input, QString) \
    RW(IsDebug, int32_t) RW(Clear, int32_t) RW(Channel, int32_t) RW(RFRate, int32_t) RW(Fields, QString)    \
    RW(FieldItem, QString) RW(Index, int32_t) RW(Opened, int32_t) RW(LocalPort, int32_t)                    \
    RW(RemotePort, int32_t) RW(RemoteHost, QString) RW(EmluatorActive, int32_t) RW(Text, QString)           \
    RW(Account, QString) RW(CanDownloadMenu, int32_t) RW(CheckInfo, QString) RW(ToDemo, int32_t)            \
    RW(NoteExit, int32_t) RW(ToBeep, int32_t) RW(OrderItem, QString) RW(DataPath, QString)                  \
    RW(TableNo, QString) RW(WaiterID, QString)
// clang-format on

com::HResult Ttb_ocx::GetPropertyById(int32_t dispid, QVariant* value) {
    switch (dispid) {
// Expands to one case per property; Caption becomes a call of getVariant<QString> with
// get_Caption. The same macro serves both kinds of table entry, as read-only properties can be
// read too. A new property needs its table entry, its id and its accessors.
#define TB_CASE_GET(Name, Type) \
    case ev::Name:              \
        return getVariant<Type>(*this, &Ttb_ocx::get_##Name, value);
        TB_PROPERTIES(TB_CASE_GET, TB_CASE_GET)
#undef TB_CASE_GET
        default:
            return com::MemberNotFound;
    }
}

com::HResult Ttb_ocx::SetPropertyById(int32_t dispid, const QVariant& value) {
    switch (dispid) {
#define TB_CASE_SET(Name, Type) \
    case ev::Name:              \
        return setVariant<Type>(*this, &Ttb_ocx::put_##Name, value);
// Writing a read-only property gives the same answer as an unknown id.
#define TB_CASE_RO(Name, Type) \
    case ev::Name:             \
        return com::MemberNotFound;
        TB_PROPERTIES(TB_CASE_SET, TB_CASE_RO)
#undef TB_CASE_SET
#undef TB_CASE_RO
        default:
            return com::MemberNotFound;
    }
}

// The search ignores case, so "caption" finds Caption. For an unknown name the id is left
// untouched.
com::HResult Ttb_ocx::GetIDOfName(const QString& name, int32_t* dispid) {
    if (!dispid) return com::NullPointer;
    for (const tb_ocxPropertyInfo& p : tb_ocxProperties) {
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
            *dispid = p.dispid;
            return com::Ok;
        }
    }
    return com::UnknownName;
}

// A failed lookup is returned as it is, so an unknown name gives UnknownName here, while an
// unknown id gives MemberNotFound.
com::HResult Ttb_ocx::GetProperty(const QString& name, QVariant* value) {
    int32_t id = 0;
    const com::HResult r = GetIDOfName(name, &id);
    return com::failed(r) ? r : GetPropertyById(id, value);
}

com::HResult Ttb_ocx::SetProperty(const QString& name, const QVariant& value) {
    int32_t id = 0;
    const com::HResult r = GetIDOfName(name, &id);
    // Goes the same way as a call by id, so the type conversion and the checks in the put method
    // apply here too.
    return com::failed(r) ? r : SetPropertyById(id, value);
}
