#pragma once
// Item sales summary ("菜品销售汇总"): the lines of the bills settled in a span of days summed
// per item, optionally of one category and/or whose name contains a text, with a bar chart of
// the quantities in the grid's order. Created once at start-up, shown modally.
#include "DBGridEh.h"
#include "Dataset.h"
#include "QueryParts.h"
#include "TForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TFcaipin_xiaoshou_huizong : public TForm {
    Q_OBJECT
public:
    explicit TFcaipin_xiaoshou_huizong(QWidget* parent = nullptr);

    QueryParts::DayChoice Days;  // 当日 / 任意时间段
    QCheckBox* CheckBox1;        // 分类
    QComboBox* ComboBox1;        // category
    QCheckBox* CheckBox2;        // 菜品名称
    QLineEdit* Edit1;            // part of the name
    QPushButton* Button1;        // 查询
    TDBGridEh* DBGridEh1;
    TADOQuery ADOQuery1;
    QWidget* DBChart1;  // 销售量图

    void FormShow() override;
    void Button1Click();
    void DBGridEh1TitleClick(int column);

private:
    void showChart();

protected:
    void build() override;
};

extern FormRef<TFcaipin_xiaoshou_huizong> Fcaipin_xiaoshou_huizong;
