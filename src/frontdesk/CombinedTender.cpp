/*
 * Fills in tender amounts and derives total and change from them.
 */
#include "CombinedTender.h"

#include <algorithm>

void CombinedTender::tick(Kind kind, bool on) {
    ticked[kind] = on;
    // Zeroed first so stillToPay() leaves out this tender's own former amount.
    value[kind] = Currency();
    if (on) value[kind] = std::max(stillToPay(), Currency());
}

Currency CombinedTender::tendered() const {
    Currency t;
    for (const Currency& v : value) t += v;
    return t;
}

Currency CombinedTender::change() const {
    const Currency over = tendered() - owed;
    return ticked[Cash] && over > Currency() ? over : Currency();
}
