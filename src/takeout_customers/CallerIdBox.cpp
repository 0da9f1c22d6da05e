/*
 * Holds one caller-ID box for the whole program and turns the numbers it reports into order
 * windows. start creates the box and marks it ready, pollOnce does nothing until then, and reset
 * drops both.
 */
#include "CallerIdBox.h"

#include "Uxiaoshou2.h"

#include <memory>

namespace CallerIdBox {

namespace {
std::unique_ptr<PhoneBox> g_box;
bool g_ready = false;
bool g_polling = false;
}  // namespace

int LinesOf(const QString& lines) {
    if (lines == QStringLiteral("二路")) return 2;
    if (lines == QStringLiteral("四路")) return 4;
    return 1;
}

bool start(int port, const QString& lines, int deviceType) {
    if (g_ready) return true;
    g_box = PhoneBoxes::create(PhoneBoxKind::CallerId, {port, LinesOf(lines)});
    if (!g_box || g_box->SW_Init() == 0) return false;
    g_box->SW_SetType(deviceType);
    g_box->SW_GetCount();
    g_ready = true;
    return true;
}

void pollOnce() {
    if (!g_ready || !g_box || g_polling) return;
    // Turns away a pass begun while this one is still opening a window; Done clears the mark on
    // every way out.
    g_polling = true;
    struct Done {
        ~Done() { g_polling = false; }
    } done;
    PhoneBox* box = g_box.get();
    const int n = qMin(box->SW_GetCount(), PhoneBoxMaxLines);
    for (int line = 0; line < n; ++line) {
        char buffer[PhoneBoxBufferSize] = {};
        const int r = box->SW_ReceiveCID(line, buffer);
        if (r == -1) return;
        if (r == 0) continue;
        QString number = PhoneBufferText(buffer);
        // "013800000000" becomes "13800000000"; a second zero would stay.
        if (number.startsWith(u'0')) number.remove(0, 1);
        if (!IsPhoneNumberName(number)) continue;
        OpenPhoneOrderWindow(number, PhoneCallSource::CallerIdBox);
        // After a reset `box` points to a destroyed object, so the loop must end here.
        if (g_box.get() != box) return;  // reset meanwhile
    }
}

PhoneBox* box() { return g_box.get(); }

void reset() {
    g_box.reset();
    g_ready = false;
}

}  // namespace CallerIdBox
