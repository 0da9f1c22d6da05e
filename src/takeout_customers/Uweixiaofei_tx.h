#pragma once
// The no-visit reminder: the customers who have not come for more than the set days.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class Tweixiaofei_tx : public TForm {
    Q_OBJECT
public:
    explicit Tweixiaofei_tx(QWidget* parent = nullptr);

    TADOQuery ADOQuery1;
    TDBGridEh* DBGridEh1;

    void FormShow() override;

protected:
    void build() override;
};

extern FormRef<Tweixiaofei_tx> weixiaofei_tx;
