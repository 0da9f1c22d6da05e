#include "Ufeiyong_dengji.h"

Tfeiyong_dengji* feiyong_dengji = nullptr;

Tfeiyong_dengji::Tfeiyong_dengji(QWidget* parent) : TLedgerEntry(Ledger::Kind::Income, parent) {
    setObjectName(QStringLiteral("feiyong_dengji"));
}
