// The floor view on the main window: tiles and states, the stale-state re-check, the table
// commands and the reservation filter.
#include "DBGridEh.h"
#include "FloorView.h"
#include "Harness.h"
#include "Udm.h"
#include "Umain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// On the embedded SQLite files and on the network edition's PostgreSQL server.
class Floor : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        // Returning here leaves the floor null, and TearDown's delete of a null pointer does
        // nothing.
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        Rights.fill(QString(34, u'1'));
        ReservationSlotMode = "老";
        TagOrder = "手牌号";
        // Only the second area has a timing standard, so V1 is the one tag here that runs up a
        // room fee.
        db().Execute("insert into 包房区域 (包房区域, 计时标准) values ('大厅', ''), ('包厢', '标准A')");
        db().Execute("insert into 计时设置 (名称, 不足计费单位的计算方法) values ('标准A', '按一个计费单位')");
        db().Execute(
            "insert into 计费时间段 (名称, 开始时间, 结束时间, 单价) values ('标准A', '00:00:00', '24:00:00', 30)");
        // A2 is inserted before A1 on purpose: id order and tag order then differ, and a test can
        // tell which one the floor used.
        db().Execute(
            "insert into 手牌表 (手牌号, 包房区域, 使用状态, 主牌, 进店时间, 人数) values "
            "('A2', '大厅', '占用', 'A2', '2026-12-17 17:00:00', 4), ('A1', '大厅', '空闲', '', null, 0), "
            "('A3', '大厅', '占用', 'A3', '2026-12-17 18:00:00', 2), ('A4', '大厅', '停用', '', null, 0), "
            "('A5', '大厅', '脏台', '', null, 0), ('V1', '包厢', '占用', 'V1', '2026-12-17 18:00:00', 6)");
        // A2 adds up to 100.25 + 28.25 = 128.5. The room fee of V1 starts at 0 and is worked out
        // only later, when the tag is selected. A3 is occupied but has no lines.
        db().Execute(
            "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 金额, 消费数量, 单价) values "
            "('A2', 'A2', '茶', 100.25, 1, 100.25), ('A2', 'A2', '饭', 28.25, 1, 28.25), "
            "('V1', 'V1', '房间费', 0, 0, 0), ('V1', 'V1', '果盘', 10, 1, 10)");
        // A1 is booked for the clock's own day and A3 for the day after, so changing the date
        // changes which tile shows a reservation.
        db().Execute(
            "insert into 预定信息 (手牌号, 预定日期, 时间段, 宾客姓名, 宾客电话, 人数) values "
            "('A1', '2026-12-17 00:00:00', '晚上', '王先生', '13800000000', '5'), "
            "('A3', '2026-12-18 00:00:00', '晚上', '李女士', '', '2')");
        mainForm = new Tmain;
        mainForm->ComboBox1->clear();
        // Index 1 must name the slot used by both bookings above, or no tile would show as
        // reserved.
        mainForm->ComboBox1->addItems({"中午", "晚上"});
        mainForm->dp1->setDate(QDate(2026, 12, 17));
        mainForm->ComboBox1->setCurrentIndex(1);
        floor = new TFloorView(mainForm->floorHost());
        // These hooks stand in for the real windows. Each one notes its command and arguments, as
        // in "点菜:A2/A2" for tag and main tag, so a test can check what would have opened and for
        // whom.
        floor->open.openBill = [this](const QString& t) { opened << "开单:" + t; };
        floor->open.ordering = [this](const QString& t, const QString& m) { opened << "点菜:" + t + "/" + m; };
        floor->open.checkout = [this](const QString& t, const QString& m) { opened << "结帐:" + t + "/" + m; };
        floor->open.changeState = [this](const QString& t, const QString& s) { opened << "状态:" + t + "/" + s; };
        floor->shuaxinmain();
    }
    void TearDown() override {
        // The floor sits on a host widget of the main window and is deleted before it.
        delete floor;
        floor = nullptr;
        delete mainForm;
        mainForm = nullptr;
        DM = nullptr;
    }
    TADOConnection& db() { return dm.ADOConnection1; }
    QListWidget* hall() { return floor->ListView[0]; }
    QListWidgetItem* item(const QString& tag) { return floor->itemOf(tag); }
    // Makes the tag's tile current in its own list and brings that list's tab to the front, the
    // two things a user's click would do. The handlers are then called by the tests themselves. A
    // failed ASSERT leaves only this helper.
    void select(const QString& tag) {
        QListWidgetItem* it = item(tag);
        ASSERT_NE(it, nullptr) << tag.toStdString();
        it->listWidget()->setCurrentItem(it);
        floor->PageControl1->setCurrentWidget(it->listWidget());
    }

    TempProgramFolder folder;
    std::unique_ptr<PgDatabase> pg;  // outlives the data module's connections
    DialogRecorder dialogs;
    // An hour after V1 and A3 came in and two after A2, so elapsed times and fees have fixed
    // values.
    ClockGuard clock{QDateTime(QDate(2026, 12, 17), QTime(19, 0))};
    TDM dm;
    TFloorView* floor = nullptr;
    // Grows over a whole test; a test that checks case by case has to clear it.
    QStringList opened;
};

