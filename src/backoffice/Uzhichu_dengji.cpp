#include "Uzhichu_dengji.h"

Tzhichu_dengji* zhichu_dengji = nullptr;

Tzhichu_dengji::Tzhichu_dengji(QWidget* parent) : TLedgerEntry(Ledger::Kind::Expense, parent) {
    setObjectName(QStringLiteral("zhichu_dengji"));
}
