#pragma once
// The batch payment ("成批收款"): unpaid orders found by delivery date and address, ticked and
// marked paid in cash at once.
#include "TForm.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class TFshoukuan_chengpi : public TForm {
    Q_OBJECT
public:
    explicit TFshoukuan_chengpi(QWidget* parent = nullptr);

    QCheckBox* CheckBox1;  // 订餐时间
    QDateEdit* dp1;
    QDateEdit* dp2;
    QCheckBox* CheckBox2;  // 地址模糊查询
    QLineEdit* Edit1;      // the address text
    QPushButton* Button1;  // 查询未收款
    QTreeWidget* ListView1;  // 流水号, 时间, 客户姓名, 电话, 地址, 应收, 送餐日期, 送餐时间 (checkable)
    QLabel* Label1;          // count line
    QCheckBox* CheckBox3;  // 全部选中
    QPushButton* Button2;  // 收款
    QPushButton* Button3;  // 退出

    // What the list's 成批收款 does before showing: an empty list, nothing ticked, count 0.
    void Reset();
    void FormShow() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void CheckBox3Click();
    // The count line for the ticked rows.
    void Recount();

protected:
    void build() override;
};

extern FormRef<TFshoukuan_chengpi> Fshoukuan_chengpi;
