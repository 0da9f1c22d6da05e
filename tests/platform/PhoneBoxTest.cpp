// The telephone boxes: the line protocol, the number rule, the WAV writer, the serial caller-ID
// box over a raw pseudo-terminal pair and the simulated recording box fed through its FIFO.
#include "Harness.h"
#include "PhoneBox.h"
#include "SerialPorts.h"
#include "WavWriter.h"

#include <QFile>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

TEST(PhoneBoxLine, Table) {
    struct Case {
        const char* line;
        PhoneBoxEvent::Kind kind;
        int line_;
        const char* text;
    } cases[] = {
        {"CID 0 13900000001", PhoneBoxEvent::Cid, 0, "13900000001"},
        {"CID 3 abc_1", PhoneBoxEvent::Cid, 3, "abc_1"},
        {"NMBR = 0571888", PhoneBoxEvent::Cid, 0, "0571888"},
        {"LINES 16", PhoneBoxEvent::Lines, 16, ""},
        {"OFFHOOK 2", PhoneBoxEvent::OffHook, 2, ""},
        {"ONHOOK 2", PhoneBoxEvent::OnHook, 2, ""},
        {"DTMF 1 12*#", PhoneBoxEvent::Dtmf, 1, "12*#"},
        {"CID 0 12345678901234567", PhoneBoxEvent::None, 0, ""},  // 17 characters
        {"CID 0 139-0000", PhoneBoxEvent::None, 0, ""},
        {"CID 0 ../x", PhoneBoxEvent::None, 0, ""},
        {"CID -1 123", PhoneBoxEvent::None, 0, ""},
        {"CID 64 123", PhoneBoxEvent::None, 0, ""},
        {"LINES 0", PhoneBoxEvent::None, 0, ""},
        {"LINES 65", PhoneBoxEvent::None, 0, ""},
        {"RING 0", PhoneBoxEvent::None, 0, ""},
        {"DTMF 0 12a", PhoneBoxEvent::None, 0, ""},
        {"", PhoneBoxEvent::None, 0, ""},
    };
    for (const Case& c : cases) {
        const PhoneBoxEvent e = ParsePhoneBoxLine(c.line);
        EXPECT_EQ(e.kind, c.kind) << c.line;
        EXPECT_EQ(e.line, c.line_) << c.line;
        EXPECT_EQ(e.text, QByteArray(c.text)) << c.line;
    }
}

TEST(PhoneBoxLine, ReaderSplitsAndDropsLongLines) {
    // One reader serves all the feeds, because what it carries from one call to the next is under
    // test.
    PhoneBoxLineReader r;
    // "\r\n" ends one line and adds no empty one; "CID 1 " has no end yet, so it is held until the
    // next feed brings "2\n".
    EXPECT_EQ(r.feed("CID 0 1\r\nCID 1 "), QList<QByteArray>{"CID 0 1"});
    EXPECT_EQ(r.feed("2\n\n"), QList<QByteArray>{"CID 1 2"});
    // One character over the longest line kept. The reader must remember the overflow, since "yy"
    // in the next feed still belongs to this line, up to the "\r".
    EXPECT_TRUE(r.feed(QByteArray(65, 'x')).isEmpty());
    EXPECT_EQ(r.feed("yy\rCID 0 3\r"), QList<QByteArray>{"CID 0 3"}) << "the long line is dropped whole";
    EXPECT_EQ(r.feed(QByteArray(64, 'z') + "\n"), QList<QByteArray>{QByteArray(64, 'z')});
}