TEST_P(Floor, TilesShowStateIconAndOpenTotal) {
    EXPECT_EQ(floor->PageControl1->tabText(0), "大厅");
    EXPECT_EQ(floor->PageControl1->tabText(1), "包厢");
    // Only two areas were inserted, so the third page has nothing to show and stays hidden.
    EXPECT_FALSE(floor->PageControl1->isTabVisible(2));
    struct Case {
        const char* tag;
        const char* caption;
        int icon;
        const char* state;
    };
    const Case cases[] = {
        {"A1", "A1", 1, "预定"},                                   // free and reserved for today's evening
        {"A2", "A2:128.5元", 2, "占用"}, {"A3", "A3", 2, "占用"},  // occupied without lines keeps its plain caption
        {"A4", "A4", 21, "停用"},        {"A5", "A5", 20, "脏台"},
    };
    for (const auto& c : cases) {
        QListWidgetItem* it = item(c.tag);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->text(), c.caption);
        EXPECT_EQ(it->data(TFloorView::IconRole).toInt(), c.icon) << c.tag;
        EXPECT_EQ(it->data(TFloorView::StateRole).toString(), c.state);
        EXPECT_EQ(it->data(TFloorView::TagRole).toString(), c.tag);
    }
    // Sorted by tag although A2 was inserted first.
    QStringList order;
    for (int i = 0; i < hall()->count(); ++i) order << hall()->item(i)->data(TFloorView::TagRole).toString();
    EXPECT_EQ(order, (QStringList{"A1", "A2", "A3", "A4", "A5"}));
    // 128.5 for A2 plus 10 for V1. The room fee still counts as 0, because nobody has selected V1
    // yet.
    EXPECT_EQ(mainForm->statusPanel(2), "未结帐金额：138.5元");

    TagOrder = "使用状态";  // occupied tags first
    floor->shuaxinmain();
    EXPECT_EQ(hall()->item(0)->data(TFloorView::TagRole).toString(), "A2");

    // The next refresh writes over the tiles on show: one tag gone, two added, one freed, a new
    // order; each tile then shows exactly what it reads, and nothing stays selected.
    db().Execute("delete from 手牌表 where 手牌号 = 'A4'");
    db().Execute("update 手牌表 set 使用状态 = '空闲', 主牌 = '' where 手牌号 = 'A3'");
    db().Execute(
        "insert into 手牌表 (手牌号, 包房区域, 使用状态, 主牌) values ('A6', '大厅', '占用', 'A6'), "
        "('A0', '大厅', '空闲', '')");
    TagOrder = "手牌号";
    // Selected just before the refresh, so that the null current item checked at the end proves
    // the refresh cleared it.
    hall()->setCurrentItem(item("A2"));
    floor->shuaxinmain();
    QStringList tiles;
    for (int i = 0; i < hall()->count(); ++i) {
        const QListWidgetItem* it = hall()->item(i);
        // All five values of a tile go into one string: caption, state, icon, tag and main tag.
        // Anything left over from the tag that the tile showed before would therefore fail the
        // comparison. A free tag has no main tag and ends in a bare bar, as in "A0|空闲|0|A0|".
        tiles << QStringList{it->text(), it->data(TFloorView::StateRole).toString(),
                             it->data(TFloorView::IconRole).toString(), it->data(TFloorView::TagRole).toString(),
                             it->data(TFloorView::MainTagRole).toString()}
                     .join(u'|');
    }
    EXPECT_EQ(tiles, (QStringList{"A0|空闲|0|A0|", "A1|预定|1|A1|", "A2:128.5元|占用|2|A2|A2", "A3|空闲|0|A3|",
                                  "A5|脏台|20|A5|", "A6|占用|2|A6|A6"}));
    EXPECT_EQ(hall()->currentItem(), nullptr);
}

