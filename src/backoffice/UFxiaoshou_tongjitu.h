#pragma once
// The daily sales chart ("销售统计图"): the takings (实收) per day of 结帐日期 as red bars,
// kept in the workstation's 收入统计临时表, with the values listed beside the chart; "打印"
// prints the chart. Created once at start-up, shown modally.
#include "Dataset.h"
#include "TForm.h"

class QDateEdit;
class QListWidget;
class QPushButton;

class TFxiaoshou_tongjitu : public TForm {
    Q_OBJECT
public:
    explicit TFxiaoshou_tongjitu(QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;  // first day
    QDateEdit* DateTimePicker2;  // last day
    QPushButton* Button1;        // 查询
    QPushButton* Button2;        // 打印
    QWidget* DBChart1;           // 营业收入走势图
    QListWidget* ListBox1;       // the legend: one value per bar
    TADOQuery ADOQuery1;         // 收入统计临时表

    void FormShow() override;
    void Button1Click();
    void Button2Click();

private:
    void showChart();

protected:
    void build() override;
};

extern FormRef<TFxiaoshou_tongjitu> Fxiaoshou_tongjitu;
