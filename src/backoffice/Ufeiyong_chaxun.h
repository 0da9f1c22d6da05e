#pragma once
// "收支明细查询": the money ledger listed by type, category, date and remark, its export, and the
// entry, change and deletion of manual income and expense rows.
#include "DBGridEh.h"
#include "Dataset.h"
#include "Ledger.h"
#include "TForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Tfeiyong_chaxun : public TForm {
    Q_OBJECT
public:
    explicit Tfeiyong_chaxun(QWidget* parent = nullptr);

    TADOQuery ADOQuery1;
    QGroupBox* GroupBox1;        // 查询条件
    QRadioButton* RadioButton1;  // 收支类型
    QRadioButton* RadioButton2;  // 支出
    QRadioButton* RadioButton3;  // 收入
    QCheckBox* CheckBox1;        // 类型
    QComboBox* ComboBox1;        // category
    QLabel* Label1;              // 小类
    QComboBox* ComboBox2;        // subcategory
    QCheckBox* CheckBox2;        // 经手人 (no part in the query)
    QComboBox* ComboBox3;        // staff
    QCheckBox* CheckBox3;        // 发生时间从
    QDateEdit* DateTimePicker1;
    QLabel* Label2;  // 到
    QDateEdit* DateTimePicker2;
    QCheckBox* CheckBox4;  // 备注
    QLineEdit* Edit1;      // remark
    QPushButton* Button1;  // 查询
    QPushButton* Button2;  // 导出到EXCEL
    QGroupBox* GroupBox2;  // 操作
    QPushButton* Button3;  // 新建收入
    QPushButton* Button4;  // 新建支出
    QPushButton* Button5;  // 修改
    QPushButton* Button6;  // 删除
    QPushButton* Button7;  // 退出
    TDBGridEh* DBGridEh1;

    void FormShow() override;
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void ComboBox1Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();

    // The conditions as the controls hold them.
    Ledger::Conditions conditions() const;

private:
    void fillCategories(bool expense, bool income);

protected:
    void build() override;
};

extern FormRef<Tfeiyong_chaxun> feiyong_chaxun;
