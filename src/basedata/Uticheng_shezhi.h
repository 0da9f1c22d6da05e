#pragma once
// The commission window ("提成设置"): what a technician of each grade earns for one item.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFticheng_shezhi : public TForm {
    Q_OBJECT
public:
    explicit TFticheng_shezhi(QWidget* parent = nullptr);

    TADOQuery ADOQuery1;  // 服务项目提成 of the item
    TDBGridEh* DBGridEh1;
    QLabel* Label1;        // 项目名称：
    QLabel* Label2;        // the item's name, written by the opener
    QLabel* Label3;        // 单价金额：
    QLabel* Label4;        // the item's price, written by the opener
    QLabel* Label5;        // 技师类型：
    QComboBox* ComboBox1;  // the grades
    QLabel* Label6;        // 轮单提成：
    QLineEdit* Edit1;
    QLabel* Label7;  // 点单提成：
    QLineEdit* Edit2;
    QPushButton* Button1;  // >
    QPushButton* Button2;  // <

    void FormShow() override;
    void Button1Click();
    void Button2Click();

private:
    void openRows();

protected:
    void build() override;
};

extern FormRef<TFticheng_shezhi> Fticheng_shezhi;