// For a day other than the clock's, present occupancy says nothing, so only bookings count. A2 is
// occupied now but shows icon 0 and its caption without a total, while A3, also occupied now,
// shows its booking for the 18th.
TEST_P(Floor, AnotherDateShowsOnlyFreeOrReservedInTableOrder) {
    mainForm->dp1->setDate(QDate(2026, 12, 18));
    floor->Button5Click();
    EXPECT_EQ(dialogs.lastText(), "您查询的非本时间段，只显示餐台预定状态！！");
    EXPECT_EQ(item("A2")->data(TFloorView::IconRole).toInt(), 0);
    EXPECT_EQ(item("A2")->text(), "A2");
    EXPECT_EQ(item("A3")->data(TFloorView::StateRole).toString(), "预定");
    EXPECT_EQ(hall()->item(0)->data(TFloorView::TagRole).toString(), "A2");  // id order
    // Goes back to the clock's date, and the occupied icon of A2 returns with it.
    floor->Button6Click();
    EXPECT_EQ(mainForm->dp1->date(), QDate(2026, 12, 17));
    EXPECT_EQ(item("A2")->data(TFloorView::IconRole).toInt(), 2);
}

TEST_P(Floor, SelectingAnOccupiedTagShowsItsLinesAndBringsTheRoomFeeUpToDate) {
    select("V1");
    // V1 is in the second area, hence the second list. Setting a current item does not run the
    // click handler, so it is called here.
    floor->ListViewClick(floor->ListView[1]);
    EXPECT_EQ(floor->LabelTag->text(), "V1");
    // In at 18:00 with the clock at 19:00.
    EXPECT_EQ(floor->LabelElapsed->text(), "已用时间：1小时0分钟");
    EXPECT_EQ(floor->LabelGuests->text(), "人数：6");
    // Still the two lines from SetUp: the fee is written into the existing room fee line and no
    // third line is added.
    EXPECT_EQ(floor->ADOQueryLines.RecordCount(), 2);
    EXPECT_EQ(floor->LabelGrid->text(), "餐台：V1  总消费金额：70元");  // two started hours at 30 + 10
    select("A1");
    floor->ListViewClick(hall());
    EXPECT_EQ(floor->LabelState->text(), "当前状态：预定");
    EXPECT_EQ(floor->LabelName->text(), "姓名：王先生");
    // A1 has no open bill. The query is closed, so the grid does not go on showing the lines of
    // V1.
    EXPECT_FALSE(floor->ADOQueryLines.Active());
}

