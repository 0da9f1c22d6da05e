// Opening a bill through the window's controls.
#include "Harness.h"
#include "Udm.h"
#include "Ukaidan.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// On the embedded SQLite files and on the network edition's PostgreSQL server.
class Kaidan : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        Rights.fill(QString(34, u'1'));
        VenueType = "洗浴";
        // An opening in the first area writes two lines, one for the bath fee of 38 and one for
        // timing. The second area has neither fee, so an opening there writes none.
        db().Execute(
            "insert into 包房区域 (包房区域, 计时标准, 收取浴资) values ('男宾', '标准A', 38), ('大厅', '', 0)");
        // The deposit of 5 lets a test tell a deposit that was left alone from one that was
        // overwritten. X1 is disabled and must not be offered.
        db().Execute(
            "insert into 手牌表 (手牌号, 包房区域, 使用状态, 押金) values ('M1', '男宾', '空闲', 5), ('M2', '男宾', "
            "'空闲', 5), "
            "('M3', '男宾', '空闲', 5), ('D1', '大厅', '空闲', 0), ('X1', '大厅', '停用', 0)");
        // The hook is static and captures this fixture, so TearDown has to clear it before the
        // fixture is gone.
        Tkaidan::OpenOrdering = [this](const QString& tag) { ordered << tag; };
        w.TagNo = "M1";
        w.show();
    }
    void TearDown() override {
        Tkaidan::OpenOrdering = nullptr;
        DM = nullptr;
    }
    TADOConnection& db() { return dm.ADOConnection1; }
    // The column name is pasted into the SQL because a parameter can stand only for a value; the
    // tag is bound.
    QString tagValue(const QString& tag, const QString& col) {
        return db().Scalar("select " + col + " from 手牌表 where 手牌号 = :t", {{"t", tag}}).toString();
    }
    int lines() { return db().Scalar("select count(*) from 店内消费记录").toInt(); }
    // Moves a tag into the group as a user would. The exact match must find it once, so a tag that
    // is not on offer fails here.
    void pick(const QString& tag) {
        auto items = w.ListBox1->findItems(tag, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        w.ListBox1->setCurrentItem(items[0]);
        w.Button3Click();
    }

    TempProgramFolder folder;
    std::unique_ptr<PgDatabase> pg;  // outlives the data module's connections
    DialogRecorder dialogs;
    ClockGuard clock{QDateTime(QDate(2026, 12, 17), QTime(19, 0))};
    TDM dm;
    // Declared after the data module and so destroyed before it.
    Tkaidan w;
    QStringList ordered;
};

TEST_P(Kaidan, OpensTheTagWithBathFeeAndRoomFeeLinesThenOrders) {
    // M2, M3 and D1. M1, the tag being opened, is not in its own list.
    EXPECT_EQ(w.ListBox1->count(), 3);  // the other free tags, not the disabled one
    EXPECT_TRUE(w.Edit7->isVisibleTo(&w));
    w.Edit1->setText("3");
    w.Edit7->setText("100");
    w.Button1Click();
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.lastText().toStdString();
    EXPECT_EQ(tagValue("M1", "使用状态"), "占用");
    EXPECT_EQ(tagValue("M1", "主牌"), "M1");
    EXPECT_EQ(tagValue("M1", "进店时间"), "2026-12-17 19:00:00");
    EXPECT_EQ(tagValue("M1", "人数"), "3");
    EXPECT_EQ(tagValue("M1", "押金"), "100");
    TADOQuery q(&db());
    q.setSQL("select 消费项目, 金额, 新老, 项目编号 from 店内消费记录 order by id");
    q.Open();
    // An ASSERT, because the reads below step on to a second row.
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("消费项目").AsString(), "浴资");
    EXPECT_EQ(q.FieldByName("金额").AsString(), "38");
    // Marked as old from the start: the end of ordering handles only 新单 lines, so fees do not go
    // to the kitchen.
    EXPECT_EQ(q.FieldByName("新老").AsString(), "老单");
    q.Next();
    EXPECT_EQ(q.FieldByName("消费项目").AsString(), "房间费");
    EXPECT_EQ(q.FieldByName("项目编号").AsString(), "9999");
    EXPECT_EQ(q.FieldByName("新老").AsString(), "老单");
    EXPECT_EQ(ordered, QStringList{"M1"});
}

TEST_P(Kaidan, AGroupSharesTheMainTagAndOnlyTheFirstCarriesDepositAndLines) {
    w.Edit1->setText("2");
    w.Edit7->setText("50");
    w.CheckBox1->setChecked(true);
    w.CheckBox1Click();
    pick("M2");
    pick("D1");
    EXPECT_EQ(w.ListBox2->count(), 2);
    w.cb1->setChecked(false);
    w.Button1Click();
    for (const char* t : {"M1", "M2", "D1"}) {
        // The head count is written to each tag as entered and is not shared out among the three.
        EXPECT_EQ(tagValue(t, "主牌"), "M1") << t;
        EXPECT_EQ(tagValue(t, "人数"), "2") << t;
        EXPECT_EQ(tagValue(t, "进店时间"), "2026-12-17 19:00:00") << t;
    }
    EXPECT_EQ(tagValue("M2", "押金"), "5");  // left as it was
    // Two lines for three tags: the bath and timing fees of M1. M2 is in the same area but gets
    // none of its own.
    EXPECT_EQ(lines(), 2);
    EXPECT_TRUE(ordered.isEmpty());  // ordering not asked for
}

TEST_P(Kaidan, AreaWithoutFeesOpensWithNoLines) {
    w.TagNo = "D1";
    // The window is already showing, so FormShow is called again to load the new tag.
    w.FormShow();
    w.Button1Click();
    EXPECT_EQ(tagValue("D1", "使用状态"), "占用");
    EXPECT_EQ(lines(), 0);
}

TEST_P(Kaidan, RefusalsWriteNothing) {
    struct Case {
        // Runs after FormShow, which would otherwise overwrite what the case typed into the
        // controls.
        std::function<void()> arrange;
        QString message;
    };
    const Case cases[] = {
        {[&] { Rights[1] = "1011"; }, "该操作员没有该权限"},
        {[&] { w.Edit1->setText("三"); }, "人数请输入数字"},
        {[&] { w.Edit7->setText("abc"); }, "押金请输入数字"},
        // Another workstation opened a tag of the group meanwhile: nothing of this opening stays.
        {[&] {
             w.CheckBox1->setChecked(true);
             pick("M3");
             db().Execute("update 手牌表 set 使用状态 = '占用' where 手牌号 = 'M3'");
         },
         "M3 已被占用，请重新选择"},
    };
    for (const auto& c : cases) {
        // The first case leaves reduced rights behind; without this reset the later cases would
        // stop at the rights message and never reach their own check.
        Rights.fill(QString(34, u'1'));
        w.FormShow();
        dialogs.clear();
        c.arrange();
        w.Button1Click();
        EXPECT_EQ(dialogs.lastText(), c.message);
        // In the last case only M3 was taken, yet M1 stays free too: a group is opened whole or
        // not at all.
        EXPECT_EQ(tagValue("M1", "使用状态"), "空闲") << c.message.toStdString();
        EXPECT_EQ(lines(), 0);
        EXPECT_TRUE(ordered.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Kaidan, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
