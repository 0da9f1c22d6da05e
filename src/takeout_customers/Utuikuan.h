#pragma once
// 退款: takes the payments of a sales document back.
#include "SalesDocuments.h"

class Ttuikuan : public TSalesDocumentForm {
    Q_OBJECT
public:
    explicit Ttuikuan(QWidget* parent = nullptr);
    QLineEdit* Edit6;  // 已付货款: the sum of 实付货款
    void FormShow() override;
    void Button1Click() override;  // 退款

protected:
    void build() override;
};

extern FormRef<Ttuikuan> tuikuan;
