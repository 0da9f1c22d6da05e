#pragma once
// 退单: deletes a sales document after a confirmation.
#include "SalesDocuments.h"

class Ttuidan : public TSalesDocumentForm {
    Q_OBJECT
public:
    explicit Ttuidan(QWidget* parent = nullptr);
    void Button1Click() override;  // 退单

protected:
    void build() override;
};

extern FormRef<Ttuidan> tuidan;
