#pragma once
// The all-items sold-out window: the sold-out counts of every item outside stock counting,
// typed in the grid or set to one value for all.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFquanpin_guqing : public TForm {
    Q_OBJECT
public:
    explicit TFquanpin_guqing(QWidget* parent = nullptr);

    TADOQuery ADOQuery1;
    TDBGridEh* DBGridEh1;
    QLabel* Label1;        // 根据商品编码和拼音查询
    QLineEdit* Edit1;      // search text
    QLabel* Label2;        // 统一估清值：
    QLineEdit* Edit2;      // the one value, prefilled "9999999999999"
    QPushButton* Button1;  // 统一估清
    QPushButton* Button2;  // 导出到EXCEL

    void FormShow() override;
    void FormClose() override;
    void Edit1Change();
    void Button1Click();
    void Button2Click();

private:
    void openList(const QString& search);

protected:
    void build() override;
};

extern FormRef<TFquanpin_guqing> Fquanpin_guqing;
