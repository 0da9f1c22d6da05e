#pragma once
// 退货: takes a dispatched sales document back (nothing dispatched any more).
#include "SalesDocuments.h"

class Ttuihuo : public TSalesDocumentForm {
    Q_OBJECT
public:
    explicit Ttuihuo(QWidget* parent = nullptr);
    QLineEdit* Edit6;              // 配送费用 (disabled)
    void Button1Click() override;  // 确定

protected:
    void build() override;
};

extern FormRef<Ttuihuo> tuihuo;
