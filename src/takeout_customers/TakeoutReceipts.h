#pragma once
// The receipts of one takeout order, printed by the entry windows and the order editor.
// 外卖打印模式 "自定义" prints the customer, finance and kitchen templates (外卖客户小票.frf,
// 外卖财务小票.frf, 外卖后厨小票.frf) as switched on, each on its printer; any other mode prints
// one receipt on the compiled 76 mm or 58 mm layout by 打印幅面 (other widths print nothing, and
// say so once).
// Preview or print by 开单后打印. Nothing is written to the database.
#include <QList>
#include <QString>
#include <QVariantMap>

struct TakeoutReceipt {
    // A snapshot of the caller's lines: 产品名称, 口味, 数量, 单价, 应付货款.
    QList<QVariantMap> lines;
    QString orderNo;         // 订单号码 (empty before the first save)
    QString deliveryTime;    // 送餐时间
    QString deliveryPerson;  // 送餐员
    QString customerName;    // 姓名
    QString phone;           // 电话
    QString address;         // 地址
    QString company;         // 单位 (empty when the caller has none)
    QString amountDue;       // 合计
    QString paymentMethod;   // 支付方式 (the entry windows)
    QString customerRemark;  // 客户备注
    QString dispatchRemark;  // 发货备注
    int copies = 1;          // 打印份数, 1 … 99
};

// The template files, in print order.
inline const QString kTakeoutCustomerTemplate = QStringLiteral("外卖客户小票.frf");
inline const QString kTakeoutFinanceTemplate = QStringLiteral("外卖财务小票.frf");
inline const QString kTakeoutKitchenTemplate = QStringLiteral("外卖后厨小票.frf");

// Said once a run, when a receipt prints nothing because 打印幅面 is neither 76 nor 58 (%1: its value).
inline const QString kTakeoutWidthNotice = QStringLiteral(
    "外卖小票只按76或58毫米宽打印，当前小票宽度为%1毫米，没有打印。\n"
    "请在 基础资料 → 基础资料设置 → 报表设置 的“小票宽度”中选择76或58。");

void PrintTakeoutReceipts(const TakeoutReceipt& receipt);
// The next receipt that prints nothing by its width says so again (a new run's state).
void ResetTakeoutWidthNotice();
