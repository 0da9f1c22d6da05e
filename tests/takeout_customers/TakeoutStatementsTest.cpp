// Writes of many takeout lines or orders cost the same statements for 5 as for 50: the save of a
// new order, the order editor's save and the batch payment, with the rows they write.
#include "TakeoutFixture.h"
#include "TakeoutOrder.h"
#include "TakeoutOrderEdit.h"
#include "TakeoutPayments.h"

namespace {

// Counts statements instead of measuring time, so the result does not depend on the machine. Any
// statement issued once per line or order would make the larger round cost more.
class TakeoutStatements : public TakeoutFixture {
protected:
    // The database assigns the ids, so they are looked up by name.
    qint64 itemId(const QString& name) {
        return db().Scalar("select id from 服务项目 where 项目名称 = :n", {{"n", name}}).toLongLong();
    }
    // A cart of `n` lines over the three dishes, line i with quantity i % 4 + 1.
    void fillCart(TakeoutOrder& order, int n) {
        // For 5 lines the quantities are 1, 2, 3, 4, 1, so 宫保鸡丁 gets 1 + 4 = 5 and the whole cart
        // comes to 73.25.
        const qint64 ids[] = {itemId("宫保鸡丁"), itemId("鱼香肉丝"), itemId("米饭")};
        order.start();
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(order.addItem(db(), ids[i % 3]));
            // The line just added is the cart's current record. Its own price is handed back to
            // setLine, so only the quantity changes.
            const QString price = order.Cart.FieldByName("单价").AsString();
            // An empty string means the line was accepted. A failure here leaves fillCart only,
            // not the test that called it.
            ASSERT_EQ(order.setLine(i, QString::number(i % 4 + 1), price), "");
        }
    }
    // The quantity of `dish` in the lines of `order`.
    static Currency quantityOf(const QList<QVariantMap>& lines, const QString& dish) {
        Currency q;
        for (const QVariantMap& line : lines)
            if (line.value("产品名称").toString() == dish) q += Currency::fromVariant(line.value("数量"));
        return q;
    }
};

TEST_P(TakeoutStatements, SavingAnOrderAndItsEditCostTheSameFor5And50Lines) {
    // SetUp may have returned before opening a database, and the body would still run.
    if (skipped) GTEST_SKIP();
    struct Cost {
        qint64 save = 0;
        qint64 edit = 0;
    } cost[2];
    int round = 0;
    for (int n : {5, 50}) {
        SCOPED_TRACE(n);
        // The previous round used up stock, so each round starts again from 100 pieces worth 400,
        // which keeps the unit cost at 4.
        db().Execute("update 服务项目 set 当前库存 = 100, 库存总额 = 400 where 项目名称 = '宫保鸡丁'");
        TakeoutOrder order(&dm.ADObendi);
        fillCart(order, n);
        // Kept for the expected quantities below and as the starting point of the edit.
        const QList<QVariantMap> lines = order.lines();
        TakeoutOrderFields fields;
        fields.name = "王五";
        fields.phone = "13900000001";
        fields.address = "人民路1号";
        fields.deliveryTime = "2010-06-01 10:30:00";
        fields.fromCall = true;
        ASSERT_EQ(order.refusal(fields), "");
        // StatementCount is a running total. It is read right before and after the call, so the
        // checks around it do not enter the cost.
        qint64 before = db().StatementCount();
        const SavedTakeoutOrder saved = order.save(db(), fields);
        cost[round].save = db().StatementCount() - before;

        const QVariantHash no{{"n", saved.orderNo}};
        EXPECT_EQ(count("消费详细", "流水号 = '" + saved.orderNo + "'"), n);
        EXPECT_EQ(money("select sum(金额) from 消费详细 where 流水号 = :n", no), order.sum().toString());
        const Currency chicken = quantityOf(lines, "宫保鸡丁");
        EXPECT_EQ(money("select sum(消费数量) from 消费详细 where 流水号 = :n and 消费项目 = '宫保鸡丁'", no),
                  chicken.toString());
        // Lines carry their cost as well as their price: with 5 lines, 5 pieces at 4 make 20, and
        // the dish's 库存总额 falls from 400 to 380.
        EXPECT_EQ(money("select sum(库存金额) from 消费详细 where 流水号 = :n and 消费项目 = '宫保鸡丁'", no),
                  (chicken * Currency(4)).toString());
        EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '宫保鸡丁'"),
                  (Currency(100) - chicken).toString());
        EXPECT_EQ(money("select 库存总额 from 服务项目 where 项目名称 = '宫保鸡丁'"),
                  (Currency(400) - chicken * Currency(4)).toString());
        // The second line as it was in the cart.
        TADOQuery q(&db());
        q.setSQL("select * from 消费详细 where 流水号 = :n order by id");
        q.ParamByName("n") = saved.orderNo;
        q.Open();
        q.setRecNo(2);
        EXPECT_EQ(q.FieldByName("总流水号").AsLargeInt(), saved.running);
        EXPECT_EQ(q.FieldByName("消费项目").AsString(), "鱼香肉丝");
        EXPECT_EQ(q.FieldByName("单价").AsCurrency().toString(), "5.5");
        EXPECT_EQ(q.FieldByName("消费数量").AsCurrency().toString(), "2");
        EXPECT_EQ(q.FieldByName("金额").AsCurrency().toString(), "11");
        EXPECT_EQ(q.FieldByName("库存金额").AsCurrency().toString(), "4");
        EXPECT_EQ(q.FieldByName("参与打折").AsString(), "否");
        EXPECT_EQ(q.FieldByName("提成").AsCurrency().toString(), "0");
        EXPECT_EQ(q.FieldByName("消费日期").AsDateTime().date(), QDate(2010, 6, 1));

        // The editor replaces the lines: the stock comes back and goes out again.
        QList<QVariantMap> edited = lines;
        edited.removeFirst();  // one 宫保鸡丁 of quantity 1 less
        EditedTakeoutOrder e;
        e.orderNo = saved.orderNo;
        e.running = saved.running;
        e.called = Clock::now();
        e.customerId = saved.customerId;
        e.name = "王五";
        e.phone = "13900000001";
        e.address = "人民路2号";
        // With this rate and no write-off the amount due is the plain sum of the lines, as the
        // check of 应收 below expects.
        e.rate = "10";
        e.writeOff = "0";
        e.deliveryDate = QDate(2010, 6, 1);
        e.deliveryTime = QTime(11, 0);
        e.updateCustomer = true;
        ASSERT_EQ(EditedOrderRefusal(e, edited), "");
        before = db().StatementCount();
        ASSERT_EQ(SaveEditedTakeoutOrder(db(), e, edited), EditedOrderSave::Saved);
        cost[round++].edit = db().StatementCount() - before;
        EXPECT_EQ(count("消费详细", "流水号 = '" + saved.orderNo + "'"), n - 1);
        // With 5 lines: 100 − 5 + 1 = 96. Lines saved without first returning the old stock would
        // give 91.
        EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '宫保鸡丁'"),
                  (Currency(100) - chicken + Currency(1)).toString());
        // The removed line was one piece at 10, so 73.25 becomes 63.25 in the 5-line round.
        EXPECT_EQ(money("select 应收 from 消费主表 where 流水号 = :n", no), (order.sum() - Currency(10)).toString());
        order.discard();
    }
    // Equal counts for 5 and 50 lines show that neither save sends statements line by line.
    EXPECT_EQ(cost[0].save, cost[1].save);
    EXPECT_EQ(cost[0].edit, cost[1].edit);
}

