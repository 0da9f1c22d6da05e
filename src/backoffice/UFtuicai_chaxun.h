#pragma once
// Returned items ("退菜查询"): the returned lines of a span of days, exported to a workbook.
// Created once at start-up, shown modally.
#include "DBGridEh.h"
#include "Dataset.h"
#include "QueryParts.h"
#include "TForm.h"

class QLabel;
class QPushButton;

class TFtuicai_chaxun : public TForm {
    Q_OBJECT
public:
    explicit TFtuicai_chaxun(QWidget* parent = nullptr);

    QueryParts::DayChoice Days;  // 当日 / 任意时间段
    QPushButton* Button1;        // 查询
    QPushButton* Button2;        // 导出到EXCEL
    QLabel* Label2;              // 结账后才可以查询到退菜情况
    TDBGridEh* DBGridEh1;
    TADOQuery ADOQuery1;

    void FormShow() override;
    void Button1Click();
    void Button2Click();

protected:
    void build() override;
};

extern FormRef<TFtuicai_chaxun> Ftuicai_chaxun;
