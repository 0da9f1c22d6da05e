#pragma once
// The recorder ("来电录音"): a hidden window that polls the USB recording box once a second for
// the whole run. Incoming numbers open phone-order windows and are logged; a lifted receiver
// records the call into 录音文件/ of the program folder and links the file to the caller's
// window; the events of the run are kept in 录音测试文件.txt (GBK) beside the program.
#include "PhoneBox.h"
#include "TForm.h"

#include <QString>
#include <QVector>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

class TFlaidian_luyin : public TForm {
    Q_OBJECT
public:
    // `recordCalls`: RecordCalls (1 records, 0 only reads numbers).
    explicit TFlaidian_luyin(bool recordCalls, QWidget* parent = nullptr);
    ~TFlaidian_luyin() override;

    quint8 RecordCalls = 1;
    std::unique_ptr<PhoneBox> Box;
    QVector<int> LineFlags;  // 0 idle, 1 recording, per line of the box
    QString RecordingPath;   // "录音文件\" + tick + ".wav" of the last recording started

    QLabel* Label1;         // "共" + n + "线"
    QLineEdit* Edit1;       // hook status
    QLineEdit* Edit2;       // caller number status
    QLineEdit* Edit3;       // dialled digits status
    QPlainTextEdit* Memo1;  // the event log
    QTimer* Timer1;         // 1000 ms

    // Creation: the box, the line count, the recordings folder and a new event log.
    void FormCreate() override;
    // One polling pass over every line.
    void pollOnce();

    // The stored text and the file of a new recording path: the tick count of now, counted up
    // while a file of that name exists.
    static QString NewRecordingPath();
    // The folder of the recordings, made when missing.
    static QString RecordingsFolder();

private:
    void log(const QString& line);
    void sizeLines(int n);
    bool polling_ = false;

protected:
    void build() override;
};

extern FormRef<TFlaidian_luyin> Flaidian_luyin;

// "录音文件\" + digits + ".wav": a stored recording path the history may play.
bool IsRecordingPath(const QString& stored);
// The file of a stored recording path inside the recordings folder, or empty when refused.
QString RecordingFile(const QString& stored);
