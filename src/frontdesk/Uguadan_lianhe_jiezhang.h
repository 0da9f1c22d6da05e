#pragma once
// Settling a suspended bill with several tenders: the combined checkout's window and tender
// rules, writing the suspended bill's row in place.
#include "Ulianhe_jiezhang.h"

class Tguadan_jiezhang;

class Tguadan_lianhe_jiezhang : public Tlianhe_jiezhang {
    Q_OBJECT
public:
    explicit Tguadan_lianhe_jiezhang(QWidget* parent = nullptr);

    Tguadan_jiezhang* Bill = nullptr;  // the single-tender window of the bill

protected:
    // True when settled, and also when the bill was settled elsewhere meanwhile (both windows
    // close and the list is queried again).
    bool settleBill() override;
};

// Shows the combined settlement for `bill` modally; true when both windows should close.
bool OpenSuspendedCombined(Tguadan_jiezhang& bill);
