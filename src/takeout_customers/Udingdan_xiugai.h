#pragma once
// The takeout order editor ("订单修改"): one saved, unpaid order reopened for change. Its lines
// are copied into a working table of the workstation's own database and edited there; 保存(F1)
// replaces the stored order by them (and prints), 结账F5 does so and hands the order to the
// payment window. Opened modally from the takeout list by OpenTakeoutOrderEditor.
#include "DBGridEh.h"
#include "ItemListView.h"
#include "TForm.h"
#include "TakeoutOrder.h"
#include "TakeoutOrderEdit.h"
#include "TakeoutReceipts.h"

#include <QString>
#include <QVariant>

class QAction;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;

class TFdingdan_xiugai : public TForm {
    Q_OBJECT
public:
    explicit TFdingdan_xiugai(QWidget* parent = nullptr);

    // The working lines (订单修改临时表, keyed by 单据编号 = 订单编号) and the amount due.
    TakeoutOrder Order;
    // The order is paid: nothing can be saved or settled (set by the opener).
    bool Paid = false;

    QWidget* Panel2;           // the header
    QLabel* Label18;           // 订单编号 (流水号), set by the opener
    QLabel* Label13;           // 总流水号
    QLineEdit* Edit9;          // 电话
    QComboBox* ComboBox6;      // 客户姓名
    QComboBox* Com_dz;         // 地址
    QLabel* Label14;           // 客户编号 (会员卡表.id)
    QComboBox* ComboBox4;      // 客户区域
    QLineEdit* Edit4;          // 客户单位 (printed only)
    QComboBox* ComboBoxkhbz;   // 客户备注 (printed only)
    QLabel* Label10;           // 来电时间
    QComboBox* ComboBox7;      // 发货备注 (printed only)
    QDateEdit* dp1;            // 送餐日期
    QTimeEdit* dp2;            // 送餐时间
    QComboBox* ComboBox1;      // 送餐员 (printed only)
    QGroupBox* GroupBox1;      // 当前购物信息
    QWidget* Panel3;           // the item lists
    QListWidget* ListView1;    // 全部 and the categories
    TItemListView* ListView2;  // 待选菜单: 当前库存, 单价, … and the hidden id
    QMenu* PopupMenu1;
    QAction* N1;            // 列表显示
    QAction* N2;            // 图标显示
    QGroupBox* GroupBox2;   // 已点菜单
    QPushButton* Button5;   // 删除
    QLineEdit* Edit1;       // 打折
    QLineEdit* Edit7;       // 抹零
    QLabel* Label30;        // 折后金额
    TDBGridEh* DBGridEh1;   // the working lines
    QSpinBox* se1;          // 打印份数
    QPushButton* Button2;   // 打印
    QPushButton* Button1;   // 保存(F1)
    QPushButton* Button8;   // 复制到剪贴板
    QPushButton* Button4;   // 结账F5
    QPushButton* Button3;   // 退出(ESC)
    QPlainTextEdit* Memo1;  // the clipboard text (hidden)

    void FormShow() override;
    void ListView1Click();
    void ListView2DblClick();
    void N1Click();
    void N2Click();
    void Button5Click();
    // Recomputes 折后金额 (an empty 打折 becomes "10", an empty 抹零 "0").
    void Recount();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button8Click();
    // A working line edited in the grid.
    void LineEdited(int row, const QString& field, const QString& text);

    // The fields of the order as they stand.
    EditedTakeoutOrder Fields() const;
    // The receipt of the working lines as they stand.
    TakeoutReceipt Receipt() const;
    // The clipboard text.
    QString ClipboardText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();
    void fillItems(const QString& where, const QVariantHash& params, const QString& order);
    // Saves the order; false (having said why) when nothing was saved.
    bool save(bool updateCustomer);
    QList<QVariantMap> lines() const;
    QVariant called_;  // 时间 of the order as loaded
    QString company_;  // 客户单位 of the order as loaded

protected:
    void build() override;
};

extern FormRef<TFdingdan_xiugai> Fdingdan_xiugai;

// The takeout list's double-click: sets 订单编号 and the enablement by `paid` (a paid order is
// said so and opens read-only), then shows the editor modally.
void OpenTakeoutOrderEditor(const QString& orderNo, bool paid);
