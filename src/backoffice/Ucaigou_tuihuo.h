#pragma once
// The purchase return ("采购退货"): goods back to a supplier.
#include "StockDocumentForm.h"

class TFcaigou_tuihuo : public TStockDocumentForm {
    Q_OBJECT
public:
    explicit TFcaigou_tuihuo(QWidget* parent = nullptr) : TStockDocumentForm(DocKind::Return, parent) {
        setObjectName(QStringLiteral("Fcaigou_tuihuo"));
        buildUnlessDeferred();
    }
};

extern FormRef<TFcaigou_tuihuo> Fcaigou_tuihuo;
