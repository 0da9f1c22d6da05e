// Settling when the environment fails: the server connection ended inside a settle, and a bill
// that could not be read (locked by another program) when the checkout window opened.
#include "SettleFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using Faults = SettleFixture;

TEST_P(Faults, AConnectionEndedInsideASettleRefusesItWithOurTextAndTheNextSettleWorks) {
    if (GetParam() != DbEngine::Postgres) GTEST_SKIP() << "a server connection";
    // The settle's own connection is ended while it writes the lines.
    exec(
        "create function end_own_connection() returns trigger language plpgsql as "
        "$$ begin perform pg_terminate_backend(pg_backend_pid()); perform pg_sleep(5); return new; end $$");
    exec(
        "create trigger end_own_connection before insert on 消费详细 for each row execute function "
        "end_own_connection()");
    auto w = openCheckout("A1");
    w->Button1Click();
    EXPECT_EQ(dialogs.lastText(), "结帐信息错误：" + DbErrorKindText(DbErrorKind::ConnectionLost));
    // The server's own text, in whatever language it speaks, goes to the error log beside ours.
    EXPECT_TRUE(logged.join('|').contains(DbErrorKindText(DbErrorKind::ConnectionLost) + "（"))
        << logged.join('|').toStdString();
    EXPECT_EQ(w->ModalResult, mrNone);
    EXPECT_TRUE(printed.empty());

    exec("drop trigger end_own_connection on 消费详细");  // on the connection opened again
    EXPECT_TRUE(untouched());
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("结帐完毕！！")) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(count("消费主表"), 1);
    EXPECT_EQ(count("消费详细"), 2);
    EXPECT_EQ(tag("A1", "使用状态"), "空闲");
    EXPECT_EQ(dm.ADOConnection1.Reconnects(), 1);
}

TEST_P(Faults, ABillThatCouldNotBeReadIsNotReportedAsChangedMeanwhile) {
    if (GetParam() != DbEngine::Sqlite) GTEST_SKIP() << "a file locked by another program";
    TADOConnection::setSqliteBusyTimeout(100);
    dm.ADOConnection1.OpenSqlite(dm.ADOConnection1.fileName());
    TADOConnection::setSqliteBusyTimeout(10000);
    auto other = secondConnection();
    other->Execute("begin exclusive");
    auto w = openCheckout("A1");
    QCoreApplication::processEvents();
    // Told once, and the window does not open on a bill it could not read.
    ASSERT_EQ(dialogs.entries().size(), 1u);
    EXPECT_TRUE(dialogs.lastText().startsWith(DbErrorKindText(DbErrorKind::Busy))) << dialogs.lastText().toStdString();
    EXPECT_FALSE(w->isVisible());
    other->Execute("rollback");  // the bill is as it was all along

    w->Button1Click();  // and were it reached, it would not settle what it did not read
    EXPECT_EQ(dialogs.lastText(), "结帐窗口打开时没有读出该帐单，不能结帐，请关闭结帐窗口后重新打开！！");
    EXPECT_FALSE(dialogs.saw("该帐单在结帐窗口打开后已被结帐或更改，请重新打开结帐窗口！！"));
    EXPECT_TRUE(untouched());

    auto again = openCheckout("A1");
    again->Button1Click();
    EXPECT_TRUE(dialogs.saw("结帐完毕！！")) << dialogs.texts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, Faults, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
