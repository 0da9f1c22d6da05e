#pragma once
// The customer dialog ("客户管理"): edits the customer list's current row; for a new customer
// it also issues the member card (issue log, cash in the ledger, receipt).
#include "TForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TADOQuery;

class Tkehu_add : public TForm {
    Q_OBJECT
public:
    explicit Tkehu_add(QWidget* parent = nullptr);

    int EditExisting = 0;            // 0 新建, 1 修改; set by the list
    TADOQuery* Customers = nullptr;  // the list's dataset, in Append or Edit state

    QGroupBox* GroupBox1;        // 常用项
    QLineEdit* Edit1;            // 客户姓名
    QLineEdit* Edit2;            // 联系地址
    QLineEdit* Edit3;            // 联系电话
    QDateEdit* DateTimePicker1;  // 生日
    QComboBox* ComboBox1;        // 性别
    QLineEdit* Edit4;            // 客户备注
    QGroupBox* GroupBox2;        // 选填项
    QLineEdit* Edit5;            // 客户单位
    QLineEdit* Edit6;            // 身份证号
    QLineEdit* Edit7;            // 职位
    QGroupBox* GroupBox3;        // 会员卡信息
    QComboBox* ComboBox2;        // 会员卡类型
    QLineEdit* Edit8;            // 会员卡号
    QLineEdit* Edit9;            // 支付金额 (cash paid; not a column)
    QLineEdit* Edit10;           // 入卡金额 (储值金额)
    QComboBox* ComboBox3;        // 提成人 (办卡人)
    QCheckBox* CheckBox1;        // 打印收据
    QPushButton* Button1;        // 确定
    QPushButton* Button2;        // 取消

    void FormShow() override;
    void FormClose() override;
    void ComboBox2Change();        // card type chosen: copies its discount
    void Edit9Change();            // cash paid typed: copies it into 入卡金额
    void DateTimePicker1Change();  // writes the date into 出生日期
    void Button1Click();
    void Button2Click();

private:
    QString discount_;  // 折扣率 of the chosen type; empty: unchanged
    void storeControls();

protected:
    void build() override;
};

extern FormRef<Tkehu_add> kehu_add;