TEST(PhoneBoxBuffer, SixteenCharactersAndAZero) {
    // The spare bytes and the 'q' filling make a write past the terminating zero visible.
    char buffer[PhoneBoxBufferSize + 4];
    memset(buffer, 'q', sizeof buffer);
    // 18 characters go in: 16 are kept, the zero lands at index 16 and index 17 keeps its 'q'.
    CopyToPhoneBuffer(buffer, "123456789012345678");
    EXPECT_EQ(buffer[16], '\0');
    EXPECT_EQ(buffer[17], 'q');
    EXPECT_EQ(PhoneBufferText(buffer), "1234567890123456");
    for (const char* ok : {"1", "abc_DEF_0123456"}) EXPECT_TRUE(IsPhoneNumberName(ok)) << ok;
    for (const char* bad : {"", "12345678901234567", "1 2", "号码", "a.b"})
        EXPECT_FALSE(IsPhoneNumberName(QString::fromUtf8(bad))) << bad;
}

// The header of a WAV file: sample rate, bits, and the data size it declares.
struct WavHeader {
    // Set only when the header was recognised and both declared sizes agree with the real file
    // size.
    bool valid = false;
    quint32 rate = 0, dataBytes = 0;
    quint16 channels = 0, bits = 0;
};
// Reads the fields at fixed offsets of a plain 44-byte header. A file that can't be opened, is too
// short or is laid out otherwise gives valid = false; fileSize is left untouched when the open
// fails.
WavHeader readWav(const QString& path, qint64* fileSize = nullptr) {
    QFile f(path);
    WavHeader h;
    if (!f.open(QIODevice::ReadOnly)) return h;
    const QByteArray b = f.readAll();
    if (fileSize) *fileSize = b.size();
    // The length test comes first because the reads below go up to byte 43 without checks of their
    // own.
    if (b.size() < 44 || !b.startsWith("RIFF") || b.mid(8, 8) != "WAVEfmt " || b.mid(36, 4) != "data") return h;
    h.channels = qFromLittleEndian<quint16>(b.constData() + 22);
    h.rate = qFromLittleEndian<quint32>(b.constData() + 24);
    h.bits = qFromLittleEndian<quint16>(b.constData() + 34);
    h.dataBytes = qFromLittleEndian<quint32>(b.constData() + 40);
    // The RIFF size leaves out its own first 8 bytes, hence 36 + data. With 8010 data bytes it is
    // 8046, and the file has 8054.
    h.valid = qFromLittleEndian<quint32>(b.constData() + 4) == 36 + h.dataBytes && b.size() == 44 + h.dataBytes;
    return h;
}

TEST(WavWriter, FinishCompletesTheHeaderAndMayBeRepeated) {
    testing_support::TempProgramFolder folder;
    WavWriter w;
    ASSERT_TRUE(w.open(folder.file("a.wav")));
    // 500 ms at 8000 samples a second and 2 bytes a sample: 8000 bytes.
    w.writeSilence(500);
    w.finish();
    // Written after finish() on purpose: the file must still take data, and close() must bring the
    // sizes up to date, so these 10 bytes count in the total below.
    w.write(QByteArray(10, '\1'));
    w.close();
    w.close();
    qint64 size = 0;
    const WavHeader h = readWav(folder.file("a.wav"), &size);
    EXPECT_TRUE(h.valid);
    EXPECT_EQ(h.rate, 8000u);
    EXPECT_EQ(h.channels, 1);
    EXPECT_EQ(h.bits, 16);
    EXPECT_EQ(h.dataBytes, 8000u + 10u);
    EXPECT_FALSE(w.open(folder.file("no/such/folder/b.wav")));
}

