// Staff and their status, commissions per grade, tastes and delivery staff, through the
// windows' controls, on both engines.
#include "BasedataWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Unlike a real clearing of the field, an empty text here sends no key and only selects what is
// there. A caller that needs an empty field must clear it itself, as TasteNumbers does.
void type(QLineEdit* e, const QString& text) {
    e->selectAll();
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(e, &press);
    }
}

// Fixture for the staff windows, which come from the base class. Each test inserts its rows first
// and then calls show(), so the window opens on data that is already there.
class Staff : public BasedataWindows {
protected:
    void selectRow(TDBGridEh* grid, int row) { grid->setCurrentIndex(grid->model()->index(row, 0)); }
};

TEST_P(Staff, ListTurnsEmptyStatesIdleAndEditsRows) {
    db().Execute("insert into 服务员列表 (姓名, 状态) values ('小王', null), ('小李', ''), ('小张', '忙')");
    fuwuyuan_list->show();
    // Showing the window writes 闲 into the rows whose state is null or empty. 小张 is 忙 and keeps
    // it, so two of three match.
    EXPECT_EQ(count("select count(*) from 服务员列表 where 状态 = '闲'"), 2);
    EXPECT_EQ(fuwuyuan_list->DBComboBox2->count(), 3);  // the grades
    // Typing switches the buttons; moving to another row posts the change and restores them.
    selectRow(fuwuyuan_list->DBGridEh1, 0);
    // The edit is only pending now. The add button becomes the save button, and Button4 is locked
    // until the row is posted or dropped.
    type(fuwuyuan_list->DBEdit2, "技师");
    EXPECT_EQ(fuwuyuan_list->Button2->text(), "保存");
    EXPECT_FALSE(fuwuyuan_list->Button4->isEnabled());
    selectRow(fuwuyuan_list->DBGridEh1, 1);
    EXPECT_EQ(value("select 职务 from 服务员列表 where 姓名 = '小王'"), "技师");
    EXPECT_EQ(fuwuyuan_list->Button2->text(), "添加");
    EXPECT_TRUE(fuwuyuan_list->Button4->isEnabled());
    // 编辑 then 取消 drops the change and leaves 查询 alone.
    fuwuyuan_list->Button3Click();
    type(fuwuyuan_list->DBEdit1, "小刘");
    fuwuyuan_list->Button3Click();
    EXPECT_EQ(fuwuyuan_list->Button1->text(), "查询");
    EXPECT_EQ(count("select count(*) from 服务员列表 where 姓名 = '小刘'"), 0);
    // 添加 / 保存.
    fuwuyuan_list->Button2Click();
    type(fuwuyuan_list->DBEdit1, "小赵");
    fuwuyuan_list->Button2Click();
    EXPECT_EQ(count("select count(*) from 服务员列表 where 姓名 = '小赵'"), 1);
    // Closing drops a pending change.
    type(fuwuyuan_list->DBEdit1, "小钱");
    // Closing has to cancel the edit explicitly, because merely moving to another row would have
    // posted 小钱.
    fuwuyuan_list->Close();
    EXPECT_EQ(count("select count(*) from 服务员列表 where 姓名 = '小钱'"), 0);
}

TEST_P(Staff, StatusDialog) {
    db().Execute("insert into 服务员列表 (姓名, 状态, 开始时间) values ('小王', '闲', '')");
    // The start time is written to the second, so the clock is held still for the whole test to
    // make the expected text exact.
    testing_support::ClockGuard clock(QDateTime(QDate(2024, 3, 5), QTime(18, 30, 15)));
    struct Case {
        QString choice;
        QString state;
        QString since;
        QString message;
    };
    // All cases work on the same row, so their order matters: 休息 is refused and must leave the 忙
    // and the time set by the case before it, and 闲 then empties the time.
    const Case cases[] = {
        {"忙", "忙", "2024-03-05 18:30:15", ""},
        {"休息", "忙", "2024-03-05 18:30:15", "状态选择错误"},
        {"闲", "闲", "", ""},
    };
    fuwuyuan_list->show();
    for (const Case& c : cases) {
        dialogs.clear();
        selectRow(fuwuyuan_list->DBGridEh1, 0);
        scripts.expect<TFfuwuyuan_zhuangtai>([&](TFfuwuyuan_zhuangtai* w) {
            EXPECT_EQ(w->Label2->text(), "小王");
            w->ComboBox1->setCurrentText(c.choice);
            w->Button1Click();
            // A refused choice keeps the dialog open, so it is ended with the other button; an
            // accepted one closes by itself.
            if (!c.message.isEmpty()) w->Button2Click();
        });
        fuwuyuan_list->Button5Click();
        EXPECT_EQ(dialogs.lastText(), c.message) << c.choice.toStdString();
        EXPECT_EQ(value("select 状态 from 服务员列表"), c.state) << c.choice.toStdString();
        EXPECT_EQ(value("select coalesce(开始时间, '') from 服务员列表"), c.since) << c.choice.toStdString();
    }
}