// A line edited in place is written while its tag is open; once the tag was settled elsewhere
// the edit writes nothing and the floor shows the tag as it is.
TEST_P(Floor, ALineEditedInPlaceIsWrittenOnlyWhileItsTagIsOpen) {
    select("A2");
    floor->ListViewClick(hall());
    TDBGridEh* grid = mainForm->DBGridEh2;
    // Row 0 is the tea line of A2, whose unit price the checks below read back from the table.
    const QModelIndex cell = grid->model()->index(0, grid->columnOf("单价"));
    // Does by hand what an edit in the grid does: the delegate makes an editor for the cell, the
    // text is typed in, and setModelData commits it. Focus and key events are not needed, so the
    // test does not depend on the window being active.
    auto edit = [&](const QString& value) {
        QWidget* editor = grid->itemDelegate()->createEditor(grid->viewport(), {}, cell);
        auto* line = qobject_cast<QLineEdit*>(editor);
        ASSERT_NE(line, nullptr);
        line->setText(value);
        grid->itemDelegate()->setModelData(editor, grid->model(), cell);
        delete editor;
    };
    edit("90");
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.lastText().toStdString();
    EXPECT_EQ(Currency::fromVariant(db().Scalar("select 单价 from 店内消费记录 where 消费项目 = '茶'")).toString(),
              "90");
    // Settles the tag directly in the table. The floor is not told, so its tile still says
    // occupied when the next edit arrives.
    db().Execute("update 手牌表 set 使用状态 = '空闲', 主牌 = '' where 手牌号 = 'A2'");
    edit("80");
    EXPECT_EQ(dialogs.lastText(), "该餐台已经结帐，请重新选台!");
    // Still 90: the refused 80 never reached the table.
    EXPECT_EQ(Currency::fromVariant(db().Scalar("select 单价 from 店内消费记录 where 消费项目 = '茶'")).toString(),
              "90");
    EXPECT_EQ(item("A2")->data(TFloorView::StateRole).toString(), "空闲");  // the floor shown afresh
}

TEST_P(Floor, DoubleClickOpensByStoredStateAfterTheStaleCheck) {
    // Another workstation opened A1 meanwhile: the message once, then ordering for it.
    db().Execute("update 手牌表 set 使用状态 = '占用', 主牌 = 'A1' where 手牌号 = '空闲'");
    // A dirty or disabled tag leads to the change of state, an occupied one to ordering. Stored
    // state and tile agree for these three, so no message appears.
    select("A5");
    floor->ListViewDblClick(hall());
    select("A4");
    floor->ListViewDblClick(hall());
    select("A2");
    floor->ListViewDblClick(hall());
    EXPECT_EQ(opened, (QStringList{"状态:A5/脏台", "状态:A4/停用", "点菜:A2/A2"}));
    EXPECT_TRUE(dialogs.entries().empty());

    // Now the table changes behind the tile. Main tag A3 differs from the tag itself, which shows
    // below that ordering opens with the stored main tag and not with anything the tile
    // remembered.
    db().Execute("update 手牌表 set 使用状态 = '占用', 主牌 = 'A3' where 手牌号 = 'A4'");
    select("A4");
    floor->ListViewDblClick(hall());
    // Comparing the whole list of texts also proves that the message came only once.
    EXPECT_EQ(dialogs.texts(), QStringList{"当前手牌状态没有刷新，该手牌已经在其他地点更换了状态"});
    EXPECT_EQ(opened.last(), "点菜:A4/A3");
    EXPECT_EQ(item("A4")->data(TFloorView::StateRole).toString(), "占用");  // refreshed

    // One digit differs from the full rights, and that is enough to refuse ordering on an occupied
    // tag.
    Rights[1] = "1011";
    select("A2");
    floor->ListViewDblClick(hall());
    EXPECT_EQ(dialogs.lastText(), "该操作员没有该权限");
}

