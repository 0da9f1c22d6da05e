#pragma once
// "其他支出登记": enters or changes an expense row of the money ledger.
#include "LedgerEntry.h"

class Tzhichu_dengji : public TLedgerEntry {
    Q_OBJECT
public:
    explicit Tzhichu_dengji(QWidget* parent = nullptr);

protected:
    void build() override;
};

extern FormRef<Tzhichu_dengji> zhichu_dengji;
