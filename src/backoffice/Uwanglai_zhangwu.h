#pragma once
// The supplier accounts ("往来帐务"): the purchase receipts and returns by date and supplier,
// with payment on a document and deletion of a document (its stock movement undone).
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QCheckBox;
class QDateEdit;
class QPushButton;
class QTabWidget;
class SupplierPicker;

class TFwanglai_zhangwu : public TForm {
    Q_OBJECT
public:
    explicit TFwanglai_zhangwu(QWidget* parent = nullptr);

    TADOQuery ADOQuery1;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;                 // 供货商所有单据
    QWidget* TabSheet2;                 // 供货商帐务 (hidden)
    QDateEdit* DateTimePicker1;         // 起始日期
    QDateEdit* DateTimePicker2;         // 结束日期
    QCheckBox* CheckBox1;               // 时间条件
    QCheckBox* CheckBox2;               // 供货商
    SupplierPicker* DBLookupComboBox1;  // the supplier
    QPushButton* Button1;               // 查询
    QPushButton* Button2;               // 单据付款
    QPushButton* Button3;               // 删除单据
    TDBGridEh* DBGridEh1;

    void FormShow() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();

    // The list's statement and parameters for the conditions.
    static QString ListSql(bool byDate, bool bySupplier);

protected:
    void build() override;
};

extern FormRef<TFwanglai_zhangwu> Fwanglai_zhangwu;
