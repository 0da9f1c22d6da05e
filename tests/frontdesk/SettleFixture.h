#pragma once
// A front-desk database with two occupied tag groups, stock items and a member card, on both
// engines; the guest bill captured and the error log recorded. For the settling windows.
#include "Harness.h"
#include "Openers.h"
#include "Udm.h"
#include "Uguadan_mima.h"
#include "Ujiezhang.h"
#include "Ulianhe_jiezhang.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

class SettleFixture : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        guadan_mima = TForm::Create<Tguadan_mima>();
        Rights[1] = QString(34, u'1');
        VenueType = "餐饮";
        RoundingMode = "四舍五入";
        PrintOutputMode = "打印";
        PrintBillAfterOrdering = "不打印";
        ShowTechnician = "显示";
        IngredientDeductionMode = "按配料表";
        BillPaperWidth = "120";
        Tjiezhang::PrintBill = [this](const GuestBillRequest& r) {
            printed.push_back(r);
            return printWorks;
        };
        Open.logError = [this](const QString& text) { logged << text; };
        seed();
    }
    // The rows every test starts with.
    virtual void seed() {
        exec(
            "insert into 手牌表 (手牌号, 使用状态, 主牌, 进店时间, 人数, 押金) values "
            "('A1', '占用', 'A1', '2026-12-17 18:00:00', 2, 20), ('A2', '占用', 'A1', '2026-12-17 18:00:00', 2, 0), "
            "('B1', '占用', 'B1', '2026-12-17 18:30:00', 1, 0)");
        exec(
            "insert into 服务项目 (项目名称, 项目价格, 单位成本, 当前库存, 库存总额) values ('宫保鸡丁', 28, 10, 10, "
            "100), ('啤酒', 10, 4, 5, 20)");
        exec(
            "insert into 会员卡表 (卡号, 姓名, 会员卡类型, 折扣率, 储值金额, 当前积分) values ('8888', '王五', '金卡', "
            "'8', 500, 0)");
        line("A1", "A1", "宫保鸡丁", 28, 2, "是");  // A1's group: 56 + 10 = 66, deposit 20
        line("A2", "A1", "啤酒", 10, 1, "否");
        line("B1", "B1", "啤酒", 10, b1Beers, "否");  // B1: 100 by default, no deposit
    }
    void TearDown() override {
        Tjiezhang::PrintBill = previousPrint;
        Open.logError = previousLog;
        delete guadan_mima;
        guadan_mima = nullptr;
        DM = nullptr;
    }
    void exec(const QString& sql, const QVariantHash& p = {}) { dm.ADOConnection1.Execute(sql, p); }
    QVariant scalar(const QString& sql, const QVariantHash& p = {}) { return dm.ADOConnection1.Scalar(sql, p); }
    QString money(const QString& sql, const QVariantHash& p = {}) {
        return Currency::fromVariant(scalar(sql, p)).toString();
    }
    int count(const QString& table) { return scalar("select count(*) from " + table).toInt(); }
    QString tag(const QString& t, const QString& col) {
        return scalar("select " + col + " from 手牌表 where 手牌号 = :t", {{"t", t}}).toString();
    }
    void line(const QString& tagNo, const QString& mainTag, const QString& item, int price, int qty,
              const QString& discount) {
        exec(
            "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 单价, 消费数量, 金额, 参与打折, 退菜, 技师, 提成, "
            "库存金额, 消费时间, 新老) values (:t, :m, :i, :p, :q, :a, :d, '否', '', 0, 0, '2026-12-17 18:10:00', "
            "'老单')",
            {{"t", tagNo}, {"m", mainTag}, {"i", item}, {"p", price}, {"q", qty}, {"a", price * qty}, {"d", discount}});
    }
    std::unique_ptr<Tjiezhang> openCheckout(const QString& tagNo) {
        auto w = std::make_unique<Tjiezhang>();
        w->TagNo = tagNo;
        w->show();
        return w;
    }
    // Ticks "会员消费" and types the card number (looked up once longer than three characters).
    static void payWithCard(Tjiezhang& w, const QString& cardNo) {
        w.CheckBox1->setChecked(true);
        w.CheckBox1Click();
        w.Edit1->setText(cardNo);
    }
    // Nothing settled: the three open lines, A1's group occupied, the card's balance as seeded.
    bool untouched() {
        return count("消费主表") == 0 && count("消费详细") == 0 && count("店内消费记录") == 3 &&
               tag("A1", "使用状态") == "占用" && money("select 储值金额 from 会员卡表") == "500";
    }
    // A second workstation on the same database.
    std::unique_ptr<TADOConnection> secondConnection() {
        if (pg) return pg->connect("second");
        auto c = std::make_unique<TADOConnection>("second");
        c->OpenSqlite(dm.ADOConnection1.fileName());
        return c;
    }
    // The 消费主表 row of a bill, by column.
    QVariantMap bill(const QString& where = "1 = 1") {
        TADOQuery q(&dm.ADOConnection1);
        q.setSQL("select * from 消费主表 where " + where);
        q.Open();
        QVariantMap row;
        if (q.RecordCount() != 1) return row;
        for (const QString& f : q.FieldNames()) row.insert(f, q.FieldByName(f).AsString());
        return row;
    }

    // Toggles a tender box of a combined window, as a click does.
    static void tick(Tlianhe_jiezhang* w, QCheckBox* box, CombinedTender::Kind kind) {
        box->setChecked(!box->isChecked());
        w->tenderClick(kind);
    }

    int b1Beers = 10;
    testing_support::TempProgramFolder folder;
    std::unique_ptr<testing_support::PgDatabase> pg;  // outlives the data module's connections
    testing_support::DialogRecorder dialogs;
    testing_support::ModalScripts scripts;
    testing_support::ClockGuard clock{QDateTime(QDate(2026, 12, 17), QTime(20, 0))};
    TDM dm;
    std::function<bool(const GuestBillRequest&)> previousPrint = Tjiezhang::PrintBill;
    std::function<void(const QString&)> previousLog = Open.logError;
    std::vector<GuestBillRequest> printed;
    bool printWorks = true;
    QStringList logged;
};
