#pragma once
// The category editor of other income or other expenses: one window class over a category table
// and its subcategory table, edited in place through the dataset's editable mode.
#include "DBControls.h"
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QPushButton;
class QTabWidget;
class QWidget;

class TLedgerCategories : public TForm {
    Q_OBJECT
public:
    TADOQuery ADOQuery1;  // the categories
    TADOQuery ADOQuery2;  // the subcategories
    TDataSource DataSource1;
    TDataSource DataSource2;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    TDBGridEh* DBGridEh1;
    TDBEdit* DBEdit1;      // category
    QPushButton* Button1;  // 新增
    QPushButton* Button2;  // 保存
    QPushButton* Button3;  // 删除
    QWidget* TabSheet2;
    TDBGridEh* DBGridEh2;
    TDBComboBox* DBComboBox1;  // the subcategory's category
    TDBEdit* DBEdit2;          // subcategory
    QPushButton* Button4;      // 新增
    QPushButton* Button5;      // 保存
    QPushButton* Button6;      // 删除

    void FormShow() override;
    void FormClose() override;
    void PageControl1Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();

protected:
    // `table`: 收入类别 or 支出类别; `subtable`: its subcategories.
    TLedgerCategories(const QString& table, const QString& subtable, const QString& caption, const QString& tab1,
                      const QString& tab2, QWidget* parent);

private:
    void append(TDataSource& source);
    void save(TDataSource& source);
    void remove(TADOQuery& query, TDataSource& source, TDBGridEh* grid);
    QString table_;
    QString subtable_;
    QString caption_, tab1_, tab2_;  // built with the window

protected:
    void build() override;
};
