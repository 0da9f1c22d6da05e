#pragma once
// The telephone boxes: a serial caller-ID box and a USB recording box, reached through one
// interface with the functions, arguments and results of the boxes' vendor libraries. Lines are
// numbered from 0. A number buffer holds PhoneBoxBufferSize bytes: at most 16 characters and a
// zero byte.
//
// Back-ends, picked by one factory (tests install their own):
// - the serial caller-ID box: QSerialPort on SerialPorts::devicePath(port), 9600 8N1;
// - the simulated recording box: box lines read from a FIFO ("recorder-box.fifo" in the program
//   folder, made when missing; TAVORA_RECORDER_BOX names another FIFO or a file to replay), and
//   recording from the default audio input (8 kHz, 16-bit, mono) into WAV files; with no input
//   device the file holds silence for the length of the call.
//
// Box lines are ASCII, end in CR and/or LF and hold at most 64 bytes (longer ones are dropped):
//   CID <line> <number>      a caller's number on a line
//   NMBR = <number>          a caller's number on line 0
//   LINES <n>                the line count (recording box)
//   OFFHOOK <line>           receiver lifted (recording box)
//   ONHOOK <line>            receiver down (recording box)
//   DTMF <line> <digits>     digits dialled (recording box)
// Any other line is ignored. A number that cannot name a window (see IsPhoneNumberName) is
// dropped by the boxes.
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>

inline constexpr int PhoneBoxBufferSize = 17;
inline constexpr int PhoneBoxMaxLines = 64;
// The simulated recording box keeps at most this many hook changes waiting to be polled, and as
// many numbers and digit strings per line. From a FIFO a surplus drops the oldest (logged
// once); a file being replayed is read only as far as there is room.
inline constexpr size_t RecorderBoxMaxWaiting = 32;

class PhoneBox {
public:
    virtual ~PhoneBox() = default;
    // Nonzero when the box is ready, 0 on failure.
    virtual int SW_Init() = 0;
    // The device type (caller-ID box) or the line count (recording box). Result unused.
    virtual int SW_SetType(int type) = 0;
    // The number of lines.
    virtual int SW_GetCount() = 0;
    // −1 device error, 1 receiver lifted, 0 receiver down.
    virtual int SW_CheckOffHook(int line) = 0;
    // −1 device error, 0 nothing waiting, else a zero-terminated number in `buffer`.
    virtual int SW_ReceiveCID(int line, char* buffer) = 0;
    // −1 device error, 0 nothing, else the dialled digits in `buffer`.
    virtual int SW_ReceiveDTMF(int line, char* buffer) = 0;
    // Starts recording `line` into the file `path` (UTF-8); `flags` is passed and ignored. −1 when
    // recording cannot start.
    virtual int SW_StartFileRecord(int line, const char* path, int flags) = 0;
    // −1 device error; 0 when the recording has ended by itself.
    virtual int SW_CheckFileRecordEnd(int line) = 0;
    // Ends the recording and completes the file; may be repeated. −1 device error.
    virtual int SW_StopFileRecord(int line) = 0;
};

enum class PhoneBoxKind { CallerId, Recorder };

struct PhoneBoxConfig {
    int port = 1;   // the caller-ID box's serial port
    int lines = 1;  // the caller-ID box's line count (1, 2 or 4)
};

namespace PhoneBoxes {
using Factory = std::function<std::unique_ptr<PhoneBox>(PhoneBoxKind, const PhoneBoxConfig&)>;
// A new box of that kind: the installed factory's, else the real back-end.
std::unique_ptr<PhoneBox> create(PhoneBoxKind kind, const PhoneBoxConfig& config = {});
// Installs a factory; an empty one restores the real back-ends.
void setFactory(Factory factory);
}  // namespace PhoneBoxes

// 1 to 16 ASCII letters, digits or "_": a number that can name a window.
bool IsPhoneNumberName(const QString& number);
// Copies at most 16 bytes of `text` and a zero into `buffer`.
void CopyToPhoneBuffer(char* buffer, const QByteArray& text);
// The text of a buffer: up to PhoneBoxBufferSize bytes, to the first zero.
QString PhoneBufferText(const char* buffer);

// One box line, parsed.
struct PhoneBoxEvent {
    enum Kind { None, Cid, Lines, OffHook, OnHook, Dtmf };
    Kind kind = None;
    int line = 0;     // the line, or the count of LINES
    QByteArray text;  // the number or the digits
};
// Parses one line (without its end); None for anything not in the protocol or out of range.
PhoneBoxEvent ParsePhoneBoxLine(const QByteArray& line);

// Splits a byte stream into lines ending in CR and/or LF; lines over 64 bytes are dropped whole,
// empty ones skipped.
class PhoneBoxLineReader {
public:
    QList<QByteArray> feed(const QByteArray& bytes);

private:
    QByteArray pending_;
    bool dropping_ = false;
};
