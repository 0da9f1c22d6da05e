#pragma once
// Takeout order entry at the counter ("手工开票"): the customer, the delivery, the dishes in a
// cart of the workstation's own database, the amount due, the save into the main database and
// the receipts. Opened modally by OpenTakeoutEntry.
#include "DBGridEh.h"
#include "ItemListView.h"
#include "TForm.h"
#include "TakeoutOrder.h"
#include "TakeoutReceipts.h"

#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;

class Txiaoshou : public TForm {
    Q_OBJECT
public:
    explicit Txiaoshou(QWidget* parent = nullptr);

    // The cart, the amount due and the save.
    TakeoutOrder Order;
    // 流水号 of the last order saved in this window; empty until the first save.
    QString OrderNo;

    QTabWidget* PageControl1;  // 基本信息, 历史信息
    QWidget* Panel2;           // the customer panel
    QLineEdit* Edit9;          // 电话
    QPushButton* Button6;      // 查询
    QPushButton* Button7;      // 新客户
    QLabel* Label14;           // 客户编号, "空" for a new customer
    QComboBox* ComboBox6;      // 客户姓名
    QComboBox* ComboBox4;      // 客户区域
    QComboBox* ComboBox8;      // 送餐地址
    QComboBox* ComboBoxkhbz;   // 客户备注
    QComboBox* ComboBox7;      // 发货备注
    QComboBox* ComboBox2;      // 收款方式
    QComboBox* ComboBox1;      // 送餐员
    QComboBox* ComboBox3;      // delivery hours from now
    QComboBox* ComboBox5;      // delivery minutes from now
    QLineEdit* Edit2;          // 送餐时间
    QGroupBox* GroupBox1;      // 点菜
    QLineEdit* Edit12;         // quick search by pinyin or code
    QListWidget* ListView1;    // categories
    TItemListView* ListView2;  // items: 单价, 编号, 拼音, id (hidden)
    QMenu* PopupMenu1;
    QAction* N1;           // 列表显示
    QAction* N2;           // 图标显示
    QPushButton* Button5;  // 删除
    QLineEdit* Editdz;     // 打折
    QLineEdit* Edit10;     // 抹零
    QLabel* Label30;       // 折后金额
    QLabel* Label24;       // the cart key (hidden)
    TDBGridEh* DBGridEh1;  // the cart
    QCheckBox* CheckBox2;  // 直接收现金
    QSpinBox* se1;         // 打印份数
    QPushButton* Button2;  // 打印
    QPushButton* Button1;  // 保存(F1)
    QPushButton* Button3;  // 退出(ESC)

    void FormShow() override;
    void FormClose() override;

    void Edit12Change();
    void ListView1Click();
    void ListView2DblClick();
    void N1Click();
    void N2Click();
    void Button5Click();
    // Recomputes 折后金额 (an empty 打折 becomes "10", an empty 抹零 "0").
    void Recount();
    void ComboBox3Change();
    virtual void Button6Click();
    void Button7Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    // A cart line edited in the grid: quantity and price, or the taste.
    void CartLineEdited(int row, const QString& quantity, const QString& price);
    void CartTasteEdited(int row, const QString& taste);

    // The fields of the order as typed.
    virtual TakeoutOrderFields Fields() const;
    // The receipt of the cart as it stands.
    virtual TakeoutReceipt Receipt() const;

protected:
    // Further reasons to refuse a save, checked after the order's own (none here).
    virtual QString saveRefusal(const TakeoutOrderFields&) const { return {}; }
    // After a save, before the report: refreshes the takeout list.
    virtual void orderSaved();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillItems(const QString& where, const QVariantHash& params);
    bool savedThisShowing_ = false;  // OrderNo belongs to this showing

protected:
    Txiaoshou(QWidget* parent, BuildLater);
    void build() override;
};

extern FormRef<Txiaoshou> xiaoshou;

// 手工开单 and 外卖F2: enables 删除, the ordering group and the customer panel, then shows the
// entry window modally.
void OpenTakeoutEntry();
