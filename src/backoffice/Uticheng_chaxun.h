#pragma once
// The commission query ("提成查询"): the lines with a commission, listed and summed per
// technician, optionally over a span of days. Created once at start-up, shown modally.
#include "DBGridEh.h"
#include "Dataset.h"
#include "SalesQueries.h"
#include "TForm.h"

#include <optional>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class Tticheng_chaxun : public TForm {
    Q_OBJECT
public:
    explicit Tticheng_chaxun(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QWidget* TabSheet1;    // 提成明细查询
    QCheckBox* CheckBox1;  // 日期从
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* Button1;  // 查询
    TDBGridEh* DBGridEh1;
    TADOQuery ADOQuery1;
    QWidget* TabSheet2;    // 提成汇总查询
    QCheckBox* CheckBox2;  // 日期从
    QDateEdit* DateTimePicker3;
    QDateEdit* DateTimePicker4;
    QPushButton* Button2;  // 查询
    TDBGridEh* DBGridEh2;
    TADOQuery ADOQuery2;

    void FormShow() override;
    void Button1Click();
    void Button2Click();

protected:
    void build() override;
};

extern FormRef<Tticheng_chaxun> ticheng_chaxun;
