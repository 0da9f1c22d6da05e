// Data-aware edits over an editable query, and the list editors' captions.
#include "DBControls.h"
#include "DBGridEh.h"
#include "Harness.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {
// Types text into a widget as the keyboard would.
void keyClicks(QWidget* w, const QString& text) {
    // One press event goes out per UTF-16 unit. The key code is 0, so the widget has only the
    // event's text to go by, and sendEvent returns after the widget has handled it.
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}
}  // namespace

// Each test runs once per engine on a fresh two-row table, with an open, editable query over it
// ordered by id.
class DBControls : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        // A skip here returns from SetUp and keeps the test body from running, so c and q are not
        // used while still null.
        if (!openEngineDb(GetParam(), db_)) GTEST_SKIP() << "no PostgreSQL server";
        c = db_.conn.get();
        c->Execute("CREATE TABLE \"卡类\" (" + c->dialect().autoIdDefinition("id") +
                   ", \"会员卡类型\" TEXT, \"描述\" TEXT, \"允许\" TEXT)");
        c->Execute("insert into 卡类 (会员卡类型, 描述, 允许) values ('金卡', '八折', '是'), ('银卡', '九折', '否')");
        q = std::make_unique<TADOQuery>(c);
        q->setSQL("select * from 卡类 order by id");
        q->setEditTable("卡类");
        q->Open();
    }
    // Declared first and so destroyed last: the query goes before the connection that db_ owns and
    // c merely points to.
    EngineDb db_;
    TADOConnection* c = nullptr;
    std::unique_ptr<TADOQuery> q;
};

TEST_P(DBControls, ShowTheCurrentRowAndTypingStartsAnEdit) {
    TDBGridEh grid;
    grid.setDataSet(q.get());
    // Declared before the edits that are given its address, so they are destroyed first.
    TDataSource ds(q.get());
    ds.followGrid(&grid);
    TDBEdit name;
    TDBComboBox desc;
    desc.addItems({"八折", "七折"});
    TDBCheckBox allow("允许");
    name.setDataSource(&ds, "会员卡类型");
    desc.setDataSource(&ds, "描述");
    allow.setDataSource(&ds, "允许");
    EXPECT_EQ(name.text(), "金卡");
    EXPECT_EQ(desc.currentText(), "八折");
    EXPECT_TRUE(allow.isChecked());

    // Moving the grid is enough to refresh the edits, because followGrid ties the data source to
    // the grid's current row.
    grid.setCurrentIndex(grid.model()->index(1, 0));
    EXPECT_EQ(name.text(), "银卡");
    EXPECT_FALSE(allow.isChecked());

    int started = 0;
    ds.onEditStarted = [&]() { ++started; };
    EXPECT_EQ(q->state(), TADOQuery::State::Browse);
    // With the old text selected, the first typed character replaces it. Two characters follow,
    // yet the edit is reported as started once.
    name.selectAll();
    keyClicks(&name, "铜卡");
    EXPECT_EQ(q->state(), TADOQuery::State::Edit);
    EXPECT_EQ(started, 1);
    // The grid cannot leave the row being edited.
    grid.setCurrentIndex(grid.model()->index(0, 0));
    EXPECT_EQ(grid.currentIndex().row(), 1);
    // RecNo counts from 1 while the grid's rows count from 0, so row 1 is record 2.
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_EQ(name.text(), "铜卡");
    // The box was unchecked for 否; the click checks it, and Post stores 是.
    allow.click();
    desc.setCurrentIndex(-1);  // a change by code writes nothing
    ds.Post();
    // The row is found by its 描述, which still holds 九折 because clearing the combo box by code did
    // not reach the field.
    EXPECT_EQ(c->Scalar("select 会员卡类型 from 卡类 where 描述 = '九折'").toString(), "铜卡");
    EXPECT_EQ(c->Scalar("select 允许 from 卡类 where 描述 = '九折'").toString(), "是");
    EXPECT_EQ(c->Scalar("select 会员卡类型 from 卡类 where 描述 = '八折'").toString(), "金卡");

    // A cancelled edit shows the stored row again.
    keyClicks(&name, "X");
    ds.Cancel();
    EXPECT_EQ(name.text(), "铜卡");

    // A new row: empty edits, the typed values inserted.
    ds.Append();
    EXPECT_EQ(name.text(), "");
    keyClicks(&name, "钻石卡");
    desc.lineEdit()->selectAll();
    // This text is not among the combo box's items, so it shows that free text is stored too.
    keyClicks(desc.lineEdit(), "七五折");
    ds.Post();
    EXPECT_EQ(c->Scalar("select 描述 from 卡类 where 会员卡类型 = '钻石卡'").toString(), "七五折");
    EXPECT_EQ(started, 2);  // the edit before the cancel; the appended row was already in edit
}

TEST_P(DBControls, TypingIntoAnEmptyTableChangesNothing) {
    c->Execute("delete from 卡类");
    // After the requery there is no current row, so a key press has nothing to edit and the query
    // must stay in Browse.
    q->Requery();
    TDataSource ds(q.get());
    TDBEdit name;
    name.setDataSource(&ds, "会员卡类型");
    keyClicks(&name, "金卡");
    EXPECT_EQ(q->state(), TADOQuery::State::Browse);
}

INSTANTIATE_TEST_SUITE_P(Engines, DBControls, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

TEST(ListEditorCaptions, SwitchAndRestore) {
    QPushButton add("添加"), edit("编辑"), del("删除");
    TListEditorCaptions caps(&add, &edit, &del);
    EXPECT_FALSE(caps.editing());
    // While editing, the first two buttons turn into save and cancel and deleting is disabled;
    // restore must bring back all three as they were.
    caps.setEditing();
    EXPECT_EQ(add.text(), "保存");
    EXPECT_EQ(edit.text(), "取消");
    EXPECT_FALSE(del.isEnabled());
    EXPECT_TRUE(caps.editing());
    caps.restore();
    EXPECT_EQ(add.text(), "添加");
    EXPECT_EQ(edit.text(), "编辑");
    EXPECT_TRUE(del.isEnabled());
}
