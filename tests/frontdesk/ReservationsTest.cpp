// Reservations: booking a tag for a date and slot, the preselected slot, and the list with its
// date range and cancellation.
#include "Harness.h"
#include "Openers.h"
#include "Udm.h"
#include "Uyuding.h"
#include "Uyuding_xinxi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Books tables through the yuding window and lists or cancels the bookings through Fyuding_xinxi,
// then checks the rows left in the database. SetUp creates both windows on a fresh data module
// holding two free tags, with the clock fixed at 19:00 and the slot mode set to "老". Tests read
// the outcome from the last dialog text and from row counts. A second connection plays another
// workstation where a competing row is needed.
class Reservation : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        // This is a global that one test switches to "新", so it is set again for each test.
        ReservationSlotMode = "老";
        db().Execute(
            "insert into 手牌表 (手牌号, 包房区域, 使用状态, 主牌) values ('C', '大厅', '空闲', ''), ('A', '包厢', "
            "'空闲', '')");
        yuding = TForm::Create<Tyuding>();
        Fyuding_xinxi = TForm::Create<TFyuding_xinxi>();
    }
    void TearDown() override {
        delete yuding;
        yuding = nullptr;
        delete Fyuding_xinxi;
        Fyuding_xinxi = nullptr;
        // A test may leave a lambda here, and it must not reach the next test.
        Open.pickCustomer = nullptr;
        DM = nullptr;
    }
    TADOConnection& db() { return dm.ADOConnection1; }
    int count(const QString& table) { return db().Scalar("select count(*) from " + table).toInt(); }
    // Gives an independent connection to the same data: a further one to the PostgreSQL database,
    // or the same SQLite file opened again. The caller owns it.
    std::unique_ptr<TADOConnection> second() {
        if (pg) return pg->connect("second");
        auto c = std::make_unique<TADOConnection>("second");
        c->OpenSqlite(db().fileName());
        return c;
    }
    // ShowFor comes first because it resets the fields. The dialogs are cleared just before the
    // click, so lastText() can only come from this booking. The slot is the index in ComboBox1.
    void book(const QString& tag, int slot, const QString& guests = "2") {
        yuding->ShowFor(tag);
        yuding->ComboBox1->setCurrentIndex(slot);
        yuding->Edit1->setText(guests);
        dialogs.clear();
        yuding->Button1Click();
    }

    TempProgramFolder folder;
    std::unique_ptr<PgDatabase> pg;  // outlives the data module's connections
    DialogRecorder dialogs;
    ModalScripts scripts;
    ClockGuard clock{QDateTime(QDate(2026, 12, 17), QTime(19, 0))};
    TDM dm;
};

const char* const kBooked = "预定成功，如果要查看预定状态，请修改查询预定日期才能查询到，默认显示为当日的餐台信息！！";
const char* const kTaken = "该餐台在此时间段已经被预定！！";

