/*
 * Answers the phone box calls from queues, sets and maps that the test fills, and logs each call
 * in order. The guard installs a factory that makes thin forwarders, so a caller may own and
 * destroy its box while the test keeps the scripted one. Calls about a line pass through failed(),
 * which decides on a forced −1 before any queue or recording changes. The scripted box must
 * outlive the forwarders, which hold a bare pointer to it.
 */
#include "ScriptedPhoneBox.h"

namespace testing_support {

namespace {
// Hands the factory's caller a box that forwards to the scripted one, so the test keeps it.
class Forward : public PhoneBox {
public:
    explicit Forward(ScriptedPhoneBox* b) : b_(b) {}
    int SW_Init() override { return b_->SW_Init(); }
    int SW_SetType(int t) override { return b_->SW_SetType(t); }
    int SW_GetCount() override { return b_->SW_GetCount(); }
    int SW_CheckOffHook(int l) override { return b_->SW_CheckOffHook(l); }
    int SW_ReceiveCID(int l, char* buf) override { return b_->SW_ReceiveCID(l, buf); }
    int SW_ReceiveDTMF(int l, char* buf) override { return b_->SW_ReceiveDTMF(l, buf); }
    int SW_StartFileRecord(int l, const char* p, int f) override { return b_->SW_StartFileRecord(l, p, f); }
    int SW_CheckFileRecordEnd(int l) override { return b_->SW_CheckFileRecordEnd(l); }
    int SW_StopFileRecord(int l) override { return b_->SW_StopFileRecord(l); }

private:
    ScriptedPhoneBox* b_;
};
}  // namespace

// Logs before it looks for a failure, so a forced −1 still shows up in calls. With no args the
// entry carries just the line, as in SW_CheckOffHook(0).
bool ScriptedPhoneBox::failed(const QString& function, int line, const QString& args) {
    calls << function + u'(' + (args.isEmpty() ? QString::number(line) : args) + u')';
    return failing.contains({function, line}) || failing.contains({function, -1});
}

int ScriptedPhoneBox::SW_Init() {
    calls << QStringLiteral("SW_Init()");
    return initResult;
}

int ScriptedPhoneBox::SW_SetType(int type) {
    calls << QStringLiteral("SW_SetType(%1)").arg(type);
    setType = type;
    return 0;
}

int ScriptedPhoneBox::SW_GetCount() {
    calls << QStringLiteral("SW_GetCount()");
    return lines;
}

int ScriptedPhoneBox::SW_CheckOffHook(int line) {
    if (failed(QStringLiteral("SW_CheckOffHook"), line)) return -1;
    return offHook.contains(line) ? 1 : 0;
}

int ScriptedPhoneBox::SW_ReceiveCID(int line, char* buffer) {
    if (failed(QStringLiteral("SW_ReceiveCID"), line)) return -1;
    // operator[] makes an empty queue for a line not seen before, so an unscripted line answers 0
    // and its buffer stays untouched.
    auto& q = numbers[line];
    if (q.empty()) return 0;
    CopyToPhoneBuffer(buffer, q.front());
    q.pop_front();
    return 1;
}

int ScriptedPhoneBox::SW_ReceiveDTMF(int line, char* buffer) {
    if (failed(QStringLiteral("SW_ReceiveDTMF"), line)) return -1;
    auto& q = digits[line];
    if (q.empty()) return 0;
    CopyToPhoneBuffer(buffer, q.front());
    q.pop_front();
    return 1;
}

int ScriptedPhoneBox::SW_StartFileRecord(int line, const char* path, int flags) {
    const QString file = QString::fromUtf8(path);
    if (failed(QStringLiteral("SW_StartFileRecord"), line,
               QString::number(line) + u',' + file + u',' + QString::number(flags)))
        return -1;
    recording[line] = file;
    return 0;
}

int ScriptedPhoneBox::SW_CheckFileRecordEnd(int line) {
    if (failed(QStringLiteral("SW_CheckFileRecordEnd"), line)) return -1;
    // Answers 1 until SW_StopFileRecord removes the line; a recording does not end by itself here.
    return recording.contains(line) ? 1 : 0;
}

int ScriptedPhoneBox::SW_StopFileRecord(int line) {
    if (failed(QStringLiteral("SW_StopFileRecord"), line)) return -1;
    recording.remove(line);
    return 0;
}

PhoneBoxGuard::PhoneBoxGuard(ScriptedPhoneBox* box) {
    PhoneBoxes::setFactory([box](PhoneBoxKind, const PhoneBoxConfig&) -> std::unique_ptr<PhoneBox> {
        return std::make_unique<Forward>(box);
    });
}

// Sets an empty factory rather than bringing back an earlier one, so guards are not to be nested.
PhoneBoxGuard::~PhoneBoxGuard() { PhoneBoxes::setFactory({}); }

}  // namespace testing_support
