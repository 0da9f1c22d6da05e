#pragma once
// Saving a takeout order changed in the order editor: the stored order is replaced by the
// working lines under its own numbers, in one transaction, and the stock moves by the difference.
#include "Dataset.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The editor's fields as they stand.
struct EditedTakeoutOrder {
    QString orderNo;              // 订单编号 (流水号)
    qint64 running = 0;           // 总流水号, kept
    QVariant called;              // 来电时间: the order's 时间 as loaded, kept
    QString company;              // 客户单位 of the stored order, kept
    QString customerId;           // 客户编号 (会员卡表.id); empty or not a number: none
    QString name;                 // 客户姓名
    QString address;              // 地址
    QString phone;                // 电话
    QString district;             // 客户区域
    QString rate;                 // 打折
    QString writeOff;             // 抹零
    QDate deliveryDate;           // 送餐日期
    QTime deliveryTime;           // 送餐时间
    bool updateCustomer = false;  // 保存 updates the customer's row; 结账F5 does not
};

enum class EditedOrderSave {
    Saved,
    Gone,  // paid or deleted meanwhile: nothing written
};

inline const QString kEditedOrderGone = QStringLiteral("该订单已被收款或删除，不能保存！！");

// Why the order cannot be saved (打折, 抹零, a line's 数量 or 单价, the delivery date and time),
// or empty. `lines` as TakeoutOrder::lines() gives them.
QString EditedOrderRefusal(const EditedTakeoutOrder& order, const QList<QVariantMap>& lines);

// In one transaction: deletes the unpaid order's 消费主表 row (none: Gone), puts the stock of its
// stored lines back and deletes them, updates the customer (updateCustomer and a customer id),
// and writes the order anew as "外卖未收", settled today, with the working lines. Check
// EditedOrderRefusal first. Throws DbError having written nothing.
EditedOrderSave SaveEditedTakeoutOrder(TADOConnection& db, const EditedTakeoutOrder& order,
                                       const QList<QVariantMap>& lines);
