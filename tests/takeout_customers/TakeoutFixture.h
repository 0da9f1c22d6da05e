/*
 * Builds the program state that the takeout tests run against and takes it down again. SetUp opens
 * the data module, fills the global settings, writes the seed rows, then constructs the windows
 * and points the program's global pointers at them, while the unique_ptr members keep ownership.
 * Tests write orders with addOrder, work the windows, and read the outcome back through db(),
 * text, money and count. The clock is held at 10:00 on 1 June 2010, and the dates written out in
 * the tests depend on that. TAKEOUT_ENGINES runs a suite on both database engines.
 */
#pragma once
// The program's takeout windows over a fresh main database (SQLite or PostgreSQL) with three
// dishes, a taste, a delivery person, and settings that print nothing.
#include "Harness.h"
#include "SpoolerCapture.h"
#include "Udm.h"
#include "Uguadan_mima.h"
#include "Ukehu_list.h"
#include "Ukuaican_waimai.h"
#include "Ushoukuan.h"
#include "Ushoukuan_chengpi.h"
#include "Uwaimai_dingdan_shanchu_rizhi.h"
#include "Uxiaoshou.h"

#include <gtest/gtest.h>

#include <memory>

class TakeoutFixture : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) {
            // An early return from SetUp does not by itself stop the test body, so a test has to
            // look at this flag before it touches the database. TearDown still runs and finds the
            // window pointers empty.
            skipped = true;
            return;
        }
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        // One character per right, all granted. A test takes a right away by overwriting a single
        // character.
        Rights[1] = QString(34, u'1');
        OperatorName = QStringLiteral("张三");
        VenueName = QStringLiteral("小馆");
        BillPaperWidth = QStringLiteral("120");
        TakeoutPrintMode = QStringLiteral("默认");
        PrintOutputMode = QStringLiteral("不打印");
        ItemListStyle = QStringLiteral("列表");
        IngredientDeductionMode = QStringLiteral("按配料表");
        // 库存总额 agrees with 当前库存 times 单位成本, as in 10 × 4 = 40 for 宫保鸡丁. Tests that check stock
        // value rely on these unit costs.
        db().Execute(QStringLiteral(
            "insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 单位成本, 项目拼音, 当前库存, 库存总额) "
            "values "
            "('宫保鸡丁', '001', '热菜', 10, 4, 'gbjd', 10, 40), ('鱼香肉丝', '002', '热菜', 5.5, 2, 'yxrs', 10, 20), "
            "('米饭', '003', '主食', 2.25, 0.5, 'mf', 10, 5)"));
        db().Execute(QStringLiteral("insert into 美容类别 (类别) values ('热菜'), ('主食')"));
        db().Execute(QStringLiteral("insert into 口味 (口味) values ('微辣')"));
        db().Execute(QStringLiteral("insert into 送餐员列表 (姓名) values ('小李')"));
        entry = std::make_unique<Txiaoshou>();
        list = std::make_unique<TFkuaican_waimai>();
        // Takes the list window in its constructor, so list has to exist first; TearDown releases
        // pay before list for the same reason.
        pay = std::make_unique<Tshoukuan>(list.get());
        batch = std::make_unique<TFshoukuan_chengpi>();
        log = std::make_unique<TFwaimai_dingdan_shanchu_rizhi>();
        customers = std::make_unique<Tkehu_list>();
        mima = std::make_unique<Tguadan_mima>();
        xiaoshou = entry.get();
        Fkuaican_waimai = list.get();
        shoukuan = pay.get();
        Fshoukuan_chengpi = batch.get();
        Fwaimai_dingdan_shanchu_rizhi = log.get();
        kehu_list = customers.get();
        guadan_mima = mima.get();
    }
    void TearDown() override {
        // The globals do not own the windows. They are cleared before the first window is
        // destroyed, so a destructor cannot reach a dead window through them.
        xiaoshou = nullptr;
        Fkuaican_waimai = nullptr;
        shoukuan = nullptr;
        Fshoukuan_chengpi = nullptr;
        Fwaimai_dingdan_shanchu_rizhi = nullptr;
        kehu_list = nullptr;
        guadan_mima = nullptr;
        pay.reset();
        entry.reset();
        list.reset();
        batch.reset();
        log.reset();
        customers.reset();
        mima.reset();
        DM = nullptr;
        dm.ADOConnection1.Close();  // before the PostgreSQL database is dropped
    }
    TADOConnection& db() { return dm.ADOConnection1; }
    QString text(const QString& sql, const QVariantHash& p = {}) {
        return Clock::asText(db().Scalar(sql, p)).toString();
    }
    // Going through Currency gives one text form whatever type the engine returns, so tests
    // compare with short strings such as "20" or "5.5".
    QString money(const QString& sql, const QVariantHash& p = {}) {
        return Currency::fromVariant(db().Scalar(sql, p)).toString();
    }
    // Both arguments are joined into the SQL as they stand, so `table` may carry an alias that
    // `where` then uses.
    int count(const QString& table, const QString& where = QStringLiteral("1 = 1")) {
        return db().Scalar(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + where).toInt();
    }
    // A second workstation on the same main database.
    std::unique_ptr<TADOConnection> secondWorkstation() {
        // pg is set only when the run is on PostgreSQL; otherwise the same SQLite file is opened a
        // second time. The caller owns the connection and must let it go before TearDown.
        if (pg) return pg->connect(QStringLiteral("second"));
        auto c = std::make_unique<TADOConnection>(QStringLiteral("second"));
        c->OpenSqlite(db().fileName());
        return c;
    }
    // Adds the dish whose caption starts with `name` from the entry window's item list.
    static void addDish(Txiaoshou* w, const QString& name) {
        // The dash ends the name, so a dish whose longer name merely begins with `name` is not
        // taken. Without a match the test is marked failed but carries on.
        for (int r = 0; r < w->ListView2->Count(); ++r)
            if (w->ListView2->Caption(r).startsWith(name + u'-')) {
                w->ListView2->Select(r);
                w->ListView2DblClick();
                return;
            }
        ADD_FAILURE() << "no dish " << name.toStdString();
    }
    // An order as a save leaves it, written directly: 流水号, 应收, paid or not, settled on `day`.
    void addOrder(const QString& no, const QString& due, bool paid = false, const QDate& day = Clock::today(),
                  const QString& address = QStringLiteral("人民路1号"), qint64 customer = 0) {
        // 应收 and 消费金额 get the same amount, and both dates get `day`. 现金收取 and 实收 are not written,
        // even for a paid order.
        db().Execute(QStringLiteral("insert into 消费主表 (流水号, 总流水号, 类型, 会员姓名, 应收, 消费金额, 结帐日期, "
                                    "送餐日期, 地址, 电话, 交款完毕, 客户自动编号) values (:n, 1, :t, '王五', :d, :d, "
                                    ":day, :day, :a, '13900000000', :p, :c)"),
                     {{"n", no},
                      {"t", paid ? QStringLiteral("外卖结账") : QStringLiteral("外卖未收")},
                      {"d", QVariant::fromValue(Currency::fromString(due))},
                      {"day", day},
                      {"a", address},
                      {"p", paid},
                      {"c", customer}});
        // One line of quantity 1 priced at the full amount, so the lines add up to 应收.
        db().Execute(QStringLiteral("insert into 消费详细 (流水号, 消费项目, 单价, 消费数量, 金额) values (:n, '米饭', "
                                    ":d, 1, :d)"),
                     {{"n", no}, {"d", QVariant::fromValue(Currency::fromString(due))}});
    }

    bool skipped = false;
    // Members are destroyed in reverse order: windows, then dm, then the helpers, with the
    // database and its folder last. Keep that order when adding one.
    testing_support::TempProgramFolder folder;
    std::unique_ptr<testing_support::PgDatabase> pg;
    testing_support::DialogRecorder dialogs;
    testing_support::ModalScripts scripts;
    testing_support::ClockGuard clock{QDateTime(QDate(2010, 6, 1), QTime(10, 0))};
    testing_support::SpoolerCapture spooler;
    TDM dm;
    std::unique_ptr<Txiaoshou> entry;
    std::unique_ptr<TFkuaican_waimai> list;
    std::unique_ptr<Tshoukuan> pay;
    std::unique_ptr<TFshoukuan_chengpi> batch;
    std::unique_ptr<TFwaimai_dingdan_shanchu_rizhi> log;
    std::unique_ptr<Tkehu_list> customers;
    std::unique_ptr<Tguadan_mima> mima;
};

// Belongs after the suite class, in the same namespace. engineName supplies the suffix of each
// test's name.
#define TAKEOUT_ENGINES(Suite)                                                                        \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres), \
                             [](const auto& info) { return std::string(engineName(info.param)); })
