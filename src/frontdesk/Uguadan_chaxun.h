#pragma once
// The suspended bills ("挂单查询"): the list to settle from ("归还欠款", by member name) and
// all suspended bills of a span of days ("查询全部"). Created once at start-up, shown modally
// from the main window's "挂单管理".
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class Tguadan_chaxun : public TForm {
    Q_OBJECT
public:
    explicit Tguadan_chaxun(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QWidget* TabSheet1;    // 归还欠款
    QCheckBox* CheckBox1;  // 姓名
    QLineEdit* Edit1;      // the name
    QPushButton* Button1;  // 查询
    TADOQuery ADOQuery1;
    TDBGridEh* DBGridEh1;
    QPushButton* Button2;        // 欠款回收新
    QPushButton* Button3;        // 欠款回收老: hidden, does nothing
    QPushButton* Button4;        // 退出
    QWidget* TabSheet2;          // 查询全部
    QDateEdit* DateTimePicker1;  // from
    QDateEdit* DateTimePicker2;  // to
    QPushButton* Button5;        // 查询
    TADOQuery ADOQuery2;
    TDBGridEh* DBGridEh2;

    void FormShow() override;
    void Button1Click();  // the suspended bills, by name when 姓名 is ticked
    void Button2Click();  // settle the selected bill
    void Button5Click();  // the suspended bills of the days chosen

    // Opens the settlement of a suspended bill; OpenSuspendedBillSettlement unless a test
    // replaces it.
    static std::function<bool(const QString& billNo)> SettleBill;

protected:
    void build() override;
};

extern FormRef<Tguadan_chaxun> guadan_chaxun;
