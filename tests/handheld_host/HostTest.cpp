// The handheld host window over the real link: the library is registered in a temporary
// registration file and the host window creates the control by its class identifier; a
// simulated base station on a pseudo-terminal sends request frames and reads the answers. The
// answers come from a real database (SQLite and PostgreSQL).
#include "Harness.h"
#include "IniFile.h"
#include "KitchenTickets.h"
#include "LinkTestSupport.h"
#include "Openers.h"
#include "Rights.h"
#include "SpoolerCapture.h"
#include "Udiancai_ocx.h"
#include "Udiancaibao_shezhi.h"
#include "Udm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace linktest;
using testing_support::ClockGuard;
using testing_support::DialogRecorder;
using testing_support::SpoolerCapture;
using testing_support::TempProgramFolder;

namespace {

// The fixture builds a small restaurant in a fresh database, routes serial port 3 to the
// pseudo-terminal and opens the host on it. A test then plays a handheld: ask() sends a frame and
// waits for the answer, expected() builds the frame it should be, and SQL queries and the captured
// print jobs show what the request left behind. The program settings are globals that SetUp sets
// and some tests change midway, so a test relies on SetUp having run just before it. The suite
// runs against SQLite and against PostgreSQL.
constexpr int kPort = 3;
// The handheld number that requests carry by default. Tests that need a second or third handheld
// use 0x22 and upwards, because logins and uploads are kept by this number.
constexpr int kPalm = 0x21;

class Host : public ::testing::TestWithParam<DbEngine> {
protected:
    // Builds the world in dependency order: library, database, settings, rows, then the window. If
    // the engine cannot be prepared, it returns with host still null, which is why the tests begin
    // by checking host and end at once without it.
    void SetUp() override {
        ASSERT_EQ(lib.result, com::Ok) << lib.error.toStdString();
        ASSERT_TRUE(pty.ok());
        if (!prepareDataModuleEngine(dir, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        VenueName = QStringLiteral("海景大酒店");
        HandheldAdminPassword = QStringLiteral("47102935");
        HandheldPort = QString::number(kPort);
        HandheldTempDish = QStringLiteral("启用");
        KitchenTicketMode = QStringLiteral("多菜一单");
        KitchenPaperWidth = QStringLiteral("76");
        KitchenCopies = QStringLiteral("1");
        OneDishTicketLayout = QStringLiteral("默认");
        PrintBillAfterOrdering = QStringLiteral("不打印");
        IngredientDeductionMode = QStringLiteral("按配料表");
        ReservationSlotMode = QStringLiteral("老");
        DineInPrintMode = QStringLiteral("默认");
        BillPaperWidth = QStringLiteral("120");
        BillCopies = QStringLiteral("1");
        PrintOutputMode = QStringLiteral("直接打印");
        // w1 holds every right and a plain-text password, which lets the first test watch it being
        // replaced at login. w2 holds no rights, and its password is stored again through
        // StoreOperatorPassword below.
        exec(
            "insert into 登陆 (用户, 密码, 姓名, right2) values ('w1', 'plain', 'w1', :all), ('w2', 'pw2', 'w2', "
            ":none)",
            {{"all", OperatorRights::allAllowed()}, {"none", OperatorRights::newOperator()}});
        StoreOperatorPassword(dm.ADOConnection1, "w2", "pw2");
        exec("insert into 包房区域 (包房区域, 计时标准, 收取浴资) values ('大厅', '', 0)");
        // Handhelds name a table by 名称 ('1'), while the database links rows by 手牌号 ('A1'). Tables
        // 1, 2 and 5 are free, 3 is open as its own main tag with two guests, and 4 is 停用, so it
        // is neither free nor open.
        exec(
            "insert into 手牌表 (手牌号, 名称, 包房区域, 使用状态, 主牌, 人数) values "
            "('A1', '1', '大厅', '空闲', '', 0), ('A2', '2', '大厅', '空闲', '', 0), "
            "('A3', '3', '大厅', '占用', 'A3', 2), ('A4', '4', '大厅', '停用', '', 0), "
            "('A5', '5', '大厅', '空闲', '', 0)");
        // 热菜 and 主食 go to different printers so that tickets can be told apart. 主食 takes no part
        // in discounts, and 饮料 has no printer at all, so its lines yield no kitchen ticket.
        exec(
            "insert into 美容类别 (类别, 后厨打印机, 是否参与打折) values ('热菜', '厨房A', '是'), ('主食', '厨房B', "
            "'否'), "
            "('饮料', '', '是')");
        // The tests calculate with these figures: 宫保鸡丁 costs 15 with unit cost 5 and 10 in stock,
        // 米饭 costs 2 with only 3 in stock, and 茶 has a NULL price.
        exec(
            "insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 单位成本, 当前库存, 库存总额, 项目拼音) "
            "values "
            "('宫保鸡丁', '01', '热菜', 15, 5, 10, 50, 'GBJD'), ('米饭', '02', '主食', 2, 1, 3, 3, 'MF'), "
            "('茶', '03', '饮料', null, 0, 5, 0, 'C')");
        exec("insert into 口味 (口味编号, 口味) values (1, '微辣'), (2, '不要葱')");
        exec("insert into 退菜原因 (退菜编号, 退菜原因) values (1, '太咸')");
        // The override has to stand before Button1Click, which opens the port named in
        // HandheldPort. Without it the host would look for a real serial port 3.
        SerialPorts::setOverride(kPort, pty.slavePath());
        host = TForm::Create<TFdiancai_ocx>();
        Fdiancai_ocx = host;
        ASSERT_TRUE(host->tb_ocx1);
        host->Button1Click();
    }
    // The reload hook is cleared first because a test may have set it to a lambda that refers to
    // its own local list, which is gone by now. The host goes next, while its port mapping and DM
    // still exist.
    void TearDown() override {
        Open.reloadOrderingLines = nullptr;
        delete host;
        SerialPorts::setOverride(kPort, QString());
        DM = nullptr;
    }
    void exec(const QString& sql, const QVariantHash& p = {}) { dm.ADOConnection1.Execute(sql, p); }
    QVariant scalar(const QString& sql, const QVariantHash& p = {}) { return dm.ADOConnection1.Scalar(sql, p); }
    // Passing the value through Currency gives both engines the same text for the same amount, for
    // instance "30", however the driver returns the number.
    QString money(const QString& sql, const QVariantHash& p = {}) {
        return Currency::fromVariant(scalar(sql, p)).toString();
    }

    // One request frame from the base station; the answer frame (empty when none comes).
    Bytes ask(int control, int command, const QStringList& lines, int palm = kPalm, int waitMs = 3000) {
        std::vector<Bytes> ls;
        for (const QString& l : lines) ls.push_back(gbk(l));
        pty.write(request(palm, control, command, ls));
        // A request that gets no answer costs the whole waitMs, so tests that expect silence pass
        // a shorter wait than the default of 3 seconds.
        return pty.readFrame(waitMs);
    }
    // The text holds the answer's fields already joined by CR LF. Comparing in hex covers the
    // whole frame and keeps a mismatch readable, as the text is GBK and not UTF-8.
    static std::string expected(int control, int command, const QString& text, int palm = kPalm) {
        return toHex(answer(palm, control, command, gbk(text)));
    }
    // A successful login echoes the user name. The fifth field is the handheld's version, which
    // later decides the layout of the audit answers. The assertion leaves this helper only: after
    // a failed login the calling test runs on.
    void login(const QString& user = "w1", const QString& password = "plain", int palm = kPalm,
               const QString& version = "10") {
        ASSERT_EQ(toHex(ask(0xFF, 0x20, {user, password, "", "", version}, palm)), expected(0xFF, 0x20, user, palm));
    }
    // The condition is pasted into the SQL as it is, so callers pass a complete expression; the
    // default one counts all lines.
    int lines(const QString& where = "1 = 1") {
        return scalar("select count(*) from 店内消费记录 where " + where).toInt();
    }
    // The newest line is the one with the highest id, which holds as long as nothing else is
    // inserted between the request and this query.
    qint64 lastId() { return scalar("select max(id) from 店内消费记录").toLongLong(); }

    // Members are destroyed in reverse order. Hence dm goes before the pg database and the folder
    // it was prepared with, and the registered library outlasts them all.
    RegisteredLibrary lib;
    PtyPair pty;
    TempProgramFolder dir;
    std::unique_ptr<testing_support::PgDatabase> pg;
    TDM dm;
    DialogRecorder dialogs;
    // The kitchen names must equal the 后厨打印机 values inserted in SetUp, since the tests compare the
    // printer a job used with them.
    SpoolerCapture cap{{"厨房A", "厨房B", "收银台"}, "收银台"};
    // The time is fixed because bookings depend on it: 12:30 lies inside the 00:00-15:59 slot that
    // the booking test uses for this same day.
    ClockGuard clock{QDateTime(QDate(2024, 5, 1), QTime(12, 30, 0))};
    TFdiancai_ocx* host = nullptr;
};

TEST_P(Host, AHandheldLogsInOpensOrdersReturnsAndEndsTheOrder) {
    if (!host) return;
    // A wrong password, then the right one: the stored plain password becomes a hash.
    EXPECT_EQ(toHex(ask(0xFF, 0x20, {"w1", "bad", "", "", "10"})), expected(0xFF, 0xA0, "密码错误"));
    // An unknown user gets the same text as a wrong password, so the handheld cannot tell the two
    // cases apart.
    EXPECT_EQ(toHex(ask(0xFF, 0x20, {"nobody", "x", "", "", "10"})), expected(0xFF, 0xA0, "密码错误"));
    login();
    EXPECT_NE(scalar("select 密码 from 登陆 where 用户 = 'w1'").toString(), QStringLiteral("plain"));
    EXPECT_EQ(host->OperatorAt(kPalm), QStringLiteral("w1"));

    // Free tables: counted, then listed by index.
    EXPECT_EQ(toHex(ask(0xFF, 0x54, {""})), expected(0xFF, 0x54, "3"));
    EXPECT_EQ(toHex(ask(0xF1, 0x54, {"0"})), expected(0xF1, 0x54, "0\r\n1\r\nA1\r\n1\r\n"));

    // Open with an empty guest count: one guest.
    EXPECT_EQ(toHex(ask(0xFF, 0x60, {"1", "", "", ""})), expected(0xFF, 0x60, "1\r\n1\r\n1"));
    EXPECT_EQ(scalar("select 使用状态 from 手牌表 where 手牌号 = 'A1'").toString(), QStringLiteral("占用"));
    EXPECT_EQ(scalar("select 主牌 from 手牌表 where 手牌号 = 'A1'").toString(), QStringLiteral("A1"));
    EXPECT_EQ(scalar("select 人数 from 手牌表 where 手牌号 = 'A1'").toInt(), 1);

    // 2 portions at 15 with taste 1; the repeated frame (same sequence number) is written once.
    const QStringList order{"1", "01", "200", "", "1", "", "7"};
    const Bytes first = ask(0xFF, 0x67, order);
    const qint64 id = lastId();
    EXPECT_EQ(toHex(first), expected(0xFF, 0x67, "1\r\n01\r\n宫保鸡丁\r\n1500\r\n" + QString::number(id)));
    // The repeat has to bring back the very same bytes, including the id of the first line, so a
    // handheld that missed the first answer still learns the right id.
    EXPECT_EQ(toHex(ask(0xFF, 0x67, order)), toHex(first));
    EXPECT_EQ(lines(), 1);
    const QVariantHash line{{"id", id}};
    EXPECT_EQ(money("select 消费数量 from 店内消费记录 where id = :id", line), "2");
    EXPECT_EQ(money("select 金额 from 店内消费记录 where id = :id", line), "30");
    EXPECT_EQ(money("select 库存金额 from 店内消费记录 where id = :id", line), "10");
    EXPECT_EQ(scalar("select 口味 from 店内消费记录 where id = :id", line).toString(), QStringLiteral("微辣"));
    EXPECT_EQ(scalar("select 打印机 from 店内消费记录 where id = :id", line).toString(), QStringLiteral("厨房A"));
    EXPECT_EQ(scalar("select 新老 from 店内消费记录 where id = :id", line).toString(), QStringLiteral("新单"));

    // Return 1 of 2, then 2 (more than is left), then a line of another item code.
    const QString ids = QString::number(id);
    // The fields are table, item code, quantity, reason number and the id of the ordered line. A
    // return becomes a line of its own with negative figures, -1 and -15, while the original line
    // keeps its quantity and only its 可退数量 falls from 2 to 1.
    EXPECT_EQ(toHex(ask(0xFF, 0x68, {"1", "01", "100", "1", ids})), expected(0xFF, 0x68, "1\r\n0"));
    EXPECT_EQ(money("select 可退数量 from 店内消费记录 where id = :id", line), "1");
    const qint64 ret = lastId();
    EXPECT_EQ(money("select 消费数量 from 店内消费记录 where id = :id", {{"id", ret}}), "-1");
    EXPECT_EQ(money("select 金额 from 店内消费记录 where id = :id", {{"id", ret}}), "-15");
    EXPECT_EQ(scalar("select 退菜原因 from 店内消费记录 where id = :id", {{"id", ret}}).toString(),
              QStringLiteral("太咸"));
    EXPECT_EQ(toHex(ask(0xFF, 0x68, {"1", "01", "200", "1", ids})), expected(0xFF, 0xE8, "退单数量大于可退数量"));
    EXPECT_EQ(toHex(ask(0xFF, 0x68, {"1", "02", "100", "1", ids})), expected(0xFF, 0xE8, "退单数量大于可退数量"));
    // Still the order and its one accepted return: neither refusal left a line.
    EXPECT_EQ(lines(), 2);

    // The end: one ticket for the ordered line, one for the return (both 厨房A); then stock and
    // "老单". The repeated end prints nothing more.
    cap.clear();
    EXPECT_EQ(toHex(ask(0xFF, 0x6D, {"1", "9"})), expected(0xFF, 0x6D, "1\r\n"));
    // An ASSERT, because the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(cap.jobs().size(), 2u);
    EXPECT_EQ(cap.jobs()[0].used, QStringLiteral("厨房A"));
    EXPECT_EQ(lines("新老 = '老单'"), 2);
    // 10 in stock, less 2 ordered, plus 1 returned, gives 9. The check is made again after the
    // repeated end, which would otherwise book the same lines twice and leave 8.
    EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '宫保鸡丁'"), "9");
    EXPECT_EQ(toHex(ask(0xFF, 0x6D, {"1", "9"})), expected(0xFF, 0x6D, "1\r\n"));
    EXPECT_EQ(cap.jobs().size(), 2u);
    EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '宫保鸡丁'"), "9");
}

TEST_P(Host, RequestsWithoutALoginAreRefused) {
    if (!host) return;
    // A refusal carries the request's command plus 0x80: 0x60 becomes 0xE0, 0x67 becomes 0xE7 and
    // 0x6D becomes 0xED. The text then says why.
    EXPECT_EQ(toHex(ask(0xFF, 0x60, {"1", "", "", "2"})), expected(0xFF, 0xE0, "请重新登录"));
    EXPECT_EQ(toHex(ask(0xFF, 0x67, {"3", "01", "100", "", "", "", "1"})), expected(0xFF, 0xE7, "请重新登录"));
    EXPECT_EQ(toHex(ask(0xFF, 0x6D, {"3", "1"})), expected(0xFF, 0xED, "请重新登录"));
    login();
    // A logout ends the login of that handheld only.
    login("w2", "pw2", 0x22);
    // The result is not compared here; the effect of the logout shows in the next request. The
    // short wait limits the time lost if no answer comes.
    ask(0xFF, 0x21, {"w1"}, kPalm, 300);
    EXPECT_EQ(toHex(ask(0xFF, 0x67, {"3", "01", "100", "", "", "", "2"})), expected(0xFF, 0xE7, "请重新登录"));
    EXPECT_EQ(host->OperatorAt(0x22), QStringLiteral("w2"));
    // w2 has no return right.
    EXPECT_EQ(toHex(ask(0xFF, 0x68, {"3", "01", "100", "1", "1"}, 0x22)),
              expected(0xFF, 0xE8, "该操作员没有该权限", 0x22));
}

TEST_P(Host, OpeningATableByItsState) {
    if (!host) return;
    login();
    // Both bookings cover the same hours, but only the one for table 2 falls on the day of the
    // fixed clock. Table 5 is booked two days later and must open normally.
    exec(
        "insert into 预定信息 (手牌号, 预定日期, 时间段, 作废) values ('A2', :d, '午市时段：00:00-15:59', :f), "
        "('A5', :other, '午市时段：00:00-15:59', :f)",
        {{"d", QDateTime(QDate(2024, 5, 1), QTime(0, 0))},
         {"other", QDateTime(QDate(2024, 5, 3), QTime(0, 0))},
         {"f", false}});
    struct Case {
        const char* table;
        const char* guests;
        int command;
        const char* answer;  // nullptr: no answer
        const char* state;   // the tag's state after
    };
    // The cases share one database and run in this order. Table 1 can appear twice because a
    // refused guest count leaves it free.
    for (const Case& c : {Case{"3", "4", 0x60, "3\r\n3\r\n3", "占用"},  // occupied: unchanged
                          Case{"2", "2", 0xE0, "已经预定", "空闲"},     // booked for now
                          Case{"5", "3", 0x60, "5\r\n5\r\n5", "占用"},  // booked another day
                          Case{"1", "x", 0xE0, "数据错误！", "空闲"}, Case{"1", "0", 0xE0, "数据错误！", "空闲"},
                          Case{"4", "2", 0, nullptr, "停用"}, Case{"99", "2", 0, nullptr, nullptr}}) {
        SCOPED_TRACE(c.table);
        const Bytes got = ask(0xFF, 0x60, {c.table, "", "", c.guests}, kPalm, c.answer ? 3000 : 400);
        // When no answer is expected, the frame read must be empty, and its hex form is then the
        // empty string. Table 99 has no row at all, so its state is not queried either.
        EXPECT_EQ(toHex(got), c.answer ? expected(0xFF, c.command, c.answer) : std::string());
        if (c.state) {
            EXPECT_EQ(scalar("select 使用状态 from 手牌表 where 名称 = :n", {{"n", c.table}}).toString(),
                      QString::fromUtf8(c.state));
        }
    }
    // Opening a table that is already open is answered as a success, but the 4 guests sent are not
    // written: the 2 from SetUp remain.
    EXPECT_EQ(scalar("select 人数 from 手牌表 where 手牌号 = 'A3'").toInt(), 2);
    EXPECT_EQ(scalar("select 人数 from 手牌表 where 手牌号 = 'A5'").toInt(), 3);
}

TEST_P(Host, OrdersAreCheckedBeforeTheyAreWritten) {
    if (!host) return;
    login();
    QStringList reloaded;  // the ordering window is told about each written line's tag
    Open.reloadOrderingLines = [&](const QString& tag) { reloaded << tag; };
    // Every order takes a new sequence number; with a repeated one it could be taken for the same
    // frame sent again and be answered without a new line.
    int seq = 1;
    auto order = [&](const QString& table, const QString& code, const QString& qty) {
        return ask(0xFF, 0x67, {table, code, qty, "", "", "", QString::number(seq++)}, kPalm, 1000);
    };
    // Exactly the stock of 米饭 (3) is accepted; more is refused.
    EXPECT_EQ(toHex(order("3", "02", "400")), expected(0xFF, 0xE7, "点单数量大于估清数量"));
    // The order is sent in a statement of its own because the arguments of EXPECT_EQ have no fixed
    // order of evaluation: lastId() could otherwise run before the line exists.
    const Bytes ok = order("3", "02", "300");
    EXPECT_EQ(toHex(ok), expected(0xFF, 0x67, "3\r\n02\r\n米饭\r\n200\r\n" + QString::number(lastId())));
    EXPECT_EQ(scalar("select 参与打折 from 店内消费记录 where id = :id", {{"id", lastId()}}).toString(),
              QStringLiteral("否"));
    // A table without an open bill; bad quantities; an unknown code gets no answer.
    EXPECT_EQ(toHex(order("1", "01", "100")), expected(0xFF, 0xE7, "该餐台已经结帐，请重新选台!\r\n1\r\n0"));
    // Quantities are whole hundredths, so "1.5" is refused like text, zero and negative numbers;
    // one and a half portions would be sent as "150".
    for (const char* bad : {"abc", "0", "-100", "1.5"})
        EXPECT_EQ(toHex(order("3", "01", bad)), expected(0xFF, 0xE7, "数据错误！")) << bad;
    EXPECT_TRUE(order("3", "77", "100").empty());
    // A NULL price reads as 0.
    const Bytes tea = order("3", "03", "100");
    EXPECT_EQ(toHex(tea), expected(0xFF, 0x67, "3\r\n03\r\n茶\r\n0\r\n" + QString::number(lastId())));
    EXPECT_EQ(lines(), 2);
    // One call for each accepted order, with the tag A3 and not the table name 3. Refused orders
    // do not reach the hook.
    EXPECT_EQ(reloaded, QStringList({"A3", "A3"}));
}

TEST_P(Host, TemporaryDishes) {
    if (!host) return;
    login();
    // Refused when disabled; the frame log is still dumped, for the owner only, without the password.
    HandheldTempDish = QStringLiteral("禁用");
    EXPECT_EQ(toHex(ask(0xFF, 0x70, {"3", "", "特色菜", "100", "1800", "1", "1"})),
              expected(0xFF, 0xF0, "该功能被禁用"));
    QFile dump(dir.file("点菜宝返回数据.txt"));
    ASSERT_TRUE(dump.exists());
    EXPECT_EQ(dump.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    // The login at the top of this test sent "plain" in a frame, so the search would find it if
    // the dump held that frame unchanged.
    EXPECT_FALSE(dump.readAll().contains("plain"));
    HandheldTempDish = QStringLiteral("启用");
    // An empty code: the first category with a kitchen printer.
    const Bytes ok = ask(0xFF, 0x70, {"3", "", "特色菜", "150", "1800", "1", "2"});
    EXPECT_EQ(toHex(ok), expected(0xFF, 0x70, "3\r\n\r\n特色菜\r\n1800\r\n" + QString::number(lastId())));
    const QVariantHash id{{"id", lastId()}};
    EXPECT_EQ(scalar("select 打印机 from 店内消费记录 where id = :id", id).toString(), QStringLiteral("厨房A"));
    EXPECT_EQ(money("select 金额 from 店内消费记录 where id = :id", id), "27");
    EXPECT_EQ(money("select 库存金额 from 店内消费记录 where id = :id", id), "0");
    // A code of the 主食 category; an unknown code; a negative price.
    ask(0xFF, 0x70, {"3", "02", "加饭", "100", "100", "1", "3"});
    EXPECT_EQ(scalar("select 打印机 from 店内消费记录 where id = :id", {{"id", lastId()}}).toString(),
              QStringLiteral("厨房B"));
    EXPECT_EQ(toHex(ask(0xFF, 0x70, {"3", "88", "x", "100", "100", "1", "4"})), expected(0xFF, 0xF0, "该编号不存在"));
    EXPECT_EQ(toHex(ask(0xFF, 0x70, {"3", "", "x", "100", "-1", "1", "5"})), expected(0xFF, 0xF0, "数据错误！"));
    EXPECT_EQ(lines(), 2);
}

TEST_P(Host, UploadsOfTwoHandheldsKeepTheirOwnTables) {
    if (!host) return;
    // Opens table 1 directly in the database, as both handhelds need an open table and SetUp
    // provides just table 3.
    exec("update 手牌表 set 使用状态 = '占用', 主牌 = 'A1' where 手牌号 = 'A1'");
    login("w1", "plain", 0x21);
    login("w2", "pw2", 0x22);
    // The 0xFF frame names the table for the upload; the 0xF1 frames that follow carry items
    // without a table. Both uploads are started before any item is sent, so a start remembered
    // once for all handhelds would put the first item on table 3 instead of table 1.
    EXPECT_EQ(toHex(ask(0xFF, 0x32, {"0", "1"}, 0x21)), expected(0xFF, 0x32, "0", 0x21));
    EXPECT_EQ(toHex(ask(0xFF, 0x32, {"0", "3"}, 0x22)), expected(0xFF, 0x32, "0", 0x22));
    ask(0xF1, 0x32, {"1", "01", "100", "", ""}, 0x21);
    ask(0xF1, 0x32, {"1", "02", "100", "", "2"}, 0x22);
    EXPECT_EQ(scalar("select 手牌号 from 店内消费记录 where 项目编号 = '01'").toString(), QStringLiteral("A1"));
    EXPECT_EQ(scalar("select 手牌号 from 店内消费记录 where 项目编号 = '02'").toString(), QStringLiteral("A3"));
    EXPECT_EQ(scalar("select 口味 from 店内消费记录 where 项目编号 = '02'").toString(), QStringLiteral("不要葱"));
    // The table is settled meanwhile: the next item is refused.
    exec("update 手牌表 set 使用状态 = '空闲', 主牌 = '' where 手牌号 = 'A1'");
    const Bytes refused = ask(0xF1, 0x32, {"2", "01", "100", "", ""}, 0x21);
    // Byte 3 of a frame is the command, and 0xB2 is the refusal of 0x32. Only this byte is
    // compared, which leaves the wording of the text open.
    EXPECT_EQ(static_cast<uint8_t>(refused.at(3)), 0xB2);
    // No start at all on a third handheld.
    login("w1", "plain", 0x23);
    EXPECT_EQ(static_cast<uint8_t>(ask(0xF1, 0x32, {"1", "01", "100", "", ""}, 0x23).at(3)), 0xB2);
    EXPECT_EQ(lines(), 2);
}

TEST_P(Host, TableChange) {
    if (!host) return;
    login();
    exec("update 手牌表 set 押金 = 50 where 手牌号 = 'A3'");
    exec(
        "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 单价, 消费数量, 金额, 可退数量, 新老) values "
        "('A3', 'A3', '宫保鸡丁', 15, 1, 15, 1, '老单')");
    // The fields are source table, target table and sequence number. The answer ends with the bill
    // total in hundredths, here the one line of 15. Lines, deposit and open state all move to
    // table 2, and table 3 is free again.
    EXPECT_EQ(toHex(ask(0xFF, 0x62, {"3", "2", "1"})), expected(0xFF, 0x62, "2\r\n\r\n\r\n1500"));
    EXPECT_EQ(scalar("select 使用状态 from 手牌表 where 手牌号 = 'A3'").toString(), QStringLiteral("空闲"));
    EXPECT_EQ(scalar("select 主牌 from 手牌表 where 手牌号 = 'A2'").toString(), QStringLiteral("A2"));
    EXPECT_EQ(money("select 押金 from 手牌表 where 手牌号 = 'A2'"), "50");
    EXPECT_EQ(money("select 押金 from 手牌表 where 手牌号 = 'A3'"), "0");
    EXPECT_EQ(scalar("select 手牌号 from 店内消费记录 where 主牌 = 'A2'").toString(), QStringLiteral("A2"));
    // Refusals: a free source, an occupied target, an unknown target, the same table.
    exec("update 手牌表 set 使用状态 = '占用', 主牌 = 'A1' where 手牌号 = 'A1'");
    int seq = 2;
    // At this point tables 1 and 2 are open while 3 and 5 are free, so each pair breaks exactly
    // one condition.
    for (const QStringList& req :
         {QStringList{"5", "3"}, QStringList{"2", "1"}, QStringList{"2", "99"}, QStringList{"2", "2"}}) {
        SCOPED_TRACE(req.join(u'>').toStdString());
        EXPECT_EQ(toHex(ask(0xFF, 0x62, {req[0], req[1], QString::number(seq++)})), expected(0xFF, 0xE2, "更换失败"));
    }
    EXPECT_EQ(scalar("select 主牌 from 手牌表 where 手牌号 = 'A1'").toString(), QStringLiteral("A1"));

    // A group: A1 is the main tag of A5. Moving the member keeps the main tag; moving the main
    // tag re-points the group. A failure half-way is rolled back whole and refused.
    exec("update 手牌表 set 使用状态 = '占用', 主牌 = 'A1' where 手牌号 = 'A5'");
    exec(
        "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 单价, 消费数量, 金额, 可退数量, 新老) values "
        "('A1', 'A1', '宫保鸡丁', 15, 1, 15, 1, '老单')");
    // Table 5 has no lines of its own. The 1500 is the line on A1, so the total answered is that
    // of the whole group and not of the moved table.
    EXPECT_EQ(toHex(ask(0xFF, 0x62, {"5", "3", QString::number(seq++)})), expected(0xFF, 0x62, "3\r\n\r\n\r\n1500"));
    EXPECT_EQ(scalar("select 主牌 from 手牌表 where 手牌号 = 'A3'").toString(), QStringLiteral("A1"));
    // The trigger blocks updates of the order lines but not of 手牌表. Tag rows changed before the
    // failure would therefore stay changed without a rollback, and the two queries after the
    // refusal look for exactly that.
    createFailingTrigger(dm.ADOConnection1, "no_moves", "before update", "店内消费记录", "", "blocked");
    EXPECT_EQ(toHex(ask(0xFF, 0x62, {"1", "5", QString::number(seq++)})), expected(0xFF, 0xE2, "更换失败"));
    EXPECT_EQ(scalar("select 使用状态 from 手牌表 where 手牌号 = 'A5'").toString(), QStringLiteral("空闲"));
    EXPECT_EQ(scalar("select 主牌 from 手牌表 where 手牌号 = 'A3'").toString(), QStringLiteral("A1"));
    dropFailingTrigger(dm.ADOConnection1, "no_moves", "店内消费记录");
    EXPECT_EQ(toHex(ask(0xFF, 0x62, {"1", "5", QString::number(seq++)})), expected(0xFF, 0x62, "5\r\n\r\n\r\n1500"));
    // The group now follows its new main tag: table 3, which pointed to A1, has to point to A5, or
    // it would be left with a main tag that is no longer open.
    EXPECT_EQ(scalar("select 主牌 from 手牌表 where 手牌号 = 'A3'").toString(), QStringLiteral("A5"));
    EXPECT_EQ(scalar("select 主牌 from 店内消费记录 where 手牌号 = 'A5'").toString(), QStringLiteral("A5"));
}

TEST_P(Host, ListDownloadsAndAuditByVersion) {
    if (!host) return;
    // An entry before any count: empty fields.
    EXPECT_EQ(toHex(ask(0xF1, 0x44, {"0"})), expected(0xF1, 0x44, "0\r\n\r\n\r\n\r\n\r\n"));
    // Items by code, without the room fee.
    EXPECT_EQ(toHex(ask(0xFF, 0x44, {""})), expected(0xFF, 0x44, "3"));
    EXPECT_EQ(toHex(ask(0xF1, 0x44, {"1"})), expected(0xF1, 0x44, "1\r\n02\r\n米饭\r\n200\r\n\r\n"));
    EXPECT_EQ(toHex(ask(0xFF, 0x46, {""})), expected(0xFF, 0x46, "2"));
    EXPECT_EQ(toHex(ask(0xF1, 0x46, {"1"})), expected(0xF1, 0x46, "1\r\n2\r\n不要葱\r\n"));
    EXPECT_EQ(toHex(ask(0xFF, 0x49, {""})), expected(0xFF, 0x49, "1"));
    EXPECT_EQ(toHex(ask(0xF1, 0x49, {"0"})), expected(0xF1, 0x49, "0\r\n1\r\n太咸\r\n"));
    // The configuration: the venue name within 20 bytes and the management password.
    VenueName = QStringLiteral("海景大酒店和美食城有限公司");
    // In GBK each of these characters takes 2 bytes, so the 13 characters make 26 bytes and the
    // first 10 are kept. The cut falls between characters.
    EXPECT_EQ(toHex(ask(0xFF, 0x19, {})), expected(0xFF, 0x19, "海景大酒店和美食城有\r\n47102935\r\n0\r\n2"));

    // The price 2.005 has more decimals than an answer can carry: it is sent as 200, and the total
    // 30 + 2.005 as 3200.
    exec(
        "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 项目编号, 单价, 消费数量, 金额, 可退数量, 新老) values "
        "('A3', 'A3', '宫保鸡丁', '01', 15, 2, 30, 2, '老单'), ('A3', 'A3', '米饭', '02', 2.005, 1, 2.005, 1, '老单')");
    const qint64 first = scalar("select min(id) from 店内消费记录").toLongLong();
    const QString id = QString::number(first);
    // Version 10: three lines; a long entry goes in three parts.
    login("w1", "plain", 0x21, "10");
    EXPECT_EQ(toHex(ask(0xFF, 0x59, {"3"})), expected(0xFF, 0x59, "3\r\n3200\r\n2"));
    EXPECT_EQ(toHex(ask(0xF1, 0x59, {"3", "0"})),
              expected(0xF1, 0x59, "0\r\n01\r\n1500\r\n\r\n200\r\n\r\n\r\n" + id + "\r\n\r\n宫保鸡丁\r\n0"));
    // A long name is cut to 20 bytes; with a long price and id the entry takes 61 bytes and more.
    exec("update 店内消费记录 set 消费项目 = '特别长的名字的一道招牌菜', 单价 = 123456.78, id = 1234567 where id = :id",
         {{"id", first}});
    ask(0xFF, 0x59, {"3"});
    // (now the last line by id)
    pty.write(request(kPalm, 0xF1, 0x59, {gbk(QStringLiteral("3")), gbk(QStringLiteral("1"))}));
    // Each part repeats the index and fills only some fields: code and price, then the quantity,
    // then id and name. The last field is 1 while more parts follow and 0 on the final one.
    EXPECT_EQ(toHex(pty.readFrame()), expected(0xF1, 0x59, "1\r\n01\r\n12345678\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n1"));
    EXPECT_EQ(toHex(pty.readFrame()), expected(0xF1, 0x59, "1\r\n\r\n\r\n\r\n200\r\n\r\n\r\n\r\n\r\n\r\n1"));
    EXPECT_EQ(toHex(pty.readFrame()),
              expected(0xF1, 0x59, "1\r\n\r\n\r\n\r\n\r\n\r\n\r\n1234567\r\n\r\n特别长的名字的一道招\r\n0"));
    // Gives the row its old id back, so that 米饭, with id first + 1, is again the second line in
    // the checks below.
    exec("update 店内消费记录 set 消费项目 = '宫保鸡丁', 单价 = 15, id = :id where id = 1234567", {{"id", first}});
    // Version 20 and 21: the real total and count, and their own entry layouts.
    login("w1", "plain", 0x24, "20");
    EXPECT_EQ(toHex(ask(0xFF, 0x59, {"3"}, 0x24)), expected(0xFF, 0x59, "3\r\n3200\r\n2", 0x24));
    EXPECT_EQ(toHex(ask(0xF1, 0x59, {"3", "1"}, 0x24)),
              expected(0xF1, 0x59, "1\r\n02\r\n米饭\r\n200\r\n100\r\n\r\n" + QString::number(first + 1), 0x24));
    login("w1", "plain", 0x25, "21");
    // Version 21 leaves the table out of the count answer and the name out of the entry. Its entry
    // request holds the index alone, so the host must remember the table from the count request.
    EXPECT_EQ(toHex(ask(0xFF, 0x59, {"3"}, 0x25)), expected(0xFF, 0x59, "3200\r\n2", 0x25));
    EXPECT_EQ(toHex(ask(0xF1, 0x59, {"1"}, 0x25)),
              expected(0xF1, 0x59, "1\r\n02\r\n200\r\n100\r\n\r\n0\r\n" + QString::number(first + 1), 0x25));
}

TEST_P(Host, HurryHoldAndTaste) {
    if (!host) return;
    login();
    // The two lines differ in 可退数量: 1 is left on the first and 0 on the second. Neither row names
    // a printer, yet the ticket later goes to 厨房A, the printer of the dish's category.
    exec(
        "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 项目编号, 单价, 消费数量, 金额, 可退数量, 新老) values "
        "('A3', 'A3', '宫保鸡丁', '01', 15, 1, 15, 1, '老单'), ('A3', 'A3', '米饭', '02', 2, 1, 2, 0, '老单')");
    const QString sent = QString::number(scalar("select min(id) from 店内消费记录").toLongLong());
    const QString returned = QString::number(scalar("select max(id) from 店内消费记录").toLongLong());
    // The text speaks of less than zero, but a line with exactly 0 left is refused as well.
    EXPECT_EQ(toHex(ask(0xFF, 0x69, {"3", "", "", returned})), expected(0xFF, 0xE9, "可退数量小于零，不能催菜"));
    EXPECT_TRUE(cap.jobs().empty());
    EXPECT_EQ(toHex(ask(0xFF, 0x69, {"3", "", "", sent})), expected(0xFF, 0x69, "3\r\n"));
    ASSERT_EQ(cap.jobs().size(), 1u);
    EXPECT_EQ(cap.last().used, QStringLiteral("厨房A"));
    EXPECT_EQ(cap.last().report.data.values.value("类型").toString(), QStringLiteral("催菜"));
    EXPECT_TRUE(cap.last().title.startsWith(QStringLiteral("催菜餐台:A3")));
    // 0x6F takes the same fields as 0x69 and prints the same kind of ticket; the 类型 value tells
    // the kitchen which of the two was asked for.
    EXPECT_EQ(toHex(ask(0xFF, 0x6F, {"3", "", "", sent})), expected(0xFF, 0x6F, "3\r\n"));
    EXPECT_EQ(cap.last().report.data.values.value("类型").toString(), QStringLiteral("叫起"));
    // A width without a layout: answered, nothing printed.
    KitchenPaperWidth = QStringLiteral("80");
    EXPECT_EQ(toHex(ask(0xFF, 0x69, {"3", "", "", sent})), expected(0xFF, 0x69, "3\r\n"));
    // Still the two jobs from before, 催菜 and 叫起. The handheld gets its normal answer even though
    // no ticket came out.
    EXPECT_EQ(cap.jobs().size(), 2u);
    // Taste: a known line, an unknown line.
    EXPECT_EQ(toHex(ask(0xFF, 0x6C, {"3", "", "1", sent})), expected(0xFF, 0x6C, "操作成功"));
    EXPECT_EQ(scalar("select 口味 from 店内消费记录 where id = :id", {{"id", sent}}).toString(),
              QStringLiteral("微辣"));
    EXPECT_EQ(static_cast<uint8_t>(ask(0xFF, 0x6C, {"3", "", "1", "999999"}).at(3)), 0xEC);
}

TEST_P(Host, EndOfOrderPrintsExactlyTheLinesItRead) {
    if (!host) return;
    login();
    // One ticket per printer; no new-items bill in this mode, whatever the bill setting.
    PrintBillAfterOrdering = QStringLiteral("打印");
    ask(0xFF, 0x67, {"3", "01", "100", "", "", "", "11"});
    ask(0xFF, 0x67, {"3", "02", "100", "", "", "", "12"});
    EXPECT_EQ(toHex(ask(0xFF, 0x6D, {"3", "13"})), expected(0xFF, 0x6D, "3\r\n"));
    ASSERT_EQ(cap.jobs().size(), 2u);
    EXPECT_EQ(cap.jobs()[0].used, QStringLiteral("厨房A"));
    EXPECT_EQ(cap.jobs()[1].used, QStringLiteral("厨房B"));
    EXPECT_EQ(lines("新老 = '新单'"), 0);
    KitchenTicketMode = QStringLiteral("一菜一单");
    PrintBillAfterOrdering = QStringLiteral("打印");
    ask(0xFF, 0x67, {"3", "01", "100", "", "", "", "1"});
    ask(0xFF, 0x67, {"3", "02", "100", "", "", "", "2"});
    ask(0xFF, 0x67, {"3", "03", "100", "", "", "", "3"});  // 饮料: no kitchen printer
    cap.clear();
    // A line another workstation adds while the tickets print stays new.
    bool added = false;
    // The hook runs while the host is in the middle of ending the order. The flag limits it to one
    // extra line, although several jobs are printed.
    cap.onPrint = [&] {
        if (added) return;
        added = true;
        exec(
            "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 单价, 消费数量, 金额, 可退数量, 新老) values "
            "('A3', 'A3', '宫保鸡丁', 15, 1, 15, 1, '新单')");
    };
    EXPECT_EQ(toHex(ask(0xFF, 0x6D, {"3", "1"})), expected(0xFF, 0x6D, "3\r\n"));
    // One ticket per line with a printer, and the new-items bill of the three lines.
    ASSERT_EQ(cap.jobs().size(), 3u);
    EXPECT_EQ(cap.jobs()[0].used, QStringLiteral("厨房A"));
    EXPECT_EQ(cap.jobs()[1].used, QStringLiteral("厨房B"));
    // The one line still marked 新单 is the one the hook added. Marking every new line of the table
    // as 老单 would have swallowed it without a ticket.
    EXPECT_EQ(lines("新老 = '新单'"), 1);
    // 3 in stock less one portion in each of the two orders leaves 1.
    EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '米饭'"), "1");
}

TEST_P(Host, SettingsWindow) {
    if (!host) return;
    TFdiancaibao_shezhi settings;
    // The starting values differ from those entered below, so the saved file can only show them if
    // the button really wrote them.
    HandheldPort = "1";
    HandheldTempDish = "禁用";
    HandheldAutoStart = "是";
    settings.FormShow();
    EXPECT_TRUE(settings.CheckBox1->isChecked());
    EXPECT_EQ(settings.Edit1->echoMode(), QLineEdit::Password);
    settings.ComboBox1->setEditText("15");
    settings.CheckBox1->setChecked(false);
    // CheckBox2 works in reverse: unchecked, it saves 启用 for the temporary dishes, whereas
    // CheckBox1 unchecked saves 否.
    settings.CheckBox2->setChecked(false);
    settings.Edit1->setText("1234");
    settings.Button1Click();
    EXPECT_TRUE(dialogs.saw("设置完毕"));
    const IniFile ini(SettingsFile());
    // The section tells the settings apart; the key is 端口 in all four, even where the value is not
    // a port.
    EXPECT_EQ(ini.readString("点菜宝", "端口"), QStringLiteral("15"));
    EXPECT_EQ(ini.readString("点菜宝临时菜", "端口"), QStringLiteral("启用"));
    EXPECT_EQ(ini.readString("点菜宝自动运行", "端口"), QStringLiteral("否"));
    EXPECT_EQ(ini.readString("点菜宝管理密码", "端口"), QStringLiteral("1234"));
    // Reads the file without IniFile, because a reader and writer sharing the same wrong encoding
    // would still agree with each other.
    QFile raw(SettingsFile());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.contains(Gbk::encode(QStringLiteral("[点菜宝临时菜]"))));
    EXPECT_TRUE(bytes.contains(Gbk::encode(QStringLiteral("启用"))));
    EXPECT_EQ(HandheldAdminPassword, QStringLiteral("1234"));
    // A password the handhelds cannot hold is not saved.
    settings.Edit1->setText("123456789");
    settings.Button1Click();
    EXPECT_EQ(HandheldAdminPassword, QStringLiteral("1234"));
    // An empty port fails to open, and a port that is not there too.
    host->Button2Click();
    HandheldPort = "";
    EXPECT_THROW(host->Button1Click(), std::runtime_error);
    HandheldPort = "9";
    EXPECT_THROW(host->Button1Click(), std::runtime_error);
}

TEST_P(Host, AnEmulatorOrdersOverTheTcpLink) {
    if (!host) return;
    AnswerPort answers;
    ASSERT_TRUE(answers.server.isListening());
    const quint16 local = freePort();
    // Both ports are set before the link is switched on, so that it starts with the test's own
    // ports.
    host->tb_ocx1->put_LocalPort(local);
    host->tb_ocx1->put_RemotePort(answers.server.serverPort());
    host->tb_ocx1->put_EmluatorActive(1);
    // One request per connection; the answer comes back on the answer port, ended by CR LF.
    auto emulate = [&](int control, int command, const QStringList& lines) -> std::string {
        std::vector<Bytes> ls;
        for (const QString& l : lines) ls.push_back(gbk(l));
        // Counted before the request goes out, so that even a quick answer is seen as growth. If
        // none arrives, the lambda returns an empty string, which fails the comparison at the
        // call.
        const size_t before = answers.received.size();
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, local);
        EXPECT_TRUE(s.waitForConnected(2000));
        const Bytes line = request(kPalm, control, command, ls) + "\r\n";
        s.write(line.data(), static_cast<qint64>(line.size()));
        s.flush();
        if (!waitFor([&] { return answers.received.size() > before; })) return {};
        return toHex(answers.received.back());
    };
    auto reply = [](int control, int command, const QString& text) {
        return toHex(answer(kPalm, control, command, gbk(text)) + "\r\n");
    };
    EXPECT_EQ(emulate(0xFF, 0x20, {"w1", "plain", "", "", "10"}), reply(0xFF, 0x20, "w1"));
    EXPECT_EQ(emulate(0xFF, 0x54, {""}), reply(0xFF, 0x54, "3"));
    EXPECT_EQ(emulate(0xFF, 0x60, {"2", "", "", "3"}), reply(0xFF, 0x60, "2\r\n2\r\n2"));
    const std::string ordered = emulate(0xFF, 0x67, {"2", "01", "300", "", "", "", "1"});
    const QString id = QString::number(lastId());
    EXPECT_EQ(ordered, reply(0xFF, 0x67, "2\r\n01\r\n宫保鸡丁\r\n1500\r\n" + id));
    EXPECT_EQ(emulate(0xFF, 0x67, {"2", "01", "300", "", "", "", "1"}), ordered);  // written once
    EXPECT_EQ(emulate(0xFF, 0x68, {"2", "01", "100", "1", id}), reply(0xFF, 0x68, "2\r\n0"));
    EXPECT_EQ(emulate(0xFF, 0x6D, {"2", "2"}), reply(0xFF, 0x6D, "2\r\n"));
    EXPECT_EQ(lines("手牌号 = 'A2'"), 2);
    EXPECT_EQ(cap.jobs().size(), 2u);  // the order and the return, apart
    // 10 less 3 ordered plus 1 returned gives 8; the repeated order frame has not been deducted a
    // second time.
    EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '宫保鸡丁'"), "8");
    // The link is switched off while the answer port still exists: answers is a local of this
    // test, but the host lives on until TearDown.
    host->tb_ocx1->put_EmluatorActive(0);
}

// The name generator puts the engine's name into the test name instead of a bare index, so a
// failure shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Engines, Host, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
