// Merge, split, change of table, leave without paying, change of state and extra deposit: what
// each does to the tags and the open lines, what a change made meanwhile by another workstation
// stops, and that a failure part-way leaves nothing behind.
#include "ChangeTable.h"
#include "Harness.h"
#include "TableOperations.h"
#include "Udm.h"
#include "Ugenggai_zhuangtai.h"
#include "Ugenghuan_cantai.h"
#include "Uxianzou_bujiezhang.h"
#include "Uxujiao_yajin.h"
#include "Uzhangdan_chaifen.h"
#include "Uzhangdan_hebin.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace testing_support;
using TableOperations::Result;

namespace {

// Group A = {A (main), A2, A3} with lines and deposits, group B = {B}, free C, disabled D.
class Tables : public ::testing::TestWithParam<DbEngine> {
protected:
    // When the engine cannot be prepared, this returns before DM is set. TearDown copes with that,
    // since it does nothing but clear the pointer.
    void SetUp() override {
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        // Points the global data module at this fixture's own one, as the windows under test are
        // given no connection by the tests.
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        // The deposits are 200 for A, 50 for A2 and 0 for A3, so any that moves between tags can
        // be recognised by its amount. C is the single free tag, the only possible target for a
        // change of table.
        db().Execute(
            "insert into 手牌表 (手牌号, 使用状态, 主牌, 进店时间, 人数, 押金) values "
            "('A', '占用', 'A', '2026-12-17 18:00:00', 4, 200), ('A2', '占用', 'A', '2026-12-17 18:05:00', 2, 50), "
            "('A3', '占用', 'A', '2026-12-17 18:10:00', 1, 0), ('B', '占用', 'B', '2026-12-17 18:30:00', 3, 0), "
            "('C', '空闲', '', null, 0, 0), ('D', '停用', '', null, 0, 0)");
        db().Execute(
            "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 金额) values ('A', 'A', '茶', 10), ('A', 'A', '饭', "
            "20), "
            "('A2', 'A', '汤', 5), ('A3', 'A', '面', 3), ('B', 'B', '酒', 7)");
        // Read back through tags() instead of being written out, so later comparisons use the same
        // formatting.
        baseline = tags();
    }
    // The data module is a member and goes away with the fixture; the global pointer must not
    // outlive it.
    void TearDown() override { DM = nullptr; }
    TADOConnection& db() { return dm.ADOConnection1; }
    // Opens another connection to the same database, playing the part of another workstation: a
    // new session on Postgres, the same file on Sqlite.
    std::unique_ptr<TADOConnection> second() {
        if (pg) return pg->connect("second");
        auto c = std::make_unique<TADOConnection>("second");
        c->OpenSqlite(db().fileName());
        return c;
    }

    // Every column of every tag: 手牌号|使用状态|主牌|进店时间|人数|押金.
    QMap<QString, QString> tags() {
        TADOQuery q(&db());
        q.setSQL("select 手牌号, 使用状态, 主牌, 进店时间, 人数, 押金 from 手牌表 order by 手牌号");
        q.Open();
        QMap<QString, QString> rows;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            // The deposit goes through Currency, so that 200 reads the same whichever way an
            // engine returns the number.
            for (int i = 0; i < 6; ++i)
                cells << (i == 5 ? q.Fields(i).AsCurrency().toString() : q.Fields(i).AsString());
            rows.insert(q.Fields(0).AsString(), cells.join('|'));
        }
        return rows;
    }
    // 手牌号/主牌 of each line in id order.
    QStringList lines() {
        TADOQuery q(&db());
        q.setSQL("select 手牌号, 主牌 from 店内消费记录 order by id");
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) out << q.Fields(0).AsString() + '/' + q.Fields(1).AsString();
        return out;
    }
    // Line count and sum are never changed by these operations.
    void expectLinesKept(const char* label) {
        EXPECT_EQ(db().Scalar("select count(*) from 店内消费记录").toInt(), 5) << label;
        EXPECT_EQ(Currency::fromVariant(db().Scalar("select sum(金额) from 店内消费记录")).toString(), "45") << label;
    }
    void expectUnchanged(const char* label) {
        EXPECT_EQ(tags(), baseline) << label;
        EXPECT_EQ(lines(), kLines) << label;
        expectLinesKept(label);
    }

    // The lines as SetUp inserts them, in the format of lines().
    const QStringList kLines{"A/A", "A/A", "A2/A", "A3/A", "B/B"};
    // Not constant: tests that change the tags on purpose take it again, so that it holds the
    // state the operation must preserve.
    QMap<QString, QString> baseline;
    // Members are destroyed in reverse order, so the folder goes last, after the data module has
    // let go of the database inside it.
    TempProgramFolder folder;
    std::unique_ptr<PgDatabase> pg;  // outlives the data module's connections
    DialogRecorder dialogs;
    ModalScripts scripts;
    ClockGuard clock{QDateTime(QDate(2026, 12, 17), QTime(20, 0))};
    TDM dm;
};

