/*
 * Puts one real data module behind the global DM, so that windows opened by a test work on the
 * same database the test seeds. SetUp prepares the engine given by the test parameter, then
 * creates the module and sets the global rights and print options; TearDown clears DM before the
 * module itself is destroyed. The row helpers end in insert, which runs on dm.ADOConnection1.
 * SetUp may return before DM is set, so a test body asks ready() first.
 */
#pragma once
// A back-office database on both engines with the clock at 2026-12-17 20:00, the dialogs
// recorded and the print spooler captured; helpers write settled bills, lines and ledger rows.
#include "Currency.h"
#include "Harness.h"
#include "SpoolerCapture.h"
#include "Udm.h"

#include <gtest/gtest.h>

class QueriesFixture : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        Rights = {};
        // Position n of this string is one right: 34 ones grant them all, and a test withdraws one
        // by writing a 0 at its index.
        Rights[1] = QString(34, u'1');
        OperatorName = QStringLiteral("张三");
        IngredientDeductionMode = QStringLiteral("按配料表");
        DineInPrintMode = QStringLiteral("快速");
        BillPaperWidth = QStringLiteral("120");
    }
    void TearDown() override {
        Rights = {};
        OperatorName.clear();
        DM = nullptr;
        dm.ADOConnection1.Close();
    }
    bool ready() const { return DM == &dm; }

    void exec(const QString& sql, const QVariantHash& p = {}) { dm.ADOConnection1.Execute(sql, p); }
    QVariant scalar(const QString& sql, const QVariantHash& p = {}) { return dm.ADOConnection1.Scalar(sql, p); }
    // Reading through Currency gives one text form for an amount, such as "130", whatever numeric
    // type the engine returns.
    QString money(const QString& sql, const QVariantHash& p = {}) {
        return Currency::fromVariant(scalar(sql, p)).toString();
    }
    // A 消费主表 row from column/value pairs (money as numbers or Currency).
    void master(const QVariantHash& columns) { insert(QStringLiteral("消费主表"), columns); }
    void detail(const QVariantHash& columns) { insert(QStringLiteral("消费详细"), columns); }
    void insert(const QString& table, const QVariantHash& columns) {
        QStringList names, params;
        QVariantHash values;
        int i = 0;
        // The hash has no fixed order, so names, placeholders and values are built in one pass to
        // stay matched. Values are bound; table and column names go into the SQL text as they are.
        for (auto it = columns.begin(); it != columns.end(); ++it, ++i) {
            names << it.key();
            params << QStringLiteral(":p%1").arg(i);
            values.insert(QStringLiteral("p%1").arg(i), it.value());
        }
        exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(u','), params.join(u',')), values);
    }
    // A settled dine-in bill with one line of `item`.
    void settled(const QString& billNo, int running, const QString& time,
                 const QString& type = QStringLiteral("堂食结账"), const QString& item = QStringLiteral("宫保鸡丁")) {
        master({{"流水号", billNo},
                {"总流水号", running},
                {"类型", type},
                {"时间", time},
                {"结帐日期", time.left(10)},
                {"消费金额", 28},
                {"应收", 28},
                {"实收", 28},
                {"现金收取", 28}});
        // The line is also marked 退菜 and carries a commission of 5, so one call feeds the sales,
        // returned-items and commission queries alike.
        detail({{"流水号", billNo},
                {"总流水号", running},
                {"消费项目", item},
                {"单价", 28},
                {"消费数量", 1},
                {"金额", 28},
                {"技师", "小李"},
                {"提成", 5},
                {"退菜", "退菜"},
                {"消费日期", time}});
    }
    // A second workstation on the same database.
    std::unique_ptr<TADOConnection> secondConnection() {
        if (pg) return pg->connect("second");
        auto c = std::make_unique<TADOConnection>("second");
        c->OpenSqlite(dm.ADOConnection1.fileName());
        return c;
    }

    testing_support::TempProgramFolder folder;
    std::unique_ptr<testing_support::PgDatabase> pg;  // outlives the data module's connections
    testing_support::DialogRecorder dialogs;
    testing_support::ModalScripts scripts;
    testing_support::SpoolerCapture spooler;
    testing_support::ClockGuard clock{QDateTime(QDate(2026, 12, 17), QTime(20, 0))};
    // Declared last and so destroyed first, while the folder and the Postgres database still
    // exist.
    TDM dm;
};
