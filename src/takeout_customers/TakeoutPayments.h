#pragma once
// What happens to a takeout order after entry: the list's statements, the single payment (tenders
// or on account), the batch payment in cash and the deletion into the log. Each change is one
// transaction and re-checks the order it was shown, so two workstations never pay one order
// twice and a payment never lands on an order that changed meanwhile.
#include "Currency.h"
#include "Dataset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The takeout orders settled (结帐日期) in [from, to + 1 day): no tag, 类型 "外卖…", with the
// columns the list shows and 交款完毕. Parameters :从 and :到 (the day after the last).
QString TakeoutListSql();
// The lines of one order (:流水号): 消费项目, 单价, 消费数量, 金额.
QString TakeoutLinesSql();

// The five tenders of a payment.
struct TakeoutTenders {
    Currency cash;     // 现金 → 现金收取
    Currency voucher;  // 代金卷 → 代金卷收取
    Currency stored;   // 储值支付 → 会员卡收取, taken from the customer's card
    Currency card;     // 信用卡 → 信用卡收取
    Currency cheque;   // 支票支付
    Currency sum() const { return cash + voucher + stored + card + cheque; }
};

enum class TakeoutPayResult {
    Paid,
    Changed,    // the order is paid, changed or gone: nothing written
    CardShort,  // 储值支付 without a card or beyond its balance: nothing written
};

inline const QString kOrderChanged = QStringLiteral("该订单已被收款、修改或删除，请重新查询！！");
inline const QString kCardShort = QStringLiteral("会员卡余额不足或该客户没有会员卡！！");

// 联合结账: 类型 "外卖结账", paid, 实收 = 应收, the tenders in their columns; 储值支付 above 0
// comes off the card of the order's customer (会员卡号 written). Only while the order is unpaid
// and its 应收 is still `shownDue`. The caller checks that the tenders add up. Throws DbError.
TakeoutPayResult PayTakeoutOrder(TADOConnection& db, const QString& orderNo, Currency shownDue,
                                 const TakeoutTenders& tenders);
// 签单: 类型 "外卖挂单", paid, 实收 and the takings 0. Same conditions.
TakeoutPayResult PutTakeoutOrderOnAccount(TADOConnection& db, const QString& orderNo, Currency shownDue);

// One order of the batch as the list showed it.
struct BatchOrder {
    QString orderNo;  // 流水号
    Currency due;     // 应收 shown
};
// Marks the orders paid in cash (类型 "外卖结账", 实收 = 现金收取 = 应收) in one transaction,
// each only while unpaid with the 应收 shown. Returns the 流水号 of those skipped. Throws DbError
// having written nothing.
QStringList PayTakeoutBatch(TADOConnection& db, const QList<BatchOrder>& orders);

// Copies the order and its lines into 订单删除主表 / 订单删除明细表 (删除编号 the order's id,
// 删除时间 now) and deletes them, in one transaction. Stock stays as it is. False when there is
// no such order. Throws DbError having written nothing.
bool DeleteTakeoutOrder(TADOConnection& db, const QString& orderNo);