TEST(SerialCallerIdBox, ReadsNumbersFromARawPseudoTerminal) {
    int master = -1, slave = -1;
    char name[256] = {};
    termios tio{};
    // Raw mode keeps the terminal from echoing, editing lines or translating "\r", so the box gets
    // the bytes exactly as written to the master.
    cfmakeraw(&tio);
    ASSERT_EQ(openpty(&master, &slave, name, &tio, nullptr), 0);
    SerialPorts::setOverride(7, QString::fromLocal8Bit(name));
    {
        // The box lives in its own block so that it is gone before the override is removed and
        // both ends of the terminal are closed.
        auto box = PhoneBoxes::create(PhoneBoxKind::CallerId, {7, 2});
        ASSERT_NE(box->SW_Init(), 0);
        box->SW_SetType(0);  // ports above 4 keep type 0
        const QByteArray input = "CID 1 13900000001\r\nNMBR = 0571\nCID 0 bad-number\n" + QByteArray(70, '9') + "\n";
        ASSERT_EQ(::write(master, input.constData(), static_cast<size_t>(input.size())), input.size());
        char buffer[PhoneBoxBufferSize];
        int got = 0;
        // The bytes may take a moment to arrive, so the box is polled every 10 ms, for about 2
        // seconds at most.
        for (int i = 0; i < 200 && got == 0; ++i) {
            QThread::msleep(10);
            EXPECT_EQ(box->SW_GetCount(), 2);
            got = box->SW_ReceiveCID(1, buffer);
        }
        ASSERT_EQ(got, 1);
        EXPECT_EQ(PhoneBufferText(buffer), "13900000001");
        EXPECT_EQ(box->SW_ReceiveCID(0, buffer), 1);
        EXPECT_EQ(PhoneBufferText(buffer), "0571");
        EXPECT_EQ(box->SW_ReceiveCID(0, buffer), 0) << "the bad number and the long line are dropped";
        // A number is handed out once; asking the same line again gives 0.
        EXPECT_EQ(box->SW_ReceiveCID(1, buffer), 0);
    }
    SerialPorts::setOverride(7, QString());
    ::close(master);
    ::close(slave);
    SerialPorts::setOverride(8, QStringLiteral("/nonexistent/tty"));
    // A port that can't be opened makes SW_Init return 0, the opposite of the successful start
    // above.
    EXPECT_EQ(PhoneBoxes::create(PhoneBoxKind::CallerId, {8, 1})->SW_Init(), 0);
    SerialPorts::setOverride(8, QString());
}