TEST_P(TakeoutStatements, ABatchPaymentCostsTheSameFor5And50OrdersAndSkipsThoseChanged) {
    if (skipped) GTEST_SKIP();
    qint64 cost[2] = {0, 0};
    int round = 0;
    for (int n : {5, 50}) {
        SCOPED_TRACE(n);
        QList<BatchOrder> orders;
        QStringList skippedNos;
        for (int i = 0; i < n; ++i) {
            // The round is part of the number, so the 50 orders of the second round do not collide
            // with the first five: 201006000001 and 201006010001.
            const QString no = QStringLiteral("2010060%1%2").arg(round).arg(i, 4, 10, QChar('0'));
            const Currency due = Currency(i + 1);
            addOrder(no, due.toString(), i == 1);  // the second is paid already
            // The third was changed after the list showed it.
            orders << BatchOrder{no, i == 2 ? due + Currency(1) : due};
            // Filled in list order, because the comparison with the returned numbers is by
            // position.
            if (i == 1 || i == 2) skippedNos << no;
        }
        const qint64 before = db().StatementCount();
        EXPECT_EQ(PayTakeoutBatch(db(), orders), skippedNos);
        cost[round++] = db().StatementCount() - before;
        // round has already moved on, hence the − 1. The last % is the LIKE wildcard and is left
        // alone by arg.
        const QString prefix = QStringLiteral("流水号 like '2010060%1%'").arg(round - 1);
        // The order that was paid beforehand has the same 类型 and flag but no amounts received, so
        // it is not counted: 3 of 5 and 48 of 50 remain.
        EXPECT_EQ(count("消费主表", prefix + " and 类型 = '外卖结账' and 交款完毕 = " +
                                        db().dialect().boolLiteral(true) + " and 实收 = 应收 and 现金收取 = 应收"),
                  n - 2);
        // The one order still open is the third, whose amount no longer matched; the skipped
        // second was closed from the start.
        EXPECT_EQ(count("消费主表", prefix + " and 交款完毕 = " + db().dialect().boolLiteral(false)), 1);
        EXPECT_EQ(text("select 交班完毕 from 消费主表 where 流水号 = :n", {{"n", orders.last().orderNo}}), "否");
    }
    EXPECT_EQ(cost[0], cost[1]);
}

TAKEOUT_ENGINES(TakeoutStatements);

}  // namespace
