#pragma once
// The deletion log of takeout orders ("外卖订单删除日志"): the deleted orders with their lines,
// and every deleted line, by the day of deletion.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QDateEdit;
class QPushButton;
class QTabWidget;

class TFwaimai_dingdan_shanchu_rizhi : public TForm {
    Q_OBJECT
public:
    explicit TFwaimai_dingdan_shanchu_rizhi(QWidget* parent = nullptr);

    QDateEdit* dp1;
    QDateEdit* dp2;
    QPushButton* Button1;  // 查询
    QTabWidget* PageControl1;
    TADOQuery ADOQuery1;  // 按订单查询: the deleted orders
    TADOQuery ADOQuery2;  // the lines of the current deleted order
    TADOQuery ADOQuery3;  // 按菜品查询: every deleted line
    TDBGridEh* DBGridEh1;
    TDBGridEh* DBGridEh2;
    TDBGridEh* DBGridEh3;

    void FormShow() override;
    void Button1Click();
    // The current deleted order changed: its lines.
    void ADOQuery1AfterScroll();

protected:
    void build() override;
};

extern FormRef<TFwaimai_dingdan_shanchu_rizhi> Fwaimai_dingdan_shanchu_rizhi;
