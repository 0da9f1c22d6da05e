#pragma once
// The category page (0) and the item page (1) of the base-data window: the controls of both
// pages built into the page widgets the window hands over, their handlers, the loading of the
// item list when its page becomes current, and the first two steps of the window's showing.
#include "DBControls.h"

#include <memory>
#include "DBGridEh.h"
#include "Dataset.h"

#include <QObject>

#include <functional>

class CurrentRowEditor;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TJichuItemPages : public QObject {
    Q_OBJECT
public:
    TJichuItemPages(QWidget* categoriesPage, QWidget* itemsPage, QObject* parent);

    // A page of the window became current (0: categories, 1: items, which loads the list).
    void showPage(int index);
    // Showing the window: opens the categories, fills the printer box (step 1) and the item
    // page's category filter (step 2).
    void formShow();
    // Closing the window: drops a pending category change.
    void formClose();
    // 退出 on either page; closes the window holding the pages unless replaced.
    std::function<void()> CloseWindow;

    // ---- Page 0: categories (美容类别) ----
    TADOQuery ADOQueryLeibie;
    TDataSource DataSourceLeibie;
    TDBGridEh* DBGridLeibie;
    QLabel* LabelLeibie;            // 类别
    TDBEdit* DBEditLeibie;          // 类别
    QLabel* LabelDazhe;             // 是否参与打折
    TDBComboBox* DBComboDazhe;      // 是否参与打折: 是, 否
    QLabel* LabelPrinter;           // 后厨打印机
    TDBComboBox* DBComboPrinter;    // the installed printers
    QLabel* LabelFuwu;              // 是否需要服务生
    TDBComboBox* DBComboFuwu;       // 不需要, 需要
    QLabel* LabelHint1;             // 例如：酒水类不打折，请将酒水类是否
    QLabel* LabelHint2;             // 参与打折改为‘否’即可。
    QPushButton* ButtonLeibieAdd;   // 添加 / 保存
    QPushButton* ButtonLeibieEdit;  // 编辑 / 取消
    QPushButton* ButtonLeibieDel;   // 删除
    QPushButton* ButtonLeibieExit;  // 退出

    void ButtonLeibieAddClick();
    void ButtonLeibieEditClick();
    void ButtonLeibieDelClick();
    // Checks and posts a pending category change (a rename moves its items); false keeps it.
    bool SaveCategory();

    // ---- Page 1: items (服务项目) ----
    TADOQuery ADOQueryXiangmu;
    TDBGridEh* DBGridXiangmu;
    QLabel* LabelHint3;           // 参与库存计算的商品的当前库存为实际库存，…
    QLabel* LabelFenlei;          // 请选择分类
    QComboBox* ComboFenlei;       // 全部 and the categories
    QLabel* LabelPinyin;          // 拼音简写
    QLineEdit* EditPinyin;        // pinyin search
    QLabel* LabelBianma;          // 菜品编码
    QLineEdit* EditBianma;        // code search
    QPushButton* ButtonItemAdd;   // 添加
    QPushButton* ButtonItemEdit;  // 编辑
    QPushButton* ButtonItemDel;   // 删除
    QPushButton* ButtonGuqing;    // 单品估清
    QPushButton* ButtonQuanbu;    // 全部估清
    QPushButton* ButtonTicheng;   // 提成设置
    QPushButton* ButtonExport;    // 将菜单导出到excel
    QPushButton* ButtonImport;    // 从EXCEL导入菜单
    QPushButton* ButtonItemExit;  // 退出

    // Lists the items: the chosen category ("全部": all), the pinyin or code search when given,
    // never the reserved item, ordered by name.
    void OpenItems();
    void ComboFenleiChange();
    void EditPinyinChange();
    void EditBianmaChange();
    void ButtonItemAddClick();
    void ButtonItemEditClick();
    void ButtonItemDelClick();
    void ButtonGuqingClick();
    void ButtonQuanbuClick();
    void ButtonTichengClick();
    void ButtonExportClick();
    void ButtonImportClick();
    void DBGridXiangmuTitleClick(int column);

private:
    void buildCategoriesPage(QWidget* page);
    void buildItemsPage(QWidget* page);
    void openCategories();
    void categoryRowChanged();
    void openItems(const QString& searchField, const QString& searchText);
    void fillCategoryFilter();
    void reloadAllItems();
    bool onRoomFee(const QString& message);
    std::unique_ptr<TListEditorCaptions> captions_;
    CurrentRowEditor* rows_;
};
