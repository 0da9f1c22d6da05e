#pragma once
// "支出类别设置": the expense categories and subcategories.
#include "LedgerCategories.h"

class TFzhichu_lb : public TLedgerCategories {
    Q_OBJECT
public:
    explicit TFzhichu_lb(QWidget* parent = nullptr);

protected:
    void build() override;
};

extern FormRef<TFzhichu_lb> Fzhichu_lb;
