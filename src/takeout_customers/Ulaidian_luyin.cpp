/*
 * Polls the USB recording box from a timer and treats each line as a small state machine. An idle
 * line is watched for a lifted receiver and an incoming number, a recording line for dialled keys
 * and the hang-up. The number last seen on a line is remembered, so that a recording started there
 * can be linked to that caller's order window. FormCreate has to run first: until it has created
 * Box, pollOnce returns at once. Recordings are passed around as stored text, and RecordingFile
 * maps that text to the real file.
 */
#include "Ulaidian_luyin.h"

#include "Clock.h"
#include "Dialogs.h"
#include "Gbk.h"
#include "ProgramFolder.h"
#include "Udm.h"
#include "Uxiaoshou2.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

FormRef<TFlaidian_luyin> Flaidian_luyin;

namespace {
const QString kBoxError = QStringLiteral("检查USB电话录音盒是否安装!");
const QString kFolder = QStringLiteral("录音文件");
const QString kLogFile = QStringLiteral("录音测试文件.txt");

// Shows the line index counted from 0, while the log entries in pollOnce count from 1: the first
// line is 线0 here and 1 in the log.
QString lineText(int line, const QString& text) { return QStringLiteral("线") + QString::number(line) + u':' + text; }
}  // namespace

TFlaidian_luyin::TFlaidian_luyin(bool recordCalls, QWidget* parent) : TForm(parent), RecordCalls(recordCalls ? 1 : 0) {
    buildUnlessDeferred();
}

void TFlaidian_luyin::build() {
    setObjectName(QStringLiteral("Flaidian_luyin"));
    setWindowTitle(QStringLiteral("来电录音"));
    Label1 = named(new QLabel(this), "Label1");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit2 = named(new QLineEdit(this), "Edit2");
    Edit3 = named(new QLineEdit(this), "Edit3");
    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    for (QLineEdit* e : {Edit1, Edit2, Edit3}) e->setReadOnly(true);
    Memo1->setReadOnly(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("线路"), Label1);
    form->addRow(QStringLiteral("状态"), Edit1);
    form->addRow(QStringLiteral("来电号码"), Edit2);
    form->addRow(QStringLiteral("按键"), Edit3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Memo1, 1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFlaidian_luyin::pollOnce);
}

// Stops the recordings still running. Box is null if FormCreate never ran, and as a member it is
// destroyed only after this body, so the calls still reach it.
TFlaidian_luyin::~TFlaidian_luyin() {
    if (Box)
        for (int i = 0; i < LineFlags.size(); ++i)
            if (LineFlags[i]) Box->SW_StopFileRecord(i);
}

void TFlaidian_luyin::FormCreate() {
    RecordingsFolder();
    QFile f(ProgramFolder::file(kLogFile));  // the events of this run only
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.close();
    Box = PhoneBoxes::create(PhoneBoxKind::Recorder);
    // A failed start only shows a message. The timer is started all the same, and later errors
    // appear in the status boxes.
    if (Box->SW_Init() == 0) Dialogs::information(QStringLiteral("发生错误，检查USB电话录音盒是否安装!"));
    Box->SW_SetType(RecorderLines);
    const int n = Box->SW_GetCount();
    Label1->setText(QStringLiteral("共") + QString::number(n) + QStringLiteral("线"));
    // Cleared first because sizeLines only adds entries and would otherwise keep old flags.
    LineFlags.clear();
    sizeLines(n);
    Timer1->start();
}

void TFlaidian_luyin::sizeLines(int n) {
    n = qBound(0, n, PhoneBoxMaxLines);
    if (LineFlags.size() < n) LineFlags.resize(n, 0);
    while (LastCallerByLine.size() < n) LastCallerByLine.append(QString());
}

QString TFlaidian_luyin::RecordingsFolder() {
    const QString folder = ProgramFolder::file(kFolder);
    QDir().mkpath(folder);
    return folder;
}

QString TFlaidian_luyin::NewRecordingPath() {
    const QString folder = RecordingsFolder();
    QElapsedTimer t;
    t.start();
    // The reference point of this clock is usually the system start, so a value can come up again
    // after a reboot; hence the search for a free name. If 5000.wav and 5001.wav exist, tick 5000
    // ends as 录音文件\5002.wav. The returned text uses a backslash, the form IsRecordingPath expects.
    qint64 tick = t.msecsSinceReference();
    while (QFile::exists(folder + u'/' + QString::number(tick) + QStringLiteral(".wav"))) ++tick;
    return kFolder + u'\\' + QString::number(tick) + QStringLiteral(".wav");
}

// The memo is the master copy and the file is rewritten from it in full each time. A line missed
// because the file could not be opened is therefore written with the next successful call.
void TFlaidian_luyin::log(const QString& line) {
    Memo1->appendPlainText(line);
    QString all = Memo1->toPlainText();
    all.replace(u'\n', QStringLiteral("\r\n"));
    QFile f(ProgramFolder::file(kLogFile));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(Gbk::encode(all + QStringLiteral("\r\n")));
}

