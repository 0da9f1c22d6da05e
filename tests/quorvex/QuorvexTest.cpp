/*
 * Drives the settings window as a user would and checks what reaches kf.ini. Each test points the
 * window at a file in a temporary folder, fills in the fields, presses the save button and reads
 * the file back through a separate IniFile. A recorder takes the dialogs, so a test can give the
 * answer to a question beforehand and look at the texts afterwards. The later steps of the second
 * test build on the file and fields left by the earlier ones, so their order matters.
 */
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
    // Index 0 is 单机版 and index 1 is 网络版.
    w.ComboBox1->setCurrentIndex(1);
    w.Edit1->setText("127.0.0.1:1");  // no server there: kept when the user says so
    w.Edit2->setText("pos");
    w.Edit3->setText("秘密pw");
    w.Edit4->setText("餐饮");
    w.Button1Click();
    EXPECT_EQ(dialogs.lastText(), "设置完毕");
    IniFile ini(dir.file("kf.ini"));
    EXPECT_EQ(ini.readString("运行模式", "值"), "网络版");
    EXPECT_EQ(ini.readString("密码", "值"), EncodeText("秘密pw"));
    EXPECT_NE(ini.readString("密码", "值"), "秘密pw");

    // A second window on the same file shows that loading undoes the scrambling.
    TQuorvex again(dir.file("kf.ini"));
    again.show();
    EXPECT_EQ(again.Edit3->text(), "秘密pw");
    EXPECT_EQ(again.Edit1->text(), "127.0.0.1:1");
}

// 保存 in the network edition tries the settings first: when they cannot connect it says why
// and asks; "否" keeps the file as it was, "是" saves. Settings that connect are saved at once.
TEST(Quorvex, SaveTriesTheConnectionAndAsksWhenItFails) {
    testing_support::TempProgramFolder dir;
    testing_support::DialogRecorder dialogs;
    dir.write("kf.ini", QByteArray());
    TQuorvex w(dir.file("kf.ini"));
    w.show();
    w.ComboBox1->setCurrentIndex(1);
    w.Edit1->setText("127.0.0.1:1");
    w.Edit2->setText("pos");
    w.Edit4->setText("tavora");
    dialogs.answer(false);
    w.Button1Click();
    // Exactly one entry: after "否" the message that the settings are stored must not follow the
    // question.
    ASSERT_EQ(dialogs.entries().size(), 1u);
    EXPECT_EQ(dialogs.entries().back().kind, Dialogs::Kind::Question);
    const QString asked = dialogs.lastText();
    EXPECT_TRUE(asked.startsWith("用这些设置无法连接数据库：\n无法连接到数据库服务器“127.0.0.1:1”"))
        << asked.toStdString();
    EXPECT_TRUE(asked.endsWith("仍然保存这些设置吗？")) << asked.toStdString();
    EXPECT_EQ(IniFile(dir.file("kf.ini")).readString("服务器", "值"), "default");

    // In the stand-alone edition nothing is tried.
    dialogs.clear();
    // The unreachable server is still in Edit1, so a connection attempt would bring up the
    // question again.
    w.ComboBox1->setCurrentIndex(0);
    w.Button1Click();
    EXPECT_EQ(dialogs.texts(), QStringList{"设置完毕"});

    auto pg = testing_support::PgDatabase::create();
    // Without a database the test ends here, with the checks above already made.
    if (!pg) return;
    w.ComboBox1->setCurrentIndex(1);
    w.Edit1->setText(pg->host() + ":" + QString::number(pg->port()));
    w.Edit2->setText(pg->user());
    // The server can be reached but has no database of this name, so the text must speak of a
    // refused login and not of a failed connection.
    w.Edit4->setText(pg->name() + "_没有");
    dialogs.clear();
    dialogs.answer(false);
    w.Button1Click();
    ASSERT_EQ(dialogs.entries().size(), 1u);
    EXPECT_TRUE(dialogs.lastText().contains("数据库服务器拒绝了登录")) << dialogs.lastText().toStdString();
    // 单机版 comes from the save before, so the refused settings have not replaced it.
    EXPECT_EQ(IniFile(dir.file("kf.ini")).readString("运行模式", "值"), "单机版");

    w.Edit4->setText(pg->name());
    dialogs.clear();
    w.Button1Click();
    EXPECT_EQ(dialogs.texts(), QStringList{"设置完毕"});
    const IniFile ini(dir.file("kf.ini"));
    EXPECT_EQ(ini.readString("运行模式", "值"), "网络版");
    EXPECT_EQ(ini.readString("数据库名", "值"), pg->name());
}