// A freed tag loses its main tag, entry time, head count and deposit. The two empty cells between
// the bars are the main tag and the time.
const char* const kFreed = "空闲|||0|0";  // after the tag's own name

// Covers the successful outcomes. A tag that leaves without paying hands over its lines and its
// deposit: 200 + 50 = 250 ends up on the tag that pays. If the main tag leaves or moves, the tags
// that stay in the group get the new main tag.
TEST_P(Tables, EachOperationRewritesTagsAndLines) {
    struct Case {
        const char* label;
        std::function<bool(TADOConnection&)> run;  // true when done
        // Tags not listed here must come out exactly as in the baseline.
        QStringList changedTags;                   // full rows of the tags that change
        QStringList lines;
    };
    // The operations return two different result types; these adapters reduce both to a bool, so
    // one table can hold them all.
    auto done = [](Result r) { return r == Result::Done; };
    auto moved = [](ChangeTableResult r) { return r == ChangeTableResult::Done; };
    const Case cases[] = {
        {"merge into A",
         [&](TADOConnection& c) {
             // A2 and A3 already have A as their main tag, so B is the one row that changes.
             return done(TableOperations::MergeBills(c, {"A", "B"}, "A"));
         },
         {"B|占用|A|2026-12-17 18:30:00|3|0"},
         {"A/A", "A/A", "A2/A", "A3/A", "B/A"}},
        {"merge into B",
         [&](TADOConnection& c) {
             // Only the main tags are passed in. A2 and A3 have to follow A to the new main tag
             // although they are not named.
             return done(TableOperations::MergeBills(c, {"A", "B"}, "B"));
         },
         {"A|占用|B|2026-12-17 18:00:00|4|200", "A2|占用|B|2026-12-17 18:05:00|2|50",
          "A3|占用|B|2026-12-17 18:10:00|1|0"},
         {"A/B", "A/B", "A2/B", "A3/B", "B/B"}},
        {"split A2 off",
         [&](TADOConnection& c) {
             // Each pair is a tag and the main tag it is believed to be under, which lets the
             // operation detect a bill that has changed since.
             return done(TableOperations::SplitTags(c, {{"A2", "A"}}));
         },
         {"A2|占用|A2|2026-12-17 18:05:00|2|50"},
         {"A/A", "A/A", "A2/A2", "A3/A", "B/B"}},
        {"move single tag B",
         [&](TADOConnection& c) { return moved(ChangeTable(c, "B", "C")); },
         {QString("B|") + kFreed, "C|占用|C|2026-12-17 18:30:00|3|0"},
         {"A/A", "A/A", "A2/A", "A3/A", "C/C"}},
        {"move secondary A2",
         [&](TADOConnection& c) { return moved(ChangeTable(c, "A2", "C")); },
         {QString("A2|") + kFreed, "C|占用|A|2026-12-17 18:05:00|2|50"},
         {"A/A", "A/A", "C/A", "A3/A", "B/B"}},
        {"move main tag A of three",
         [&](TADOConnection& c) { return moved(ChangeTable(c, "A", "C")); },
         {QString("A|") + kFreed, "A2|占用|C|2026-12-17 18:05:00|2|50", "A3|占用|C|2026-12-17 18:10:00|1|0",
          "C|占用|C|2026-12-17 18:00:00|4|200"},
         {"C/C", "C/C", "A2/C", "A3/C", "B/B"}},
        {"secondary A2 leaves, A pays",
         [&](TADOConnection& c) { return done(TableOperations::LeaveUnpaid(c, "A2", "A", "A")); },
         {QString("A2|") + kFreed, "A|占用|A|2026-12-17 18:00:00|4|250"},
         {"A/A", "A/A", "A/A", "A3/A", "B/B"}},
        {"main A leaves, A2 pays",
         [&](TADOConnection& c) { return done(TableOperations::LeaveUnpaid(c, "A", "A2", "A")); },
         {QString("A|") + kFreed, "A2|占用|A2|2026-12-17 18:05:00|2|250", "A3|占用|A2|2026-12-17 18:10:00|1|0"},
         {"A2/A2", "A2/A2", "A2/A2", "A3/A2", "B/B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The operations run inside a transaction that is already open here, so they have to work
        // without a connection of their own, and the rollback below must undo them completely.
        db().BeginTrans();  // each case starts from the fixture again
        ASSERT_TRUE(c.run(db()));
        // Starts from the baseline and replaces the listed rows, using the first field as the key.
        // A freshly filled C replaces its old free row in the same way.
        QMap<QString, QString> expected = baseline;
        for (const QString& row : c.changedTags) expected.insert(row.section('|', 0, 0), row);
        EXPECT_EQ(tags(), expected);
        EXPECT_EQ(lines(), c.lines);
        expectLinesKept(c.label);
        db().RollbackTrans();
    }
}

// The trigger sits on a late statement, so earlier updates have already been made when the error
// strikes. No transaction is opened by the test here, unlike above, so the rollback has to come
// from the operation itself.
TEST_P(Tables, AFailingLastStatementRollsEachOperationBackWhole) {
    struct Case {
        const char* label;
        const char* table;
        const char* condition;
        // The return value is dropped, as a failure is expected to arrive as an exception.
        std::function<void()> run;
    };
    const Case cases[] = {
        {"merge", "店内消费记录", "",
         [&] {
             TableOperations::MergeBills(db(), {"A", "B"}, "B");
         }},
        {"split", "店内消费记录", "",
         [&] {
             TableOperations::SplitTags(db(), {{"A2", "A"}, {"A3", "A"}});
         }},
        {"change table", "店内消费记录", "new.主牌 = 'C'", [&] { ChangeTable(db(), "A", "C"); }},
        {"leave without paying", "手牌表", "new.主牌 = 'A2'",
         [&] { TableOperations::LeaveUnpaid(db(), "A", "A2", "A"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The condition narrows the trigger to rows getting the given main tag, so that updates
        // before that step can still pass. An empty condition fails on the first row of the table
        // that is updated.
        createFailingTrigger(db(), "fail_last", "before update", c.table, c.condition, "磁盘已满");
        EXPECT_THROW(c.run(), DbError);
        // A transaction left open would hold the half-finished changes and swallow the next
        // operation on this connection.
        EXPECT_FALSE(db().InTransaction());
        // Dropped within the loop, because the next case creates a trigger with the same name.
        dropFailingTrigger(db(), "fail_last", c.table);
        expectUnchanged(c.label);
    }
}

TEST_P(Tables, ChangesMadeMeanwhileElsewhereStopTheOperation) {
    auto other = second();
    // B settled at another workstation while the merge window showed it.
    other->Execute("update 手牌表 set 使用状态 = '空闲', 主牌 = '', 人数 = 0 where 主牌 = 'B'");
    other->Execute("delete from 店内消费记录 where 主牌 = 'B'");
    // The other workstation's change is legitimate, so the state to preserve is the one after it.
    baseline = tags();
    const QStringList linesNow{"A/A", "A/A", "A2/A", "A3/A"};
    // The vanished bill is tried both as the one merged and as the target; neither may change a
    // row.
    EXPECT_EQ(TableOperations::MergeBills(db(), {"A", "B"}, "A"), Result::Stale);
    EXPECT_EQ(TableOperations::MergeBills(db(), {"B", "A"}, "B"), Result::Stale);
    EXPECT_EQ(tags(), baseline);
    EXPECT_EQ(lines(), linesNow);

    // A2 split off elsewhere: splitting it again from A, or letting it pay for A3, is stale.
    other->Execute("update 手牌表 set 主牌 = 'A2' where 手牌号 = 'A2'");
    other->Execute("update 店内消费记录 set 主牌 = 'A2' where 手牌号 = 'A2'");
    baseline = tags();
    // A3 is still under A and could be split, but it shares the list with the outdated A2. The
    // whole list is refused, and A3 keeps its main tag.
    EXPECT_EQ(TableOperations::SplitTags(db(), {{"A3", "A"}, {"A2", "A"}}), Result::Stale);
    // A2 now has its own bill, so A3's lines would land in a different group from the one named in
    // the last argument.
    EXPECT_EQ(TableOperations::LeaveUnpaid(db(), "A3", "A2", "A"), Result::Stale);
    EXPECT_EQ(tags(), baseline);
    EXPECT_EQ(lines(), (QStringList{"A/A", "A/A", "A2/A2", "A3/A"}));

    // C opened elsewhere: no move onto it, no change of its state.
    other->Execute("update 手牌表 set 使用状态 = '占用', 主牌 = 'C', 人数 = 1 where 手牌号 = 'C'");
    baseline = tags();
    // A3 itself is a valid tag to move; the refusal comes from C being busy.
    EXPECT_EQ(ChangeTable(db(), "A3", "C"), ChangeTableResult::NewTaken);
    EXPECT_EQ(TableOperations::ChangeTagState(db(), "C", "停用"), Result::Refused);
    // D is disabled and so has nothing to move. B was freed above, which rules out the new tag as
    // the reason.
    EXPECT_EQ(ChangeTable(db(), "D", "B"), ChangeTableResult::OldNotBusy);
    EXPECT_EQ(tags(), baseline);
}

// A negative entry is a refund: 200 − 50 = 150. Refunding 250 from 200 is refused, and both
// refusals leave the stored deposit alone.
TEST_P(Tables, DepositTopUpAndRefund) {
    struct Case {
        const char* typed;
        const char* message;
        const char* deposit;  // A's deposit afterwards, from 200
    };
    const Case cases[] = {
        {"-50", "押金续交完毕", "150"},
        {"-250", "退押金金额不能大于已交押金", "200"},
        {"abc", "押金请输入数字", "200"},
        {"30.5", "押金续交完毕", "230.5"},
    };
    // One window serves all the cases, which also checks that it starts afresh each time it is
    // shown.
    TFxujiao_yajin w;
    w.Label2->setText("A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Undoes the previous case, so that each one counts from 200.
        db().Execute("update 手牌表 set 押金 = 200 where 手牌号 = 'A'");
        w.show();
        EXPECT_EQ(w.Edit1->text(), "0");  // each showing starts from 0
        w.Edit1->setText(c.typed);
        // Without this a case that shows no message could pass on the text of the one before.
        dialogs.clear();
        w.Button1Click();
        EXPECT_EQ(dialogs.lastText(), c.message);
        // Read from the database, not from the window, to prove what was really stored.
        EXPECT_EQ(Currency::fromVariant(db().Scalar("select 押金 from 手牌表 where 手牌号 = 'A'")).toString(),
                  c.deposit);
        // A window that is still visible would ignore the next show(), and its entry would not go
        // back to 0.
        w.hide();
    }
    // A tag freed meanwhile takes no deposit.
    db().Execute("update 手牌表 set 押金 = 200 where 手牌号 = 'A'");
    // C is free and has no guest to pay a deposit, so the update must be refused instead of
    // leaving money on an empty table.
    EXPECT_EQ(TableOperations::AddDeposit(db(), "C", Currency::fromString("10")), Result::Stale);
    EXPECT_EQ(tags(), baseline);
}

TEST_P(Tables, MergeWindowMovesBillsAndMerges) {
    Tzhangdan_hebin w;
    w.show();
    QStringList offered;
    for (int i = 0; i < w.ListBox1->count(); ++i) offered << w.ListBox1->item(i)->text();
    // Bills are offered by their main tag, so A2 and A3 are missing from the list.
    EXPECT_EQ(offered, (QStringList{"A", "B"}));

    w.Button1Click();  // nothing selected: nothing moves
    EXPECT_EQ(w.ListBox2->count(), 0);
    // With no bill chosen there is no target either, and that is the first thing the window
    // complains about.
    w.Button3Click();
    EXPECT_EQ(dialogs.lastText(), "合并后的主牌不能为空");
    // B is moved first on purpose: it becomes the default target, and the later switch to A has to
    // be a deliberate choice.
    w.ListBox1->setCurrentRow(1);  // B
    w.Button1Click();
    EXPECT_EQ(w.Edit1->text(), "B");
    w.Button3Click();
    EXPECT_EQ(dialogs.lastText(), "只有2个以上的帐单才可以合并！！");
    // B has left the list, so A is at row 0, where it was before.
    w.ListBox1->setCurrentRow(0);  // A
    w.Button1Click();
    EXPECT_EQ(w.Edit1->text(), "B");  // the first of the merge list
    w.ListBox2->setCurrentRow(1);
    // Clicking an entry of the merge list makes it the target, whatever its position there.
    w.ListBox2Click();
    EXPECT_EQ(w.Edit1->text(), "A");
    w.Button3Click();
    EXPECT_EQ(dialogs.lastText(), "帐单合并完毕！！");
    EXPECT_EQ(lines(), (QStringList{"A/A", "A/A", "A2/A", "A3/A", "B/A"}));

    // A second window still offering B: the bill is gone, nothing changes, the lists reload.
    Tzhangdan_hebin stale;
    // These two statements undo the merge by hand, so the second window finds B as a separate bill
    // again.
    db().Execute("update 手牌表 set 主牌 = 'B' where 手牌号 = 'B'");
    db().Execute("update 店内消费记录 set 主牌 = 'B' where 手牌号 = 'B'");
    // The window loads its lists here; the two statements that follow take B away after it has
    // been read.
    stale.show();
    db().Execute("update 手牌表 set 使用状态 = '空闲', 主牌 = '' where 手牌号 = 'B'");
    db().Execute("delete from 店内消费记录 where 手牌号 = 'B'");
    // Row 0 is used twice because moving A out of the list brings B up to its place.
    for (int row : {0, 0}) {
        stale.ListBox1->setCurrentRow(row);
        stale.Button1Click();
    }
    stale.Button3Click();
    EXPECT_EQ(dialogs.lastText(), "当前手牌状态没有刷新，该手牌已经在其他地点更换了状态");
    // After the reload just A is offered, and the merge list is emptied so that the outdated
    // choice cannot be repeated.
    EXPECT_EQ(stale.ListBox1->count(), 1);
    EXPECT_EQ(stale.ListBox2->count(), 0);
    EXPECT_EQ(lines(), (QStringList{"A/A", "A/A", "A2/A", "A3/A"}));
}

TEST_P(Tables, SplitWindowTreeRefusalsAndSplit) {
    Tzhangdan_chaifen w;
    // Done before the window is shown. B alone would be no group to split, and the tree would
    // offer only A.
    db().Execute("update 手牌表 set 使用状态 = '占用', 主牌 = 'B' where 手牌号 = 'C'");  // group B = {B, C}
    w.show();
    QTreeWidgetItem* root = w.TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "可供拆分的帐单");
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(root->child(0)->text(0), "A");
    // The main tag is listed under its own group too, which makes three children for A.
    EXPECT_EQ(root->child(0)->childCount(), 3);
    EXPECT_TRUE(root->child(0)->isExpanded());

    struct Case {
        QTreeWidgetItem* node;
        const char* message;
    };
    // The root and the group nodes are headings, not tags. The leaf A is a tag, but the rest of
    // its group hangs on it, so it cannot be taken out.
    const Case refusals[] = {
        {root, "请点下一级的菜单"},
        {root->child(1), "请点下一级的菜单"},
        {w.tagNode("A"), "该餐台为主单，不能拆分，请选择副单拆分"},
    };
    for (const Case& c : refusals) {
        w.TreeView1->setCurrentItem(c.node);
        w.Button1Click();
        EXPECT_EQ(dialogs.lastText(), c.message);
    }
    EXPECT_EQ(w.ListBox2->count(), 0);
    // The order matters below: A3 goes last and so stands at row 2 of the split list. The node is
    // looked up anew on each pass, as every move takes one out of the tree.
    for (const char* t : {"A2", "C", "A3"}) {
        w.TreeView1->setCurrentItem(w.tagNode(t));
        w.Button1Click();
    }
    EXPECT_EQ(w.tagNode("C"), nullptr);
    w.ListBox2->setCurrentRow(2);  // A3 goes back under A
    w.Button2Click();
    EXPECT_NE(w.tagNode("A3"), nullptr);
    dialogs.clear();
    // Without a selection the button does nothing and says nothing, in contrast to a wrong
    // selection.
    w.Button1Click();  // nothing selected now
    EXPECT_TRUE(dialogs.texts().isEmpty());
    w.Button3Click();
    EXPECT_EQ(dialogs.lastText(), "帐单拆分完毕！！");
    EXPECT_EQ(lines(), (QStringList{"A/A", "A/A", "A2/A2", "A3/A", "B/B"}));
    // C has no lines of its own, so its split shows up only in the tag table.
    EXPECT_EQ(db().Scalar("select 主牌 from 手牌表 where 手牌号 = 'C'").toString(), "C");

    w.show();  // group B now has one tag: no longer offered
    ASSERT_EQ(w.TreeView1->topLevelItem(0)->childCount(), 1);
    // A3 was put back, so A still has two tags and remains open to splitting.
    EXPECT_EQ(w.TreeView1->topLevelItem(0)->child(0)->text(0), "A");
}

TEST_P(Tables, ChangeTableStateAndLeaveWindows) {
    TFgenghuan_cantai move;
    // The window takes its tag from this label, so it is filled before show().
    move.Label2->setText("A2");
    move.show();
    QStringList free;
    for (int i = 0; i < move.ComboBox1->count(); ++i) free << move.ComboBox1->itemText(i);
    // The disabled D is left out along with the busy tags.
    EXPECT_EQ(free, QStringList{"C"});
    move.Button1Click();
    EXPECT_EQ(dialogs.lastText(), "请选择更换后的手牌");
    move.ComboBox1->setCurrentIndex(0);
    // C is taken after the list was loaded, so the window still offers it and has to find out on
    // Button1.
    second()->Execute("update 手牌表 set 使用状态 = '占用', 主牌 = 'C' where 手牌号 = 'C'");
    move.Button1Click();
    EXPECT_EQ(dialogs.lastText(), "C 已被占用，请重新选择");
    // C was the only free tag, so the reloaded list is empty.
    EXPECT_EQ(move.ComboBox1->count(), 0);  // reloaded
    EXPECT_EQ(lines(), kLines);

    TFgenggai_zhuangtai state;
    state.Label2->setText("C");
    state.Label4->setText("空闲");  // as the stale floor showed it
    // The state comes from the database and not from Label4, so the outdated 空闲 does not let the
    // change through.
    state.Button2Click();
    EXPECT_EQ(dialogs.lastText(), "该餐台目前状态为：占用，无法更改其状态");
    EXPECT_EQ(db().Scalar("select 使用状态 from 手牌表 where 手牌号 = 'C'").toString(), "占用");
    // D is disabled, not busy, so its state may be changed.
    state.Label2->setText("D");
    state.Button3Click();
    EXPECT_EQ(db().Scalar("select 使用状态 from 手牌表 where 手牌号 = 'D'").toString(), "脏台");

    TFxianzou_bujiezhang leave;
    leave.Label2->setText("A3");
    leave.show();
    EXPECT_EQ(leave.Label5->text(), "A");
    QStringList partners;
    for (int i = 0; i < leave.ComboBox1->count(); ++i) partners << leave.ComboBox1->itemText(i);
    // The tags that may take over the bill are the others of the same group; A3 itself is not
    // offered.
    EXPECT_EQ(partners, (QStringList{"A", "A2"}));
    // Index 1 is A2, a secondary tag. A3's line moves to A2, but its main tag remains A, as the
    // group itself does not change.
    leave.ComboBox1->setCurrentIndex(1);
    leave.Button1Click();
    EXPECT_EQ(lines(), (QStringList{"A/A", "A/A", "A2/A", "A2/A", "B/B"}));
    // B is alone in its group, so there is no other tag to leave its lines with.
    leave.Label2->setText("B");
    leave.show();
    leave.Button1Click();
    EXPECT_EQ(dialogs.lastText(), "没有可寄托的主单");
}

// Merging n bills and splitting their tags off again costs the same statements for 5 bills as
// for 50, and moves every tag and line.
TEST_P(Tables, MergeAndSplitCostTheSameFor5And50Bills) {
    // One entry for each size, compared with each other at the end. No fixed number of statements
    // is expected, only that both sizes need the same.
    struct Cost {
        qint64 merge = 0;
        qint64 split = 0;
    } cost[2];
    int round = 0;
    // 5 has to come before 50. The pattern T5% also matches T50 and its bills, and would count
    // them if they existed already.
    for (int n : {5, 50}) {
        SCOPED_TRACE(n);
        const QString target = QStringLiteral("T%1").arg(n);
        QStringList bills{target};
        // The target is the first of the list, so n − 1 further bills make n in all.
        for (int i = 1; i < n; ++i) bills << QStringLiteral("T%1_%2").arg(n).arg(i);
        // Each bill starts as its own main tag with two lines, of 1 and 2, which gives 2n lines
        // for the checks below.
        for (const QString& t : bills) {
            db().Execute(
                "insert into 手牌表 (手牌号, 使用状态, 主牌, 进店时间, 人数, 押金) values (:t, '占用', :t, "
                "'2026-12-17 19:00:00', 1, 0)",
                {{"t", t}});
            db().Execute(
                "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 金额) values (:t, :t, '茶', 1), (:t, :t, "
                "'饭', 2)",
                {{"t", t}});
        }
        const QVariantHash p{{"p", QStringLiteral("T%1%").arg(n)}, {"g", target}};
        // The counter is read immediately before and after the call, so the test's own inserts and
        // counts stay out of the cost.
        qint64 before = db().StatementCount();
        ASSERT_EQ(TableOperations::MergeBills(db(), bills, target), Result::Done);
        cost[round].merge = db().StatementCount() - before;
        EXPECT_EQ(db().Scalar("select count(*) from 手牌表 where 手牌号 like :p and 主牌 = :g", p).toInt(), n);
        EXPECT_EQ(db().Scalar("select count(*) from 店内消费记录 where 手牌号 like :p and 主牌 = :g", p).toInt(),
                  2 * n);

        // The target is left out, since a main tag cannot be split off from itself.
        QList<QPair<QString, QString>> split;
        for (const QString& t : bills.mid(1)) split << qMakePair(t, target);
        before = db().StatementCount();
        ASSERT_EQ(TableOperations::SplitTags(db(), split), Result::Done);
        // The index moves on only here, after both costs of this round are stored.
        cost[round++].split = db().StatementCount() - before;
        // Each tag is its own main tag again; that includes the target, which never changed.
        EXPECT_EQ(db().Scalar("select count(*) from 手牌表 where 手牌号 like :p and 主牌 = 手牌号", p).toInt(), n);
        EXPECT_EQ(db().Scalar("select count(*) from 店内消费记录 where 手牌号 like :p and 主牌 = 手牌号", p).toInt(),
                  2 * n);
        // Checks that the amounts are still on separate lines: one line of 2 for each bill, none
        // lost or added up.
        EXPECT_EQ(db().Scalar("select count(*) from 店内消费记录 where 手牌号 like :p and 金额 = 2", p).toInt(), n);
    }
    // Equal counts rule out a statement per bill, which would make 50 bills cost more than 5.
    EXPECT_EQ(cost[0].merge, cost[1].merge);
    EXPECT_EQ(cost[0].split, cost[1].split);
    const QMap<QString, QString> after = tags();
    // The tags of the fixture are not part of these merges and must not have been caught by the
    // wide updates.
    for (const QString& other : baseline.keys()) EXPECT_EQ(after.value(other), baseline.value(other));
}

// Both engines run the same tests, so a statement or trigger that behaves differently on one of
// them shows up under that engine's name.
INSTANTIATE_TEST_SUITE_P(Engines, Tables, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