TEST_P(Reservation, BookingWritesOneReservationPerTagDateAndSlot) {
    yuding->ShowFor("C");
    EXPECT_EQ(yuding->Label2->text(), "C");
    EXPECT_EQ(yuding->Label4->text(), "大厅");
    EXPECT_EQ(yuding->Label14->text(), "空");
    EXPECT_EQ(yuding->Edit1->text(), "1");
    // Follows from the fixed clock: 19:00 lies within 16:00-23:59.
    EXPECT_EQ(yuding->ComboBox1->currentText(), "晚市时段：16:00-23:59");
    yuding->Edit2->setText("王先生");
    yuding->Edit3->setText("13800000000");
    yuding->Memo1->setPlainText("靠窗");
    yuding->dp2->setTime(QTime(19, 30));
    yuding->dp3->setDate(QDate(2026, 12, 17));
    yuding->dp4->setTime(QTime(21, 0));
    yuding->Button1Click();
    EXPECT_EQ(dialogs.lastText(), kBooked);
    EXPECT_FALSE(yuding->isVisible());

    TADOQuery q(&db());
    q.setSQL("select * from 预定信息");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("手牌号").AsString(), "C");
    // The day is stored with midnight as its time, so two bookings for one day compare equal. The
    // arrival below joins that day with the 19:30 set in dp2.
    EXPECT_EQ(q.FieldByName("预定日期").AsString(), "2026-12-17 00:00:00");
    EXPECT_EQ(q.FieldByName("预抵时间").AsString(), "2026-12-17 19:30:00");
    EXPECT_EQ(q.FieldByName("保留时间").AsString(), "2026-12-17 21:00:00");
    EXPECT_EQ(q.FieldByName("时间段").AsString(), "晚市时段：16:00-23:59");
    EXPECT_EQ(q.FieldByName("宾客姓名").AsString(), "王先生");
    // Edit1 was never touched, so this is the default of one guest.
    EXPECT_EQ(q.FieldByName("人数").AsString(), "1");
    EXPECT_EQ(q.FieldByName("备注").AsString(), "靠窗");
    // No customer was chosen: the guest becomes one.
    EXPECT_EQ(db().Scalar("select 联系电话 from 会员卡表 where 姓名 = '王先生'").toString(), "13800000000");

    // Only the guest count differs from the first booking, and that is no part of the key, so the
    // booking is refused.
    book("C", 1);  // the same tag, date and slot again
    EXPECT_EQ(dialogs.lastText(), kTaken);
    EXPECT_EQ(count("预定信息"), 1);
    EXPECT_EQ(count("会员卡表"), 1);  // nothing written before the refusal

    // The other slot, for a customer chosen from the list: no new customer row.
    Open.pickCustomer = [](const QString& mode, const std::function<void(const PickedCustomer&)>& picked) {
        EXPECT_EQ(mode, "手工预定");
        // The callback answers at once, so the name and the number 7 are already in the window
        // when Button3Click returns.
        picked({"7", "李女士", "13900000000"});
    };
    yuding->ShowFor("C");
    yuding->Button3Click();
    EXPECT_EQ(yuding->Edit2->text(), "李女士");
    EXPECT_EQ(yuding->Label14->text(), "7");
    // Slot 0 is still free for C on this day, so the same tag may be booked a second time.
    yuding->ComboBox1->setCurrentIndex(0);
    yuding->Button1Click();
    EXPECT_EQ(dialogs.lastText(), kBooked);
    EXPECT_EQ(count("预定信息"), 2);
    EXPECT_EQ(count("会员卡表"), 1);
    yuding->ShowFor("C");
    yuding->Button3Click();
    yuding->Button4Click();  // 清空客户
    EXPECT_EQ(yuding->Label14->text(), "空");
    EXPECT_TRUE(yuding->Edit2->text().isEmpty());

    // Another workstation booked A for tonight meanwhile; and the index holds against a
    // second row written behind the window's back.
    auto other = second();
    // Written through the other connection, so the window can learn of it only from the database.
    other->Execute(
        "insert into 预定信息 (手牌号, 预定日期, 时间段) values ('A', '2026-12-17 00:00:00', '晚市时段：16:00-23:59')");
    book("A", 1);
    EXPECT_EQ(dialogs.lastText(), kTaken);
    // Repeats tag, day and slot of the first booking. The database itself has to reject it,
    // whatever the window checks.
    EXPECT_THROW(other->Execute("insert into 预定信息 (手牌号, 预定日期, 时间段) values ('C', '2026-12-17 00:00:00', "
                                "'晚市时段：16:00-23:59')"),
                 DbError);
    // Two bookings of C from the window and the one of A from the other connection; the rejected
    // insert added nothing.
    EXPECT_EQ(count("预定信息"), 3);
}

TEST_P(Reservation, BadGuestCountWritesNothing) {
    struct Case {
        const char* guests;
        const char* message;
    };
    // A lone space counts as empty, not as a wrong number.
    const Case cases[] = {{"", "人数不能为空"}, {"abc", "人数请输入数字"}, {" ", "人数不能为空"}};
    for (const Case& c : cases) {
        book("C", 1, c.guests);
        EXPECT_EQ(dialogs.lastText(), c.message) << c.guests;
    }
    EXPECT_EQ(count("预定信息"), 0);
    // The count is checked before anything is written, so no customer row is left behind either.
    EXPECT_EQ(count("会员卡表"), 0);
}

