#pragma once
// A telephone box driven by the test: numbers and digits queued per line, hook states, a forced
// −1 per function and line, and the record of every call made to it. Install() makes the
// device factory hand out this box (both kinds) until the guard goes.
#include "PhoneBox.h"

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <deque>

namespace testing_support {

class ScriptedPhoneBox : public PhoneBox {
public:
    int initResult = 1;
    int lines = 1;
    QMap<int, std::deque<QByteArray>> numbers;  // per line
    QMap<int, std::deque<QByteArray>> digits;   // per line
    QSet<int> offHook;                          // lines with the receiver lifted
    // Functions ("SW_ReceiveCID", …) and lines that answer −1; line −1 stands for every line.
    QSet<QPair<QString, int>> failing;
    QStringList calls;             // "SW_ReceiveCID(0)", "SW_StartFileRecord(1,<path>,6553600)", …
    QMap<int, QString> recording;  // line → file being recorded
    int setType = -1;

    void fail(const QString& function, int line = -1) { failing.insert({function, line}); }
    void number(int line, const QByteArray& n) { numbers[line].push_back(n); }

    int SW_Init() override;
    int SW_SetType(int type) override;
    int SW_GetCount() override;
    int SW_CheckOffHook(int line) override;
    int SW_ReceiveCID(int line, char* buffer) override;
    int SW_ReceiveDTMF(int line, char* buffer) override;
    int SW_StartFileRecord(int line, const char* path, int flags) override;
    int SW_CheckFileRecordEnd(int line) override;
    int SW_StopFileRecord(int line) override;

private:
    bool failed(const QString& function, int line, const QString& args = QString());
};

// Points the device factory at `box` (not owned) for the life of the guard.
class PhoneBoxGuard {
public:
    explicit PhoneBoxGuard(ScriptedPhoneBox* box);
    ~PhoneBoxGuard();
};

}  // namespace testing_support
