#pragma once
// The ordering window: adds items and services to the open bill of one tag and edits the tag's
// lines (quantity and taste of new lines, gifts, deleting new lines, returning sent ones).
// The opener sets TagNo and MainTag and shows it modally.
#include "Currency.h"
#include "DBGridEh.h"
#include "Dataset.h"
#include "FormParts.h"
#include "ItemListView.h"
#include "TForm.h"

#include <functional>
#include <optional>

class QAbstractItemView;
class QAction;
class QCheckBox;
class QComboBox;
class QItemSelectionModel;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTreeView;

class Txiaofei : public TForm {
    Q_OBJECT
public:
    explicit Txiaofei(QWidget* parent = nullptr);

    // Set by the opener.
    QString TagNo;    // the tag whose lines are shown and added
    QString MainTag;  // the bill's main tag, written into every new line
    // The tag's 进店时间 when the window opened: a write refuses once the table was settled and
    // opened again for the next guest meanwhile.
    QString Arrival;
    // "点单关闭" at every show; the checkout path sets "结帐关闭" so that closing does not end
    // the ordering a second time.
    QString CloseState;

    // The end of ordering (kitchen tickets, the new-items bill, stock deduction, marking the
    // lines "老单") and the hurry ticket belong to the end-of-ordering unit, which installs
    // these. Without them the window only closes (and "结帐F5", "催菜" do nothing).
    struct EndOfOrderingHooks {
        std::function<void(Txiaofei&)> closing;   // the window closes while CloseState is "点单关闭"
        std::function<void(Txiaofei&)> checkout;  // "结帐F5" or F5
        std::function<void(Txiaofei&)> hurry;     // "催菜"
    };
    static EndOfOrderingHooks EndOfOrdering;
    // The single sold-out count dialog for an item: shows it modally for the name and returns
    // its count text after it closes (nothing when it was not confirmed). Installed by the
    // dialog's unit.
    static std::function<std::optional<QString>(const QString& itemName)> SoldOutCount;

    QLabel* Label1;            // "餐台号：" / "手牌号"
    QLabel* Label2;            // the tag
    QLabel* Label3;            // "主牌："
    QLabel* Label4;            // the main tag
    QComboBox* ComboBox2;      // categories
    QListWidget* ListView2;    // category icons
    TItemListView* ListView1;  // items: 当前库存, 项目价格, 项目编号, 项目拼音, 项目名称
    QMenu* PopupMenu1;
    QAction* N1;  // 列表显示
    QAction* N2;  // 图标显示
    QAction* N3;  // 菜品估清
    QLabel* Label5;
    QLineEdit* Edit2;  // search
    QLabel* Label6;
    QLineEdit* Edit1;      // quantity
    QPushButton* Button1;  // 添加>>
    TADOQuery ADOQuery2;   // the tag's lines
    TDBGridEh* DBGrid2;
    QListWidget* ListBox1;  // installed printers (hidden)
    QCheckBox* CheckBox1;   // 结束点菜后立刻打印新菜账单
    QPushButton* Button2;   // 删菜 / 退菜
    QPushButton* Button3;   // 赠菜 / 不赠
    QPushButton* Button4;   // 催菜
    QPushButton* Button5;   // 结帐F5
    QPushButton* Button6;   // 结束点菜

    void FormShow() override;
    void FormClose() override;

    void Edit2Change();
    void ComboBox2Change();
    void ListView2Click();
    // Keys of the search edit, quantity edit, item list and category strip; true when handled.
    bool Edit2KeyDown(int key);
    bool Edit1KeyDown(int key);
    bool ListView1KeyDown(int key);
    bool ListView2KeyDown(int key);
    void ListView1DblClick();
    void N1Click();
    void N2Click();
    void N3Click();
    void CheckBox1Click();

    void Button1Click();  // add the selected item
    void Button2Click();  // delete a new line / return a sent one
    void Button3Click();  // gift
    void Button4Click();  // 催菜
    void Button5Click();  // 结帐F5
    void Button6Click();  // 结束点菜
    // The grid moved to another line: button captions and whether the quantity may change.
    void ADOQuery2AfterScroll();
    // A quantity typed into the grid for the current line.
    void ADOQuery2QuantityChange(const QString& text);
    // The tag was settled or regrouped on another workstation: the lines and the floor shown afresh.
    void tagClosed();

    // Reopens the grid on TagNo.
    void OpenLines();
    // The commission per unit of `item` for the grade of `technician`; 0 (after a message) when
    // no commission row matches.
    static Currency CommissionPerUnit(TADOConnection& db, const QString& item, const QString& technician);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyListStyle();
    void fillItems(TADOQuery& q);
    void loadAllItems();
    void loadCategory(const QString& category);
    void focusFirstItem();
    void switchListStyle(const QString& from, const QString& to);
    bool allowedOrManager(int position);
    // Runs `write` under the tag lock of the bill shown (the tag still occupied under MainTag),
    // then shows the lines again. False when nothing was written: the tag was settled or
    // regrouped elsewhere (the operator was told, the lines and the floor shown afresh). Throws
    // DbError.
    bool writeOnTag(const std::function<void(TADOConnection&)>& write);
    // The line chosen was sent, returned or deleted elsewhere: told, and the lines shown afresh.
    void lineChanged();

protected:
    void build() override;
};

extern FormRef<Txiaofei> xiaofei;