void TFlaidian_luyin::pollOnce() {
    // Anything below that runs an event loop, such as a modal window, lets the timer fire again;
    // the flag makes such a nested pass return at once.
    if (!Box || polling_) return;
    polling_ = true;
    // Clears the flag on every way out, including the many early returns below. Without it one box
    // error would stop the polling for good.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{polling_};
    const int n = qBound(0, Box->SW_GetCount(), PhoneBoxMaxLines);
    sizeLines(n);
    for (int i = 0; i < n; ++i) {
        const QString tag = QString::number(i + 1);
        if (LineFlags[i] == 0) {
            const int h = Box->SW_CheckOffHook(i);
            // An error ends the whole pass, so the lines after this one wait for the next tick.
            if (h == -1) {
                Edit1->setText(kBoxError);
                return;
            }
            // With RecordCalls 0 no flag ever becomes 1, so every line stays in this branch and
            // only numbers are read.
            if (h == 1 && RecordCalls == 1) {
                Edit1->setText(lineText(i, QStringLiteral("电话摘机!")));
                const QString path = NewRecordingPath();
                const QString file = RecordingFile(path);
                // The box gets the full file name, while `path` is the short text kept for the
                // order. On failure the flag is still 0, so the next pass tries again if the
                // receiver is still up.
                if (Box->SW_StartFileRecord(i, file.toUtf8().constData(), 0x640000) == -1) {
                    Edit1->setText(QStringLiteral("文件录音出错!"));
                    return;
                }
                RecordingPath = path;
                CurrentCaller = LastCallerByLine.value(i);
                log(Clock::nowText() + QStringLiteral("：zhdhhm=zhdhhm") + tag + QStringLiteral("：") + CurrentCaller);
                // Without a remembered number, as on an outgoing call, the recording is made and
                // logged but linked to no window.
                if (!CurrentCaller.isEmpty())
                    if (Txiaoshou2* w = PhoneOrderWindow(CurrentCaller)) w->Label31->setText(path);
                Edit1->setText(lineText(i, QStringLiteral("正在录音...")));
                LineFlags[i] = 1;
            }
            // Reached even when the recording started a moment ago in this pass, so a number
            // arriving at that point is not lost.
            char buffer[PhoneBoxBufferSize] = {};
            const int c = Box->SW_ReceiveCID(i, buffer);
            if (c == -1) {
                Edit2->setText(kBoxError);
                return;
            }
            if (c != 0) {
                const QString number = PhoneBufferText(buffer);
                Edit2->setText(lineText(i, number));
                // Any received text is displayed, but only a valid number is remembered, logged
                // and given a window. A number whose window is already open does not get a second
                // one.
                if (IsPhoneNumberName(number)) {
                    LastCallerByLine[i] = number;
                    log(Clock::nowText() + QStringLiteral("：zhdhhm") + tag + QStringLiteral("：") + number);
                    if (!PhoneOrderWindow(number)) OpenPhoneOrderWindow(number, PhoneCallSource::RecorderBox);
                }
            }
        }
        // Tested anew rather than with else: a line that began recording above is also checked
        // here in the same pass.
        if (RecordCalls == 1 && LineFlags[i] == 1) {
            char buffer[PhoneBoxBufferSize] = {};
            const int d = Box->SW_ReceiveDTMF(i, buffer);
            if (d == -1) {
                Edit3->setText(kBoxError);
                return;
            }
            if (d != 0) Edit3->setText(lineText(i, PhoneBufferText(buffer)));
            const int e = Box->SW_CheckFileRecordEnd(i);
            if (e == -1) {
                Edit1->setText(kBoxError);
                return;
            }
            // The flag stays 1 until the receiver is down, so the rest of the same call does not
            // start a second file.
            if (e == 0) Box->SW_StopFileRecord(i);
            const int h = Box->SW_CheckOffHook(i);
            if (h == -1) {
                Edit1->setText(kBoxError);
                return;
            }
            if (h == 0) {
                // If stopping fails, the flag is still 1 and the next pass tries again.
                if (Box->SW_StopFileRecord(i) == -1) {
                    Edit1->setText(kBoxError);
                    return;
                }
                Edit1->setText(lineText(i, QStringLiteral(" 电话挂机,停止录音!")));
                LineFlags[i] = 0;
                LastCallerByLine[i].clear();  // an outgoing call next never links to this caller
            }
        }
    }
}

bool IsRecordingPath(const QString& stored) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("录音文件\\\\[0-9]{1,20}\\.wav")));
    return pattern.match(stored).hasMatch();
}

QString RecordingFile(const QString& stored) {
    if (!IsRecordingPath(stored)) return {};
    // Cuts off the folder name and the backslash, 4 + 1 characters, so 录音文件\12.wav becomes 12.wav
    // inside the recordings folder.
    return TFlaidian_luyin::RecordingsFolder() + u'/' + stored.mid(kFolder.size() + 1);
}