TEST(SimulatedRecorderBox, FifoCallGivesAValidWav) {
    testing_support::TempProgramFolder folder;
    qunsetenv("TAVORA_RECORDER_BOX");
    auto box = PhoneBoxes::create(PhoneBoxKind::Recorder);
    ASSERT_NE(box->SW_Init(), 0);
    struct stat st {};
    // Nothing in the test makes the FIFO, so SW_Init must have done it.
    ASSERT_EQ(::stat(QFile::encodeName(folder.file("recorder-box.fifo")).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    box->SW_SetType(1);
    // A non-blocking open for writing fails when nobody has the FIFO open for reading, so success
    // also shows that the box is already listening.
    const int writer = ::open(QFile::encodeName(folder.file("recorder-box.fifo")).constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const QByteArray script = "LINES 2\nCID 1 13900000001\nOFFHOOK 1\nDTMF 1 5\nONHOOK 1\n";
    ASSERT_EQ(::write(writer, script.constData(), static_cast<size_t>(script.size())), script.size());
    ::close(writer);
    char buffer[PhoneBoxBufferSize];
    // Pass 1: the number, not yet the pick-up.
    EXPECT_EQ(box->SW_GetCount(), 2);
    // All five lines were in the pipe before the poll, so 0 here means the hook change is held for
    // a later SW_GetCount, and the caller can fetch the number first.
    EXPECT_EQ(box->SW_CheckOffHook(1), 0);
    EXPECT_EQ(box->SW_ReceiveCID(1, buffer), 1);
    EXPECT_EQ(PhoneBufferText(buffer), "13900000001");
    // Pass 2: lifted; the recording starts, and the digits dialled meanwhile are there.
    box->SW_GetCount();
    EXPECT_EQ(box->SW_CheckOffHook(1), 1);
    const QString file = folder.file("1.wav");
    EXPECT_EQ(box->SW_StartFileRecord(1, QFile::encodeName(file).constData(), 0x640000), 0);
    EXPECT_EQ(box->SW_ReceiveDTMF(1, buffer), 1);
    EXPECT_EQ(PhoneBufferText(buffer), "5");
    EXPECT_EQ(box->SW_CheckFileRecordEnd(1), 1);
    QThread::msleep(200);
    // Pass 3: down (a pass sees one hook change at most); the file is complete.
    box->SW_GetCount();
    EXPECT_EQ(box->SW_CheckOffHook(1), 0);
    EXPECT_EQ(box->SW_StopFileRecord(1), 0);
    // Stopping a recording that has already ended is no error.
    EXPECT_EQ(box->SW_StopFileRecord(1), 0);
    const WavHeader h = readWav(file);
    EXPECT_TRUE(h.valid);
    EXPECT_EQ(h.rate, 8000u);
    // 200 ms make 8000 * 2 / 10 = 3200 bytes; one 2-byte sample less is allowed.
    EXPECT_GE(h.dataBytes, 8000u * 2 / 10 - 2) << "at least the length of the call";
    // A file that can't be created gives -1, where a started recording gave 0.
    EXPECT_EQ(box->SW_StartFileRecord(0, QFile::encodeName(folder.file("none/x.wav")).constData(), 0), -1);
}

// A source that floods the box with hook lines: the queue of hook changes stays bounded (the
// oldest surplus goes), and a caller number sent after the flood is there at the next poll.
TEST(SimulatedRecorderBox, AFloodOfHookLinesKeepsABoundedQueue) {
    testing_support::TempProgramFolder folder;
    qunsetenv("TAVORA_RECORDER_BOX");
    auto box = PhoneBoxes::create(PhoneBoxKind::Recorder);
    ASSERT_NE(box->SW_Init(), 0);
    box->SW_SetType(2);
    const int writer = ::open(QFile::encodeName(folder.file("recorder-box.fifo")).constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    QByteArray flood;
    // 20000 pairs of 19 bytes are 380000 bytes, more than a pipe normally holds, so the box has to
    // be polled while the flood is being written.
    for (int i = 0; i < 20000; ++i) flood += "OFFHOOK 0\nONHOOK 0\n";
    flood += "OFFHOOK 0\nCID 1 13900000002\n";
    // Written as fast as the pipe takes it; the box is polled whenever the pipe is full.
    for (qsizetype at = 0; at < flood.size();) {
        // A write may take only part of the rest and cut a line in two; the box has to join the
        // pieces across polls.
        const ssize_t n = ::write(writer, flood.constData() + at, static_cast<size_t>(flood.size() - at));
        if (n > 0)
            at += n;
        else
            box->SW_GetCount();
    }
    ::close(writer);
    char buffer[PhoneBoxBufferSize];
    box->SW_GetCount();
    ASSERT_EQ(box->SW_ReceiveCID(1, buffer), 1) << "the number waits for no hook change";
    EXPECT_EQ(PhoneBufferText(buffer), "13900000002");
    // What is left of the flood is applied one change a poll, and is gone within the bound.
    size_t passes = 1;
    int changes = 0;
    // Polls RecorderBoxMaxWaiting + 4 times, a few more than a full queue needs at one change a
    // poll.
    for (int last = box->SW_CheckOffHook(0); passes <= RecorderBoxMaxWaiting + 4; ++passes) {
        box->SW_GetCount();
        const int now = box->SW_CheckOffHook(0);
        if (now != last) ++changes;
        last = now;
    }
    // The hook lines alternate, so each change applied flips the state. A queue without a bound
    // could flip it on every one of these polls and exceed the limit.
    EXPECT_LE(changes, static_cast<int>(RecorderBoxMaxWaiting));
    EXPECT_EQ(box->SW_CheckOffHook(0), 1) << "the newest change is kept";
    box->SW_GetCount();
    // One more poll changes nothing: the queue has run empty and the state stays.
    EXPECT_EQ(box->SW_CheckOffHook(0), 1);
    EXPECT_EQ(box->SW_ReceiveCID(1, buffer), 0);
}

}  // namespace
