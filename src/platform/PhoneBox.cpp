/*
 * Delivers caller numbers, dialled digits, hook states and recordings of telephone lines through
 * one interface, from a serial box or from a simulated one fed by a FIFO or a file. Both read
 * their source in pump(), which runs only inside SW_GetCount(), so that call must be polled for
 * anything new to arrive. The line reader cuts the bytes into lines, ParsePhoneBoxLine turns each
 * into an event, and numbers and digits wait in queues until a receive call takes them one at a
 * time. Only the simulated box reports digits and hook states and records sound.
 */
#include "PhoneBox.h"

#include "Audio.h"

#include "ProgramFolder.h"
#include "SerialPorts.h"
#include "WavWriter.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>

#include <array>
#include <cstring>
#include <deque>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The line reader throws away a longer line whole, so a source that never sends a line end cannot
// make the pending text grow without limit.
constexpr int kMaxLineBytes = 64;

// A static inside a function exists from its first use, so a factory can be set at any time, even
// while other statics are being built.
PhoneBoxes::Factory& factory() {
    static PhoneBoxes::Factory f;
    return f;
}

// Accepts 0 to PhoneBoxMaxLines - 1 and leaves `line` untouched on failure, so callers may index
// by the result.
bool parseLine(const QByteArray& text, int& line) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0 || n >= PhoneBoxMaxLines) return false;
    line = n;
    return true;
}

// ---- Serial caller-ID box -------------------------------------------------------------------

class SerialCallerIdBox : public PhoneBox {
public:
    explicit SerialCallerIdBox(const PhoneBoxConfig& c) : config_(c) {
        // Any count other than 2 or 4 falls back to one line (3 gives 1), which also keeps lines_
        // within the four queues of numbers_.
        lines_ = c.lines == 2 || c.lines == 4 ? c.lines : 1;
    }

    int SW_Init() override { return open() ? 1 : 0; }
    int SW_SetType(int type) override {
        type_ = type;
        return 0;
    }
    int SW_GetCount() override {
        pump();
        return lines_;
    }
    int SW_CheckOffHook(int) override { return 0; }
    int SW_ReceiveCID(int line, char* buffer) override {
        // Numbers already queued are kept while the port is in error and can be read again once a
        // later pass has reopened it.
        if (broken_) return -1;
        if (line < 0 || line >= lines_ || numbers_[line].empty()) return 0;
        CopyToPhoneBuffer(buffer, numbers_[line].front());
        numbers_[line].pop_front();
        return 1;
    }
    int SW_ReceiveDTMF(int, char*) override { return 0; }
    int SW_StartFileRecord(int, const char*, int) override { return -1; }
    int SW_CheckFileRecordEnd(int) override { return 0; }
    int SW_StopFileRecord(int) override { return 0; }

private:
    bool open() {
        port_.close();
        port_.setPortName(SerialPorts::devicePath(config_.port));
        port_.setBaudRate(QSerialPort::Baud9600);
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        broken_ = !port_.open(QIODevice::ReadOnly);
        return !broken_;
    }
    // Reads what the port holds; a port in error is reopened at the next pass.
    void pump() {
        if (broken_) {
            open();
            if (broken_) return;
        }
        // Takes in waiting bytes without an event loop and without blocking the poll. With nothing
        // there it sets TimeoutError, which is why that error is not counted as a fault below.
        port_.waitForReadyRead(0);
        if (port_.error() != QSerialPort::NoError && port_.error() != QSerialPort::TimeoutError) {
            broken_ = true;
            return;
        }
        port_.clearError();
        for (const QByteArray& l : reader_.feed(port_.readAll())) {
            const PhoneBoxEvent e = ParsePhoneBoxLine(l);
            // The parser allows line numbers up to PhoneBoxMaxLines - 1, so the check against
            // lines_ also guards the array index.
            if (e.kind == PhoneBoxEvent::Cid && e.line < lines_) numbers_[e.line].push_back(e.text);
        }
    }

    PhoneBoxConfig config_;
    int lines_ = 1;
    int type_ = 0;
    bool broken_ = true;
    QSerialPort port_;
    PhoneBoxLineReader reader_;
    std::array<std::deque<QByteArray>, 4> numbers_;
};

// ---- Simulated recording box ----------------------------------------------------------------

