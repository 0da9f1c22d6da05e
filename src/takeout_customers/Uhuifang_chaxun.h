#pragma once
// The follow-up query ("回访查询"): the recorded calls by date, caller and customer.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class TFhuifang_chaxun : public TForm {
    Q_OBJECT
public:
    explicit TFhuifang_chaxun(QWidget* parent = nullptr);

    TADOQuery ADOQuery1;
    TDBGridEh* DBGridEh1;
    QCheckBox* CheckBox1;  // 日期
    QDateEdit* dp1;        // 从
    QLabel* Label1;        // 到
    QDateEdit* dp2;
    QCheckBox* CheckBox2;  // 回访人员
    QComboBox* ComboBox1;  // typed; its list is empty
    QCheckBox* CheckBox3;  // 被访客户
    QLineEdit* Edit1;
    QPushButton* Button1;  // 查询

    void FormShow() override;
    void Button1Click();

protected:
    void build() override;
};

extern FormRef<TFhuifang_chaxun> Fhuifang_chaxun;
