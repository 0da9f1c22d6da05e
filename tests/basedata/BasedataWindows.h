/*
 * Gives each parameterized test a new data module on the engine named by the parameter, plus the
 * base-data windows that work on it. SetUp points the global DM at the fixture's own module, opens
 * the database, then fills the windows' global pointers. Tests drive the windows through those
 * globals and check the stored rows with value and count. TearDown deletes the windows, clears the
 * globals and closes the connection, in that order.
 */
#pragma once
// The data module on a fresh database of either engine and the base-data windows of items,
// sold-out counts, staff, commissions, tastes and delivery staff, as the program creates them.
#include "Harness.h"
#include "Ucaipin_guqing.h"
#include "Udm.h"
#include "Ufuwuyuan_list.h"
#include "Ufuwuyuan_zhuangtai.h"
#include "Ukouwei_shezhi.h"
#include "Upeisongyuan_list.h"
#include "Uquanpin_guqing.h"
#include "Ushangpin_add.h"
#include "Uticheng_shezhi.h"

#include <gtest/gtest.h>

#include <memory>

class BasedataWindows : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        // On false nothing below is created. GoogleTest still calls TearDown after a skip or
        // failure here, where deleting the null window pointers does nothing.
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        ASSERT_EQ(dm.ADOConnection1.engine(), GetParam());
        Fshangpin_add = TForm::Create<TFshangpin_add>();
        Fcaipin_guqing = TForm::Create<TFcaipin_guqing>();
        Fquanpin_guqing = TForm::Create<TFquanpin_guqing>();
        Fticheng_shezhi = TForm::Create<TFticheng_shezhi>();
        fuwuyuan_list = TForm::Create<Tfuwuyuan_list>();
        Ffuwuyuan_zhuangtai = TForm::Create<TFfuwuyuan_zhuangtai>();
        fkouwei_shezhi = TForm::Create<Tfkouwei_shezhi>();
        peisongyuan_list = TForm::Create<Tpeisongyuan_list>();
        peisongyuan_add = TForm::Create<Tpeisongyuan_add>(peisongyuan_list);
    }
    void TearDown() override {
        delete peisongyuan_list;  // owns peisongyuan_add
        // The element type is spelled out because the pointers have different types and a plain
        // braced list could not deduce one.
        for (TForm* f : std::initializer_list<TForm*>{Fshangpin_add, Fcaipin_guqing, Fquanpin_guqing, Fticheng_shezhi,
                                                      fuwuyuan_list, Ffuwuyuan_zhuangtai, fkouwei_shezhi})
            delete f;
        // These globals outlive the fixture. One left dangling would be deleted again if the next
        // SetUp returned early.
        Fshangpin_add = nullptr;
        Fcaipin_guqing = nullptr;
        Fquanpin_guqing = nullptr;
        Fticheng_shezhi = nullptr;
        fuwuyuan_list = nullptr;
        Ffuwuyuan_zhuangtai = nullptr;
        fkouwei_shezhi = nullptr;
        peisongyuan_list = nullptr;
        peisongyuan_add = nullptr;
        DM = nullptr;
        dm.ADOConnection1.Close();  // before the PostgreSQL database is dropped
    }
    TADOConnection& db() { return dm.ADOConnection1; }
    // An empty variant turns into an empty string here and into 0 in count, so neither tells a
    // missing row from an empty or zero value.
    QString value(const QString& sql, const QVariantHash& params = {}) { return db().Scalar(sql, params).toString(); }
    int count(const QString& sql, const QVariantHash& params = {}) { return db().Scalar(sql, params).toInt(); }
    // Inserts the row directly, without the add window, so code and pinyin are exactly what the
    // caller passes. The price is always 10.
    void addItem(const QString& name, const QString& code, const QString& counted = QStringLiteral("否"),
                 const QString& stock = QStringLiteral("0"), const QString& pinyin = QString(),
                 const QString& category = QStringLiteral("热菜")) {
        db().Execute(
            QStringLiteral("insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 参与库存计算, 当前库存, "
                           "项目拼音) values (:n, :c, :k, 10, :f, :s, :p)"),
            {{"n", name}, {"c", code}, {"k", category}, {"f", counted}, {"s", stock}, {"p", pinyin}});
    }

    // Members are destroyed in reverse order: dm goes before pg, and folder goes last.
    testing_support::TempProgramFolder folder;
    std::unique_ptr<testing_support::PgDatabase> pg;
    TDM dm;
    testing_support::DialogRecorder dialogs;
    testing_support::ModalScripts scripts;
};
