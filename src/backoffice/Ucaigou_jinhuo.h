#pragma once
// The purchase receipt ("采购进货"): goods in from a supplier at a moving average cost.
#include "StockDocumentForm.h"

class TFcaigou_jinhuo : public TStockDocumentForm {
    Q_OBJECT
public:
    explicit TFcaigou_jinhuo(QWidget* parent = nullptr) : TStockDocumentForm(DocKind::Receipt, parent) {
        setObjectName(QStringLiteral("Fcaigou_jinhuo"));
        buildUnlessDeferred();
    }
};

extern FormRef<TFcaigou_jinhuo> Fcaigou_jinhuo;