class SimulatedRecorderBox : public PhoneBox {
public:
    SimulatedRecorderBox() : lines_(PhoneBoxMaxLines) {}
    ~SimulatedRecorderBox() override {
        for (int i = 0; i < PhoneBoxMaxLines; ++i) SW_StopFileRecord(i);
        if (fd_ >= 0) ::close(fd_);
    }

    int SW_Init() override {
        QString path = qEnvironmentVariable("TAVORA_RECORDER_BOX");
        if (path.isEmpty()) path = ProgramFolder::file(QStringLiteral("recorder-box.fifo"));
        const QByteArray native = QFile::encodeName(path);
        // A FIFO is made only where nothing exists yet; a regular file already at the path is
        // taken as a script to replay.
        if (!QFileInfo::exists(path) && ::mkfifo(native.constData(), 0600) != 0) return 0;
        if (fd_ >= 0) ::close(fd_);
        // Without O_NONBLOCK, opening a FIFO would wait for a writer, and each read on an empty
        // one would hold the poll.
        fd_ = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        stream_ = fd_ >= 0 && ::fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode);
        return fd_ >= 0 ? 1 : 0;
    }
    int SW_SetType(int lines) override {
        count_ = qBound(1, lines, PhoneBoxMaxLines);
        return 0;
    }
    int SW_GetCount() override {
        pump();
        return count_;
    }
    int SW_CheckOffHook(int line) override {
        if (fd_ < 0) return -1;
        return valid(line) && lines_[line].offHook ? 1 : 0;
    }
    int SW_ReceiveCID(int line, char* buffer) override { return take(line, &Line::numbers, buffer); }
    int SW_ReceiveDTMF(int line, char* buffer) override { return take(line, &Line::digits, buffer); }
    int SW_StartFileRecord(int line, const char* path, int) override {
        if (fd_ < 0 || !valid(line) || !path) return -1;
        Line& l = lines_[line];
        // Ends a recording still running on this line first, so its file is closed before the
        // writer is replaced.
        SW_StopFileRecord(line);
        l.wav = std::make_unique<WavWriter>();
        if (!l.wav->open(QString::fromUtf8(path))) {
            l.wav.reset();
            return -1;
        }
        l.started.start();
        WavWriter* wav = l.wav.get();
        // The callback holds a bare pointer to the writer, so the source must be gone before the
        // writer is. Where no source comes back, the recording still counts as running and is
        // filled with silence when stopped.
        l.source = Audio::RecordDefaultInput([wav](const QByteArray& samples) { wav->write(samples); });
        return 0;
    }
    int SW_CheckFileRecordEnd(int line) override {
        if (fd_ < 0) return -1;
        // 1 means the recording is still open, 0 that there is none.
        return valid(line) && lines_[line].wav ? 1 : 0;
    }
    int SW_StopFileRecord(int line) override {
        if (!valid(line)) return 0;
        Line& l = lines_[line];
        if (!l.wav) return 0;
        if (l.source) {
            l.source.reset();  // what is left goes to the file
        } else {
            // elapsed() is in milliseconds: a recording stopped after three seconds passes 3000,
            // so the file lasts as long as the call did.
            l.wav->writeSilence(l.started.elapsed());
        }
        l.wav->close();
        l.wav.reset();
        return 0;
    }

