#pragma once
// The window shape shared by the purchase receipt, the purchase return and the breakage
// document: page 1 enters one document line by line into a scratch table of bendi.mdb and saves
// it; page 2 lists stored heads or lines of a date range.
#include "DBGridEh.h"
#include "Dataset.h"
#include "StockDocuments.h"
#include "TForm.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class SupplierPicker;

class TStockDocumentForm : public TForm {
    Q_OBJECT
public:
    TADOQuery ADOQuery1;  // the scratch lines (bendi.mdb)
    TADOQuery ADOQuery2;  // page 2: heads
    TADOQuery ADOQuery3;  // page 2: lines
    TADOQuery ADOQuery4;  // receipt: candidates of the search

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QLabel* Label1;                     // the header
    QLabel* Label2;                     // receipt: the red hint
    QLineEdit* Edit1;                   // 货单编号 (read-only)
    QDateEdit* DateTimePicker1;         // 填表日期
    SupplierPicker* DBLookupComboBox1;  // 供货商信息 (receipt and return)
    QLineEdit* Edit5 = nullptr;         // receipt: 商品编码及拼音
    QGroupBox* GroupBox1 = nullptr;     // receipt: 代选商品
    TDBGridEh* DBGridEh4 = nullptr;     // receipt: candidates
    QComboBox* ComboBox2 = nullptr;     // return, breakage: 选择产品分类
    QComboBox* ComboBox3 = nullptr;     // return, breakage: 选择产品
    QPushButton* Button5 = nullptr;     // return, breakage: 添加产品
    QPushButton* Button3;               // 删除产品
    TDBGridEh* DBGridEh1;               // 已选商品
    QLineEdit* Edit2;                   // the total (read-only)
    QLineEdit* Edit3 = nullptr;         // amount paid / received (receipt and return)
    QComboBox* ComboBox1;               // 经手员工
    QLineEdit* Edit4;                   // remark
    QPushButton* Button1;               // 保存
    QPushButton* Button2;               // 关闭

    QDateEdit* DateTimePicker2;      // page 2: from
    QDateEdit* DateTimePicker3;      // page 2: to
    QRadioButton* RadioButton1;      // 单据表
    QRadioButton* RadioButton2;      // 明细表
    QComboBox* ComboBox4 = nullptr;  // receipt: 菜品名称
    QPushButton* Button4;            // 查询
    TDBGridEh* DBGridEh2;            // heads
    TDBGridEh* DBGridEh3;            // lines

    void FormShow() override;
    void FormClose() override;
    void Button1Click();  // 保存
    void Button2Click();  // 关闭
    void Button3Click();  // 删除产品
    void Button4Click();  // 查询
    void Button5Click();  // 添加产品
    void Edit5Change();
    void DBGridEh4DblClick();
    void ComboBox2Change();
    void RadioButton1Click();
    void PageControl1Change();

    DocKind kind() const { return kind_; }

protected:
    TStockDocumentForm(DocKind kind, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openScratch();
    void appendLine(const QString& item, Currency unitCost, Currency amount);
    void lineEdited(const QModelIndex& index);
    void showTotal();
    QString scratchTable() const;
    QString badDataMessage() const;

    DocKind kind_;

protected:
    void build() override;
};