TEST_P(Reservation, SlotOfTheTimeNowIsPreselected) {
    // The two slots overlap from 11:00 to 14:00, which lets 12:00 match both.
    db().Execute(
        "insert into 预定时间段 (时段名称, 开始时间, 结束时间) values ('早', '10:00:00', '14:00:00'), ('午', "
        "'11:00:00', '15:00:00')");
    struct Case {
        const char* mode;
        QTime at;
        int index;
    };
    // In "新" mode the start is exclusive and the end inclusive: 15:00 still picks the second slot,
    // 16:00 matches none and falls back to index 0. In "老" mode the start is inclusive, so the
    // choice flips exactly at 16:00.
    const Case cases[] = {
        {"新", QTime(12, 0), 1},       // both match: the last one
        {"新", QTime(10, 0), 0},       // at a start nothing matches: the first item
        {"新", QTime(10, 30), 0},      //
        {"新", QTime(14, 30), 1},      //
        {"新", QTime(15, 0), 1},       // the end itself still counts
        {"新", QTime(16, 0), 0},       // none
        {"老", QTime(15, 59, 59), 0},  //
        {"老", QTime(16, 0), 1},
    };
    for (const Case& c : cases) {
        ReservationSlotMode = c.mode;
        // Mode and time must both be set before ShowFor, which works out the preselection.
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), c.at));
        yuding->ShowFor("C");  // also when the window is already open
        EXPECT_EQ(yuding->ComboBox1->currentIndex(), c.index) << c.mode << c.at.toString().toStdString();
    }
    ReservationSlotMode = "新";
    yuding->ShowFor("C");
    ASSERT_EQ(yuding->ComboBox1->count(), 2);
    EXPECT_EQ(yuding->ComboBox1->itemText(0), "早:10:00:00-14:00:00");
}

TEST_P(Reservation, ListCoversBothEndDaysAndCancelsByRow) {
    // Five rows: four for C on the 16th to 19th, one of them at noon on the 18th, and one for A on
    // the 17th.
    db().Execute(
        "insert into 预定信息 (手牌号, 预定日期, 时间段, 备注) values ('C', '2026-12-16 00:00:00', 'x', ''), "
        "('C', '2026-12-17 00:00:00', 'x', '今天'), ('A', '2026-12-17 00:00:00', 'x', ''), "
        "('C', '2026-12-18 12:00:00', 'x', ''), ('C', '2026-12-19 00:00:00', 'x', '')");
    TFyuding_xinxi* w = Fyuding_xinxi;
    w->dp1->setDate(QDate(2020, 1, 1));  // left from an earlier use
    w->dp2->setDate(QDate(2020, 1, 1));
    // Starts at -1 so that a script that never ran cannot pass for an empty list.
    int shown = -1;
    // OpenFor shows the window modally, so the row count is taken from inside the script. Two rows
    // fall on the 17th, which also proves that the 2020 dates were replaced.
    scripts.expect<TFyuding_xinxi>([&](TFyuding_xinxi* x) { shown = x->ADOQuery1.RecordCount(); });
    w->OpenFor("");  // no tag: today's reservations
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(w->cb2->isChecked());
    EXPECT_FALSE(w->cb1->isChecked());
    scripts.expect<TFyuding_xinxi>([&](TFyuding_xinxi* x) { shown = x->ADOQuery1.RecordCount(); });
    w->OpenFor("C");  // the tag's reservations on any day
    EXPECT_EQ(shown, 4);

    w->cb1->setChecked(false);
    w->cb2->setChecked(true);
    w->dp1->setDate(QDate(2026, 12, 17));
    w->dp2->setDate(QDate(2026, 12, 18));
    w->Button1Click();
    // C and A on the 17th plus C at noon on the 18th. Comparing with midnight of the end day would
    // lose the noon row.
    EXPECT_EQ(w->ADOQuery1.RecordCount(), 3);  // both end days, a time of day included
    EXPECT_EQ(w->Memo1->toPlainText(), "今天");

    // Answering no must leave all five rows in place.
    dialogs.answer(false);
    w->Button2Click();
    EXPECT_EQ(count("预定信息"), 5);
    dialogs.answer(true);
    w->Button2Click();
    EXPECT_EQ(dialogs.entries().back().kind, Dialogs::Kind::Confirm);
    EXPECT_EQ(dialogs.lastText(), "确实要取消预定信息吗？");
    EXPECT_EQ(count("预定信息"), 4);
    // The row with this note was the current one. C's other bookings stay, so the cancellation
    // goes by row and not by tag.
    EXPECT_EQ(db().Scalar("select count(*) from 预定信息 where 备注 = '今天'").toInt(), 0);
    // The list is refreshed after the cancellation: three rows become two.
    EXPECT_EQ(w->ADOQuery1.RecordCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, Reservation, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
