#pragma once
// Member-card query ("会员卡查询"): one card with its bills and their lines, the issue log by
// month, and the log of deleted customers by date.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

class Thuiyuanka_chaxun : public TForm {
    Q_OBJECT
public:
    explicit Thuiyuanka_chaxun(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    // 单一查询
    QWidget* TabSheet1;
    QLineEdit* Edit1;            // card number
    QPushButton* Button1;        // 查询
    QLineEdit* Edit2;            // 姓名
    QLineEdit* Edit3;            // 性别
    QLineEdit* Edit4;            // 联系电话
    QDateEdit* DateTimePicker1;  // 出生日期
    QLineEdit* Edit5;            // 还剩金额
    QLineEdit* Edit6;            // 会员卡类型
    TADOQuery ADOQuery1;         // the card's bills
    TDBGridEh* DBGridEh1;
    TADOQuery ADOQuery2;  // the lines of the bill clicked
    TDBGridEh* DBGridEh2;
    // 会员卡办理详细查询
    QWidget* TabSheet2;
    QRadioButton* RadioButton1;  // 全部
    QRadioButton* RadioButton2;  // 时间
    QLabel* Label1;              // 办卡时间
    QSpinBox* SpinEdit1;         // year
    QSpinBox* SpinEdit2;         // month
    QPushButton* Button2;        // 查询
    TADOQuery ADOQuery3;
    TDBGridEh* DBGridEh3;
    // 会员卡删除查询
    QWidget* TabSheet3;
    QRadioButton* RadioButton3;  // 全部
    QRadioButton* RadioButton4;  // 时间
    QDateEdit* DateTimePicker2;  // from
    QDateEdit* DateTimePicker3;  // to (inclusive)
    QPushButton* Button3;        // 查询
    TADOQuery ADOQuery4;
    TDBGridEh* DBGridEh4;

    void FormShow() override;
    void PageControl1Change(int index);
    void Button1Click();
    void DBGridEh1CellClick();
    void RadioButton1Click();
    void RadioButton2Click();
    void Button2Click();
    void RadioButton3Click();
    void Button3Click();

protected:
    void build() override;
};

extern FormRef<Thuiyuanka_chaxun> huiyuanka_chaxun;
