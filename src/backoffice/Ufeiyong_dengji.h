#pragma once
// "其他收入登记": enters or changes an income row of the money ledger.
#include "LedgerEntry.h"

class Tfeiyong_dengji : public TLedgerEntry {
    Q_OBJECT
public:
    explicit Tfeiyong_dengji(QWidget* parent = nullptr);

protected:
    void build() override;
};

extern FormRef<Tfeiyong_dengji> feiyong_dengji;
