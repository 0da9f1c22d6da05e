#pragma once
// Daily totals ("业务汇总查询"): per day of 结帐日期 the amount due and each tender's takings,
// ledger rows included. Created once at start-up, shown modally; queries at every showing.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QDateEdit;
class QPushButton;

class TFyewu_huizong : public TForm {
    Q_OBJECT
public:
    explicit TFyewu_huizong(QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;  // first day
    QDateEdit* DateTimePicker2;  // last day
    QPushButton* Button1;        // 查询
    TDBGridEh* DBGridEh1;
    TADOQuery ADOQuery1;

    void FormShow() override;
    void Button1Click();

protected:
    void build() override;
};

extern FormRef<TFyewu_huizong> Fyewu_huizong;