TEST_P(Floor, PopupCommandsRefuseTheWrongState) {
    // Each case has either a message or an opened window, and the other one is null. A refusal
    // must open nothing, and an accepted command must show no message.
    struct Case {
        const char* tag;
        // A pointer to member lets the table hold the menu handlers themselves.
        void (TFloorView::*command)();
        const char* message;
        const char* opens;
    };
    const Case cases[] = {
        {"A2", &TFloorView::N1Click, "该餐台目前状态为：占用，无法开餐台", nullptr},
        {"A5", &TFloorView::N3Click, "该餐台目前状态为：脏台，无法结帐", nullptr},
        {"A4", &TFloorView::N4Click, "该餐台目前状态为：停用，无法增加消费", nullptr},
        {"A2", &TFloorView::N8Click, "该餐台目前状态为：占用，无法更改其状态", nullptr},
        {"A2", &TFloorView::N3Click, nullptr, "结帐:A2/A2"},
        {"A5", &TFloorView::N8Click, nullptr, "状态:A5/脏台"},
    };
    for (const auto& c : cases) {
        // Both records are emptied for each case, since a text left by the case before could
        // satisfy the check.
        dialogs.clear();
        opened.clear();
        select(c.tag);
        (floor->*c.command)();
        if (c.message)
            EXPECT_EQ(dialogs.lastText(), c.message);
        else
            EXPECT_TRUE(dialogs.entries().empty());
        EXPECT_EQ(opened, c.opens ? QStringList{c.opens} : QStringList{});
    }
    // With no current item there is no state to test, so the command asks for a tag instead.
    hall()->setCurrentItem(nullptr);
    floor->N3Click();
    EXPECT_EQ(dialogs.lastText(), "请选择餐台号！！");
}

TEST_P(Floor, PopupItemsFollowTheTagStateAndRights) {
    select("A2");
    // An occupied tag cannot be opened again but can be checked out: N1 is hidden and N3 shown.
    floor->PopupMenu1Popup(hall());
    EXPECT_FALSE(floor->N1->isVisible());
    EXPECT_TRUE(floor->N3->isVisible());
    select("A4");  // disabled: the items stay as the last opening left them
    floor->PopupMenu1Popup(hall());
    EXPECT_FALSE(floor->N1->isVisible());
    select("A1");
    // State decides which items are visible, rights decide which are enabled. With this one digit
    // off, N1 is visible and enabled for the free tag while N11 is greyed. The rights are read
    // when the menu opens, so they are set before that.
    Rights[1] = "1101";
    floor->PopupMenu1Popup(hall());
    EXPECT_TRUE(floor->N1->isVisible());
    EXPECT_FALSE(floor->N3->isVisible());
    EXPECT_TRUE(floor->N1->isEnabled());
    EXPECT_FALSE(floor->N11->isEnabled());
}

TEST_P(Floor, OneTagRefreshChangesItsIconAndTheStateItsCommandsCheck) {
    // This workstation's own change: the tile's commands must not take it for another's.
    floor->shuaxindange("A3", "空闲");
    EXPECT_EQ(item("A3")->data(TFloorView::IconRole).toInt(), 0);
    EXPECT_EQ(item("A3")->data(TFloorView::StateRole).toString(), "空闲");
    const QString caption = item("A3")->text();
    floor->shuaxindange("A3", "别的");  // not a state: nothing changes
    EXPECT_EQ(item("A3")->data(TFloorView::IconRole).toInt(), 0);
    EXPECT_EQ(item("A3")->data(TFloorView::StateRole).toString(), "空闲");
    EXPECT_EQ(item("A3")->text(), caption);

    // A tag opened here (the opening refreshes its tile alone): its menu opens without the
    // "changed elsewhere" message.
    DM->ADOConnection1.Execute("update 手牌表 set 使用状态 = '占用', 主牌 = 手牌号 where 手牌号 = 'A1'");
    // The table was changed first and the tile follows. The menu compares the two when it opens,
    // so without this call it would report a change made elsewhere.
    floor->shuaxindange("A1", "占用");
    select("A1");
    dialogs.clear();
    floor->PopupMenu1Popup(hall());
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.lastText().toStdString();
}

// Every test of the suite runs once on each engine, with the engine's name as suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Engines, Floor, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
