#pragma once
// Ingredient sold-out counts: the stock count (当前库存) of the ingredients, edited one by one
// in the grid or set for all at once, and exported to a spreadsheet.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFpeiliao_guqing : public TForm {
    Q_OBJECT
public:
    explicit TFpeiliao_guqing(QWidget* parent = nullptr);

    TADOQuery ADOQuery1;
    QGroupBox* GroupBox1;  // 操作
    QPushButton* Button1;  // 导出到EXCEL
    QLabel* Label1;        // 统一估清值：
    QLineEdit* Edit1;
    QPushButton* Button2;  // 统一估清
    QLabel* Label2;        // 根据商品编码和拼音查询
    QLineEdit* Edit2;
    TDBGridEh* DBGridEh1;

    void FormShow() override;
    void FormClose() override;
    void Button1Click();
    void Button2Click();
    void Edit2Change();

private:
    void openList();

protected:
    void build() override;
};

extern FormRef<TFpeiliao_guqing> Fpeiliao_guqing;
