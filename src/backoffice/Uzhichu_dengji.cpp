/*
 * An expense form made from the shared ledger entry: it passes Ledger::Kind::Expense and adds an
 * object name.
 */
#include "Uzhichu_dengji.h"

FormRef<Tzhichu_dengji> zhichu_dengji;

Tzhichu_dengji::Tzhichu_dengji(QWidget* parent) : TLedgerEntry(Ledger::Kind::Expense, parent) { buildUnlessDeferred(); }

void Tzhichu_dengji::build() {
    TLedgerEntry::build();
    setObjectName(QStringLiteral("zhichu_dengji"));
}