private:
    struct Line {
        bool offHook = false;
        std::deque<QByteArray> numbers, digits;
        std::unique_ptr<WavWriter> wav;
        // Declared after `wav` and so destroyed before it, since its callback writes there.
        std::unique_ptr<Audio::Recording> source;
        QElapsedTimer started;
    };

    bool valid(int line) const { return line >= 0 && line < count_; }

    // Serves both queues through a pointer to member: -1 when the source is not open, 0 when
    // nothing waits, 1 when the oldest entry was copied out and removed.
    int take(int line, std::deque<QByteArray> Line::*queue, char* buffer) {
        if (fd_ < 0) return -1;
        if (!valid(line) || (lines_[line].*queue).empty()) return 0;
        CopyToPhoneBuffer(buffer, (lines_[line].*queue).front());
        (lines_[line].*queue).pop_front();
        return 1;
    }

    // Reads what the source holds. Numbers, digits and the line count apply at once; hook
    // changes wait in a bounded queue and a pass applies at most one, the oldest, so the
    // recorder's once-a-second poll sees each of them. A hook change that came after a number
    // in this pass waits for the next one: the number is read before the pick-up that follows it.
    void pump() {
        if (fd_ < 0) return;
        ++pass_;
        bool number = false;
        char chunk[4096];
        // What a pass reads is bounded, so a source that never stops cannot hold the poll. A
        // file being replayed is read no further than the queues have room for: its script is
        // kept whole. A FIFO is read on, so numbers behind a flood come through.
        for (qint64 total = 0; total < kMaxReadPerPass && (stream_ || !full());) {
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            // End of file, a FIFO without a writer and a read that would block all just end the
            // pass; the next one tries again.
            if (n <= 0) break;
            total += n;
            for (const QByteArray& l : reader_.feed(QByteArray(chunk, static_cast<int>(n)))) {
                const PhoneBoxEvent e = ParsePhoneBoxLine(l);
                switch (e.kind) {
                    case PhoneBoxEvent::Lines:
                        count_ = qBound(1, e.line, PhoneBoxMaxLines);
                        break;
                    case PhoneBoxEvent::Cid:
                        // The index is in range because the parser bounds e.line and lines_ always
                        // has PhoneBoxMaxLines entries, whatever count_ is.
                        keep(lines_[e.line].numbers, e.text);
                        number = true;
                        break;
                    case PhoneBoxEvent::Dtmf:
                        keep(lines_[e.line].digits, e.text);
                        number = true;
                        break;
                    case PhoneBoxEvent::OffHook:
                    case PhoneBoxEvent::OnHook:
                        // If pass 7 reads a number and then OFFHOOK, the change gets notBefore 8,
                        // so the caller can fetch the number before the line shows as picked up.
                        hooks_.push_back({e.line, e.kind == PhoneBoxEvent::OffHook, number ? pass_ + 1 : pass_});
                        if (stream_ && hooks_.size() > RecorderBoxMaxWaiting) {
                            hooks_.pop_front();
                            surplus();
                        }
                        break;
                    case PhoneBoxEvent::None:
                        break;
                }
            }
        }
        // Only the front is looked at, so changes keep their order. OFFHOOK and ONHOOK read
        // together in one pass show as off hook after it and on hook after the next.
        if (!hooks_.empty() && hooks_.front().notBefore <= pass_) {
            lines_[hooks_.front().line].offHook = hooks_.front().offHook;
            hooks_.pop_front();
        }
    }

    void keep(std::deque<QByteArray>& queue, const QByteArray& text) {
        queue.push_back(text);
        // A replayed file drops nothing here; pump() stops reading it instead while full() holds.
        if (stream_ && queue.size() > RecorderBoxMaxWaiting) {
            queue.pop_front();
            surplus();
        }
    }
    // One full queue on any line is enough to stop. It is asked only between chunks, so a queue
    // can go past the limit by what one chunk holds.
    bool full() const {
        if (hooks_.size() >= RecorderBoxMaxWaiting) return true;
        for (const Line& l : lines_)
            if (l.numbers.size() >= RecorderBoxMaxWaiting || l.digits.size() >= RecorderBoxMaxWaiting) return true;
        return false;
    }
    // Said once per box: the source sends faster than the box is polled.
    void surplus() {
        if (warned_) return;
        warned_ = true;
        qWarning("%s", qUtf8Printable(QStringLiteral("录音盒：事件来得比读取快，较早的事件已丢弃")));
    }

    struct HookChange {
        int line = 0;
        bool offHook = false;
        quint64 notBefore = 0;  // the first pass that may apply it
    };
    // 1,048,576 bytes, or 256 full chunks of 4096.
    static constexpr qint64 kMaxReadPerPass = 1 << 20;

    int fd_ = -1;
    int count_ = 1;
    std::vector<Line> lines_;
    PhoneBoxLineReader reader_;
    std::deque<HookChange> hooks_;
    quint64 pass_ = 0;
    bool stream_ = true;  // a FIFO (read on, the oldest surplus dropped), not a file to replay
    bool warned_ = false;
};

}  // namespace

namespace PhoneBoxes {
// An installed factory decides for both kinds, and its result is returned as it is.
std::unique_ptr<PhoneBox> create(PhoneBoxKind kind, const PhoneBoxConfig& config) {
    if (factory()) return factory()(kind, config);
    if (kind == PhoneBoxKind::CallerId) return std::make_unique<SerialCallerIdBox>(config);
    return std::make_unique<SimulatedRecorderBox>();
}
void setFactory(Factory f) { factory() = std::move(f); }
}  // namespace PhoneBoxes