TEST_P(Staff, CommissionsPerGrade) {
    // The window takes the item's name from this label: 足疗 is stored as 项目名称 in the rows below.
    Fticheng_shezhi->Label2->setText("足疗");
    Fticheng_shezhi->Label4->setText("88");
    Fticheng_shezhi->show();
    EXPECT_EQ(Fticheng_shezhi->ComboBox1->currentText(), "");
    EXPECT_EQ(Fticheng_shezhi->Edit1->text(), "1");
    EXPECT_EQ(Fticheng_shezhi->Edit2->text(), "2");
    // The missing grade is reported before anything is written, even though both amounts already
    // hold valid defaults.
    Fticheng_shezhi->Button1Click();
    EXPECT_EQ(dialogs.lastText(), "请选择即使类型");
    EXPECT_EQ(count("select count(*) from 服务项目提成"), 0);
    Fticheng_shezhi->ComboBox1->setCurrentText("高级技师");
    Fticheng_shezhi->Edit1->setText("x");
    Fticheng_shezhi->Button1Click();
    EXPECT_EQ(dialogs.lastText(), "轮单提成请输入数字");
    Fticheng_shezhi->Edit1->setText("10.5");
    Fticheng_shezhi->Button1Click();
    // Nothing joins the two entries: both rows are kept, each with 10.5 from Edit1 and the
    // untouched 2 from Edit2.
    Fticheng_shezhi->Button1Click();  // the same grade twice
    EXPECT_EQ(
        count("select count(*) from 服务项目提成 where 项目名称 = '足疗' and 技师类型 = '高级技师' and 提成 = 10.5 "
              "and 点单提成 = 2"),
        2);
    // Deletion works on the selected row; of the two equal rows one must remain.
    selectRow(Fticheng_shezhi->DBGridEh1, 1);
    Fticheng_shezhi->Button2Click();
    EXPECT_EQ(count("select count(*) from 服务项目提成"), 1);
}

TEST_P(Staff, TasteNumbers) {
    // Number 2 is inserted before number 1, so that table order and number order differ.
    db().Execute("insert into 口味 (口味编号, 口味) values (2, '微辣'), (1, '不要葱')");
    fkouwei_shezhi->show();
    EXPECT_EQ(fkouwei_shezhi->DBEdit1->text(), "不要葱");  // in number order
    EXPECT_FALSE(fkouwei_shezhi->Button2->isEnabled());
    fkouwei_shezhi->Button1Click();
    EXPECT_FALSE(fkouwei_shezhi->Button1->isEnabled());
    EXPECT_TRUE(fkouwei_shezhi->Button2->isEnabled());
    type(fkouwei_shezhi->DBEdit1, "特辣");
    struct Case {
        QString number;
        QString message;
    };
    // The first three are refused and leave the new row pending, so 特辣 is typed only once. 2
    // already belongs to 微辣, and 3 is then saved.
    const Case cases[] = {{"", "编号必须是整数"}, {"3a", "编号必须是整数"}, {"2", "该编号已经存在"}, {"3", ""}};
    for (const Case& c : cases) {
        dialogs.clear();
        type(fkouwei_shezhi->DBEdit2, c.number);
        if (c.number.isEmpty()) fkouwei_shezhi->DBEdit2->clear();
        fkouwei_shezhi->Button2Click();
        EXPECT_EQ(dialogs.lastText(), c.message) << c.number.toStdString();
    }
    // count() only fetches a number here: the 3 is the stored 口味编号, not a number of rows.
    EXPECT_EQ(count("select 口味编号 from 口味 where 口味 = '特辣'"), 3);
    EXPECT_TRUE(fkouwei_shezhi->Button1->isEnabled());
    // Delete asks first.
    dialogs.answer(false);
    fkouwei_shezhi->Button3Click();
    EXPECT_EQ(count("select count(*) from 口味"), 3);
    dialogs.answer(true);
    fkouwei_shezhi->Button3Click();
    EXPECT_EQ(count("select count(*) from 口味"), 2);
}

TEST_P(Staff, DeliveryEditorCancelDropsTheChange) {
    db().Execute("insert into 送餐员列表 (姓名, 电话) values ('老周', '138')");
    peisongyuan_list->show();
    peisongyuan_list->Button2Click();  // 修改
    // The editor stays open after the click returns, so the test works on it directly without a
    // script.
    ASSERT_TRUE(peisongyuan_add->isVisible());
    type(peisongyuan_add->DBEdit1, "老吴");
    peisongyuan_add->Button2Click();  // 取消
    // The editor works on the list window's query, so a cancel has to bring that query back to
    // browsing with the old name, besides leaving the table alone.
    EXPECT_EQ(peisongyuan_list->ADOQuery1.state(), TADOQuery::State::Browse);
    EXPECT_EQ(peisongyuan_list->ADOQuery1.FieldByName("姓名").AsString(), "老周");
    EXPECT_EQ(value("select 姓名 from 送餐员列表"), "老周");
    peisongyuan_list->Button1Click();  // 新建
    type(peisongyuan_add->DBEdit1, "老吴");
    type(peisongyuan_add->DBEdit2, "139");
    peisongyuan_add->Button1Click();
    EXPECT_FALSE(peisongyuan_add->isVisible());
    EXPECT_EQ(count("select count(*) from 送餐员列表 where 姓名 = '老吴' and 电话 = '139'"), 1);
    // The list's own query already holds the new row beside 老周, without the window being shown
    // again.
    EXPECT_EQ(peisongyuan_list->ADOQuery1.RecordCount(), 2);
}

// Each staff test runs once on each engine.
INSTANTIATE_TEST_SUITE_P(Engines, Staff, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
