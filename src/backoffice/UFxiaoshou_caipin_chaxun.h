#pragma once
// Sold item lines ("销售菜品查询"): the lines of the bills settled in a span of days,
// optionally of one category or one item. Created once at start-up, shown modally.
#include "DBGridEh.h"
#include "Dataset.h"
#include "QueryParts.h"
#include "TForm.h"

class QCheckBox;
class QComboBox;
class QPushButton;

class TFxiaoshou_caipin_chaxun : public TForm {
    Q_OBJECT
public:
    explicit TFxiaoshou_caipin_chaxun(QWidget* parent = nullptr);

    QueryParts::DayChoice Days;  // 当日 / 任意时间段
    QCheckBox* CheckBox1;        // 分类
    QComboBox* ComboBox1;        // category
    QComboBox* ComboBox2;        // item of the category ("全部" first)
    QPushButton* Button1;        // 查询
    TDBGridEh* DBGridEh1;
    TADOQuery ADOQuery1;

    void FormShow() override;
    void ComboBox1Change();  // fills the items of the chosen category
    void Button1Click();

protected:
    void build() override;
};

extern FormRef<TFxiaoshou_caipin_chaxun> Fxiaoshou_caipin_chaxun;