// Allows only ASCII letters, digits and '_', and leaves one byte of the phone buffer for the
// terminator.
bool IsPhoneNumberName(const QString& number) {
    if (number.isEmpty() || number.size() > PhoneBoxBufferSize - 1) return false;
    for (QChar c : number) {
        const char16_t u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
        if (!ok) return false;
    }
    return true;
}

// `buffer` must have room for PhoneBoxBufferSize bytes; longer text is cut to fit and the result
// is always terminated.
void CopyToPhoneBuffer(char* buffer, const QByteArray& text) {
    const int n = qMin<int>(static_cast<int>(text.size()), PhoneBoxBufferSize - 1);
    std::memcpy(buffer, text.constData(), static_cast<size_t>(n));
    buffer[n] = '\0';
}

QString PhoneBufferText(const char* buffer) {
    // The search stops at the buffer's size, so a buffer filled without a terminator is taken
    // whole and not read past its end.
    const void* end = std::memchr(buffer, 0, PhoneBoxBufferSize);
    const int n = end ? static_cast<int>(static_cast<const char*>(end) - buffer) : PhoneBoxBufferSize;
    return QString::fromLatin1(buffer, n);
}

// Words may be separated by any run of blanks: " CID  0  5551234 " reads as three words. Verbs
// must be in capitals, and a line that does not fit a known form gives an event of kind None.
PhoneBoxEvent ParsePhoneBoxLine(const QByteArray& raw) {
    PhoneBoxEvent e;
    const QList<QByteArray> w = raw.simplified().split(' ');
    if (w.isEmpty()) return e;
    const QByteArray& verb = w[0];
    auto number = [&](const QByteArray& text, PhoneBoxEvent::Kind kind) {
        if (IsPhoneNumberName(QString::fromLatin1(text))) {
            e.kind = kind;
            e.text = text;
        }
    };
    // This form names no line, so the event keeps its default one.
    if (verb == "NMBR" && w.size() == 3 && w[1] == "=") {
        number(w[2], PhoneBoxEvent::Cid);
    } else if ((verb == "CID" || verb == "DTMF") && w.size() == 3) {
        if (!parseLine(w[1], e.line)) return e;
        if (verb == "CID") {
            number(w[2], PhoneBoxEvent::Cid);
        } else {
            // Digits may include '*' and '#' but no letters; one wrong character refuses the whole
            // text.
            bool digits = w[2].size() <= PhoneBoxBufferSize - 1;
            for (char c : w[2]) digits = digits && ((c >= '0' && c <= '9') || c == '*' || c == '#');
            if (digits) {
                e.kind = PhoneBoxEvent::Dtmf;
                e.text = w[2];
            }
        }
    } else if ((verb == "OFFHOOK" || verb == "ONHOOK") && w.size() == 2) {
        if (parseLine(w[1], e.line)) e.kind = verb == "OFFHOOK" ? PhoneBoxEvent::OffHook : PhoneBoxEvent::OnHook;
    } else if (verb == "LINES" && w.size() == 2) {
        bool ok = false;
        const int n = w[1].toInt(&ok);
        if (ok && n >= 1 && n <= PhoneBoxMaxLines) {
            e.kind = PhoneBoxEvent::Lines;
            e.line = n;
        }
    }
    // The line may already be set when the rest is refused, as in "CID 1 12-34", where the hyphen
    // fails the number check.
    if (e.kind == PhoneBoxEvent::None) e.line = 0;
    return e;
}

// Unfinished text is kept between calls: "CID 0 12" followed by "34\n" gives the one line "CID 0
// 1234". Either end character closes a line and empty lines are skipped, so "\r\n" counts once.
QList<QByteArray> PhoneBoxLineReader::feed(const QByteArray& bytes) {
    QList<QByteArray> lines;
    for (char c : bytes) {
        if (c == '\r' || c == '\n') {
            if (!dropping_ && !pending_.isEmpty()) lines.append(pending_);
            pending_.clear();
            dropping_ = false;
            continue;
        }
        if (dropping_) continue;
        pending_.append(c);
        // The 65th byte clears the line and starts dropping, which lasts until the next line end,
        // so the tail of a long line is not taken for a line of its own.
        if (pending_.size() > kMaxLineBytes) {
            pending_.clear();
            dropping_ = true;
        }
    }
    return lines;
}
