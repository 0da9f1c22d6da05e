#pragma once
// The takeout list ("快餐外卖"): the day's or a date range's takeout orders with their lines,
// coloured by payment, and the way to enter, pay (single or batch), edit and delete them.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

#include <QString>

#include <optional>

class QAction;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

class TFkuaican_waimai : public TForm {
    Q_OBJECT
public:
    explicit TFkuaican_waimai(QWidget* parent = nullptr);

    TADOQuery ADOQuery1;         // the orders
    TADOQuery ADOQuery2;         // the current order's lines
    QPushButton* Button1;        // 手工开单
    QPushButton* Button2;        // 删除订单
    QPushButton* Button3;        // 单一收款
    QPushButton* Button4;        // 成批收款
    QPushButton* Button5;        // 删除日志查看
    QRadioButton* RadioButton1;  // 今日订单
    QRadioButton* RadioButton2;  // 所有订单
    QDateEdit* dp1;
    QDateEdit* dp2;
    QPushButton* Button6;  // 查询
    TDBGridEh* DBGridEh1;  // 全部订单
    TDBGridEh* DBGridEh2;  // 订单详细内容
    QMenu* PopupMenu1;
    QAction* N1;     // 收款
    QAction* N2;     // 删除
    QLabel* Label1;  // 未交款：
    QLabel* Label2;  // 已交款：

    // Today's orders (今日订单 chosen, both dates today).
    void shuaxinmain();
    // The list read again after another window's action: a failure goes to the error log only
    // (the action is done).
    void refreshAfterAction();

    void FormShow() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void DBGridEh1DblClick();
    // The current order changed or a cell was clicked: its lines.
    void DBGridEh1CellClick();

    // The current order's 流水号 (empty when there is none) and whether it is paid.
    QString CurrentOrder();
    bool CurrentPaid();

private:
    void openOrders(const QDate& from, const QDate& to);
    // The current order's lines; unless `always`, only when another order became current.
    void loadLines(bool always);
    std::optional<QString> linesOf_;  // the order whose lines ADOQuery2 holds

protected:
    void build() override;
};

extern FormRef<TFkuaican_waimai> Fkuaican_waimai;
