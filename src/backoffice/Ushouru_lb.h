#pragma once
// "收入类别设置": the income categories and subcategories.
#include "LedgerCategories.h"

class TFshouru_lb : public TLedgerCategories {
    Q_OBJECT
public:
    explicit TFshouru_lb(QWidget* parent = nullptr);

protected:
    void build() override;
};

extern FormRef<TFshouru_lb> Fshouru_lb;
