#include "Harness.h"
#include "IniFile.h"
#include "Quorvex.h"
#include "TextScrambler.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

TEST(Quorvex, EditsTheFiveValuesAndStoresThePasswordScrambled) {
    testing_support::TempProgramFolder dir;
    testing_support::DialogRecorder dialogs;
    TQuorvex w(dir.file("kf.ini"));
    w.show();
    EXPECT_EQ(w.ComboBox1->currentText(), "单机版");  // nothing stored yet
    w.ComboBox1->setCurrentIndex(1);
    w.Edit1->setText("db.local:5433");
    w.Edit2->setText("pos");
    w.Edit3->setText("秘密pw");
    w.Edit4->setText("餐饮");
    w.Button1Click();
    EXPECT_EQ(dialogs.lastText(), "设置完毕");
    IniFile ini(dir.file("kf.ini"));
    EXPECT_EQ(ini.readString("运行模式", "值"), "网络版");
    EXPECT_EQ(ini.readString("密码", "值"), EncodeText("秘密pw"));
    EXPECT_NE(ini.readString("密码", "值"), "秘密pw");

    TQuorvex again(dir.file("kf.ini"));
    again.show();
    EXPECT_EQ(again.Edit3->text(), "秘密pw");
    EXPECT_EQ(again.Edit1->text(), "db.local:5433");
}
