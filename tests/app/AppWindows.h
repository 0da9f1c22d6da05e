#pragma once
// A program folder with fresh databases, the data module, the main window and the login
// window, as the program has them after its start; the windows are torn down afterwards.
// Runs on the embedded SQLite files and on the network edition's PostgreSQL server.
#include "Harness.h"
#include "IniFile.h"
#include "Program.h"
#include "TextScrambler.h"
#include "Udm.h"
#include "Ulogin.h"
#include "Umain.h"
#include "Uxiugai_mima.h"
#include "Uyonghu_shezhi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

// Makes `folder` the network edition's program folder on a fresh PostgreSQL database, kept in
// `pg`. Without a server `pg` stays empty and the test is skipped (or fails when
// TAVORA_PG_REQUIRED is set).
class AppWindows : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        ASSERT_EQ(dm.ADOConnection1.engine(), GetParam());
        Rights = {};
        OperatorName.clear();
        CallerIdMode.clear();
        mainForm = new Tmain;
        yonghu_shezhi = TForm::Create<Tyonghu_shezhi>();
        xiugai_mima = TForm::Create<Txiugai_mima>();
        loginForm = TForm::Create<Tlogin>();
    }
    void TearDown() override {
        delete loginForm;
        loginForm = nullptr;
        delete yonghu_shezhi;
        yonghu_shezhi = nullptr;
        delete xiugai_mima;
        xiugai_mima = nullptr;
        delete mainForm;
        mainForm = nullptr;
        DM = nullptr;
        Rights = {};
        dm.ADOConnection1.Close();  // before the PostgreSQL database is dropped
    }

    // Shows the login window (loading the settings), types and clicks 登陆. True when the main
    // window came up.
    bool logIn(const QString& user, const QString& password) {
        loginForm->show();
        loginForm->ComboBox1->setEditText(user);
        loginForm->Edit2->setText(password);
        loginForm->BitBtn1->click();
        return mainForm->isVisible();
    }

    TADOConnection& db() { return dm.ADOConnection1; }
    QString value(const QString& sql, const QVariantHash& params = {}) { return db().Scalar(sql, params).toString(); }
    void addOperator(const QString& user, const QString& password, const QStringList& rights) {
        QVariantHash p{{"用户", user}, {"密码", password}};
        for (int k = 0; k < 9; ++k)
            p.insert(QString("right%1").arg(k + 1), k < rights.size() ? rights[k] : QString(34, '1'));
        db().Execute(
            "insert into 登陆 (用户,密码,right1,right2,right3,right4,right5,right6,right7,right8,right9) values "
            "(:用户,:密码,:right1,:right2,:right3,:right4,:right5,:right6,:right7,:right8,:right9)",
            p);
    }

    testing_support::TempProgramFolder folder;
    std::unique_ptr<testing_support::PgDatabase> pg;
    testing_support::DialogRecorder dialogs;
    TDM dm;
};
