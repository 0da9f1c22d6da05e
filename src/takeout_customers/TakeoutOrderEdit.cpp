/*
 * Checks an edited takeout order and then replaces what is stored for it. EditedOrderRefusal
 * returns the first message that applies; the save does not call it, so the caller must.
 * SaveEditedTakeoutOrder works out sum, rate and customer id up front, then in one transaction
 * deletes the old rows, returns their stock and inserts the order again under the same 流水号.
 */
#include "TakeoutOrderEdit.h"

#include "Currency.h"
#include "Stock.h"
#include "TakeoutOrder.h"
#include "Udm.h"
#include "WriteLocks.h"

QString EditedOrderRefusal(const EditedTakeoutOrder& order, const QList<QVariantMap>& lines) {
    if (!ParseTakeoutRate(order.rate)) return kRateError;
    if (!ParseTakeoutWriteOff(order.writeOff)) return kWriteOffError;
    for (const QVariantMap& line : lines) {
        // The quantity goes through Currency to text so that the cart's own parser judges it: 0 or
        // 2.5 is refused.
        if (!ParseCartQuantity(Currency::fromVariant(line.value(QStringLiteral("数量"))).toString()))
            return kQuantityError;
        // A price of 0 passes; only a negative one is refused.
        if (Currency::fromVariant(line.value(QStringLiteral("单价"))) < Currency()) return kPriceError;
    }
    if (!order.deliveryDate.isValid() || !order.deliveryTime.isValid()) return kDeliveryTimeError;
    return {};
}

EditedOrderSave SaveEditedTakeoutOrder(TADOConnection& db, const EditedTakeoutOrder& order,
                                       const QList<QVariantMap>& lines) {
    const QVariantHash key{{QStringLiteral("流水号"), order.orderNo}};
    Currency sum;
    for (const QVariantMap& line : lines) sum += Currency::fromVariant(line.value(QStringLiteral("应付货款")));
    const Currency rate = ParseTakeoutRate(order.rate).value_or(Currency(10));
    const Currency writeOff = ParseTakeoutWriteOff(order.writeOff).value_or(Currency());
    bool idOk = false;
    // Text that is not a number, such as "空", leaves idOk false: no customer row is updated and
    // 客户自动编号 is written as null.
    const qint64 customerId = order.customerId.trimmed().toLongLong(&idOk);

    return WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
        // Only an order still unpaid is replaced; one paid or deleted on another workstation stays.
        if (db.Execute(QStringLiteral("delete from 消费主表 where 流水号 = :流水号 and 交款完毕 = :未付"),
                       {{QStringLiteral("流水号"), order.orderNo}, {QStringLiteral("未付"), false}}) == 0)
            return EditedOrderSave::Gone;
        // Read before the delete below, since the stored lines are the only record here of what
        // the order took from stock.
        TADOQuery stored(&db);
        stored.setSQL(QStringLiteral("select 消费项目, 消费数量 from 消费详细 where 流水号 = :流水号 order by id"));
        stored.ParamByName(QStringLiteral("流水号")) = order.orderNo;
        stored.Open();
        QList<StockQuantity> back;
        for (stored.First(); !stored.Eof(); stored.Next())
            back << StockQuantity{stored.FieldByName(QStringLiteral("消费项目")).AsString(),
                                  stored.FieldByName(QStringLiteral("消费数量")).AsCurrency()};
        // Stock goes back before InsertTakeoutOrderRows takes the new quantities out. With 3
        // portions stored and 5 in the working lines, +3 then −5 leaves stock 2 lower.
        RestoreStock(db, back, IngredientDeductionMode);
        db.Execute(QStringLiteral("delete from 消费详细 where 流水号 = :流水号"), key);

        if (order.updateCustomer && idOk)
            db.Execute(QStringLiteral("update 会员卡表 set 联系地址 = :地址, 姓名 = :姓名, 联系电话 = :电话, "
                                      "客户地区 = :地区 where id = :id"),
                       {{QStringLiteral("地址"), order.address},
                        {QStringLiteral("姓名"), order.name},
                        {QStringLiteral("电话"), order.phone},
                        {QStringLiteral("地区"), order.district},
                        {QStringLiteral("id"), customerId}});

        TakeoutOrderRow row;
        row.orderNo = order.orderNo;
        row.running = order.running;
        row.type = QStringLiteral("外卖未收");
        row.name = order.name;
        row.company = order.company;
        row.called = order.called;
        row.sum = sum;
        // For example, a sum of 100 with 打折 8.5 and 抹零 5 gives 100 × 8.5 / 10 − 5 = 80.
        row.due = TakeoutDue(sum, rate, writeOff);
        row.writeOff = writeOff;
        row.rate = order.rate.trimmed().isEmpty() ? QStringLiteral("10") : order.rate.trimmed();
        row.delivery = QDateTime(order.deliveryDate, order.deliveryTime);
        row.address = order.address;
        row.phone = order.phone;
        row.customerId = idOk ? QVariant(customerId) : QVariant();
        InsertTakeoutOrderRows(db, row, lines);
        tx.Commit();
        return EditedOrderSave::Saved;
    });
}
