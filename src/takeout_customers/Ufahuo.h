#pragma once
// 发货: dispatches a sales document with the chosen delivery person.
#include "SalesDocuments.h"

class Tfahuo : public TSalesDocumentForm {
    Q_OBJECT
public:
    explicit Tfahuo(QWidget* parent = nullptr);
    // The delivery staff and the earlier delivery people of the shown customer.
    void FormShow() override;
    void Button1Click() override;  // 确定

protected:
    void build() override;
};

extern FormRef<Tfahuo> fahuo;
