#pragma once
// The birthday reminder ("生日提醒"): the customers whose birthday comes within the set days.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class Tshengri_tixing : public TForm {
    Q_OBJECT
public:
    explicit Tshengri_tixing(QWidget* parent = nullptr);

    TADOQuery ADOQuery1;
    TDBGridEh* DBGridEh1;

    void FormShow() override;

protected:
    void build() override;
};

extern FormRef<Tshengri_tixing> shengri_tixing;
