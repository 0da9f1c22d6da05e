/*
 * Fixes the shared ledger entry form to the income kind and gives it its own object name.
 */
#include "Ufeiyong_dengji.h"

FormRef<Tfeiyong_dengji> feiyong_dengji;

Tfeiyong_dengji::Tfeiyong_dengji(QWidget* parent) : TLedgerEntry(Ledger::Kind::Income, parent) {
    buildUnlessDeferred();
}

void Tfeiyong_dengji::build() {
    TLedgerEntry::build();
    setObjectName(QStringLiteral("feiyong_dengji"));
}
