#pragma once
// The item editor ("菜品编辑"): the current row of the base-data window's item list, and the
// dish's recipe (菜品配料表) on its second page.
#include "DBControls.h"
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

class TFshangpin_add : public TForm {
    Q_OBJECT
public:
    explicit TFshangpin_add(QWidget* parent = nullptr);

    // The item list's row being added (Append) or edited (Edit), set by the opener.
    TADOQuery* Items = nullptr;
    TDataSource DataSource1;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;        // 基本资料
    QWidget* TabSheet2;        // 配料管理
    QLabel* Label1;            // 菜品分类
    TDBComboBox* DBComboBox1;  // 项目类别
    QLabel* Label2;            // 菜品名称
    TDBEdit* DBEdit1;          // 项目名称
    QLabel* Label3;            // 销售价格
    TDBEdit* DBEdit2;          // 项目价格
    QLabel* Label4;            // 成   本
    TDBEdit* DBEdit3;          // 单位成本
    QLabel* Label5;            // 拼音简写
    TDBEdit* DBEdit4;          // 项目拼音
    QLabel* Label6;            // 菜品描述
    TDBEdit* DBEdit5;          // 项目描述
    QLabel* Label7;            // 菜品编号
    TDBEdit* DBEdit6;          // 项目编号
    QLabel* Label8;            // 计量单位
    TDBComboBox* DBComboBox2;  // 计量单位
    QCheckBox* CheckBox1;      // 参与库存计算
    QLabel* Label9;            // 参与库存计算的菜品菜可以采购进货
    QLabel* Label10;           // 已有库存数量，不能修改成本
    QPushButton* Button1;      // 保存并关闭
    QPushButton* Button2;      // 保存并新建
    QPushButton* Button3;      // 取消

    // Recipes.
    TADOQuery ADOQuery1;  // 可选配料: the items of category 配料
    TADOQuery ADOQuery2;  // 已选配料: 菜品配料表 of the dish
    TDBGridEh* DBGridEh1;
    TDBGridEh* DBGridEh2;

    // The item's stock flag as stored when the editor opened.
    QString StoredStockFlag;

    void FormShow() override;
    void FormClose() override;
    void NameOrCodeChange();
    void CheckBox1Click(bool checked);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void PageControl1Change(int index);
    void DBGridEh1DblClick();
    void DBGridEh2DblClick();

private:
    // The save checks of both buttons; true when the row may be posted.
    bool checksPass();
    // Writes the check and the typed money into the row and posts it. False on a database error.
    bool postItem();
    void showCost(bool shown);
    void applyStockFlag();
    void openRecipes();
    bool editing() const;

protected:
    void build() override;
};

extern FormRef<TFshangpin_add> Fshangpin_add;
