#pragma once
// Breakage ("库存报损"): goods out of stock (an overage in) without money changing hands.
#include "StockDocumentForm.h"

class TFbaoshun : public TStockDocumentForm {
    Q_OBJECT
public:
    explicit TFbaoshun(QWidget* parent = nullptr) : TStockDocumentForm(DocKind::Breakage, parent) {
        setObjectName(QStringLiteral("Fbaoshun"));
        buildUnlessDeferred();
    }
};

extern FormRef<TFbaoshun> Fbaoshun;
