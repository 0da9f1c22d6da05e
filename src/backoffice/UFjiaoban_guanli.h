#pragma once
// The shift hand-over ("交班管理"): sums the money of the rows not yet handed over by tender,
// takes the money handed up and down, records the hand-over, marks the rows it counted and
// logs the operator off. Lists the shift's bills and lines, previews the hand-over slips and
// looks up earlier hand-overs. Created once at start-up, shown non-modally.
#include "DBGridEh.h"
#include "Dataset.h"
#include "Report.h"
#include "ShiftHandOver.h"
#include "TForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class TFjiaoban_guanli : public TForm {
    Q_OBJECT
public:
    explicit TFjiaoban_guanli(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    // 当次交班信息
    QWidget* TabSheet1;
    QLabel* Label2;        // 当班时间 (the period)
    QGroupBox* GroupBox1;  // 当班营业款
    QLabel* Label4;        // 前班结余
    QLabel* Label6;        // 现金收入
    QLabel* Label8;        // 挂帐金额
    QLabel* Label10;       // 储值卡收入
    QLabel* Label12;       // 代金卷收入
    QLabel* Label14;       // 信用卡收入
    QLabel* Label16;       // 营业款总额
    QLineEdit* Edit1;      // 上交营业款
    QLineEdit* Edit2;      // 下放营业款
    QLabel* Label20;       // 交接金额
    QLabel* Label22;       // 交接员工
    QLabel* Label23;       // 注：挂帐金额、储值卡收入不包含在营业款总额内。
    QCheckBox* CheckBox1;  // 交班记录
    QCheckBox* CheckBox2;  // 帐单记录
    QCheckBox* CheckBox3;  // 菜品记录
    QPushButton* Button1;  // 确定交班
    QPushButton* Button2;  // 打印
    QPushButton* Button3;  // 查看帐单
    QPushButton* Button4;  // 查看菜品
    QPushButton* Button5;  // 取消交班
    // 未交班帐单明细
    QWidget* TabSheet2;
    TDBGridEh* DBGridEh1;
    TADOQuery ADOQuery1;
    // 未交班菜品明细
    QWidget* TabSheet3;
    TDBGridEh* DBGridEh2;
    TADOQuery ADOQuery2;
    // 历史交班信息
    QWidget* TabSheet4;
    QComboBox* ComboBox1;        // 交班员工：
    QDateEdit* DateTimePicker1;  // 交班日期：
    QPushButton* Button6;        // 查询
    TDBGridEh* DBGridEh3;
    TADOQuery ADOQuery3;

    void FormShow() override;
    void EditChange();    // either edit: recomputes 交接金额 when both hold numbers
    void Button1Click();  // 确定交班
    void Button2Click();  // 打印
    void Button3Click();  // 查看帐单
    void Button4Click();  // 查看菜品
    void Button5Click();  // 取消交班
    void Button6Click();  // 查询 (history)
    void PageControl1Change(int index);

    // The hand-over slip and the two lists, filled as they are previewed.
    Report::Document HandOverSlip() const;
    Report::Data HandOverSlipData() const;
    static Report::Document BillListSlip();
    static Report::Document LineListSlip();

private:
    void recompute();  // the values as at a showing; the typed amounts are kept
    void showShift(ShiftHandOver::Snapshot shift, const QDateTime& at);
    void loadBills();
    void loadLines();
    Report::Data listData(TADOQuery& q) const;
    ShiftHandOver::Snapshot shown_;
    QDateTime shownAt_;

protected:
    void build() override;
};

extern FormRef<TFjiaoban_guanli> Fjiaoban_guanli;
