// Operators: the users window with its rights check list, the operator editor, and the
// password change.
#include "AppWindows.h"

#include "Password.h"
#include "Ucaozuoyuan_add.h"

#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

using testing_support::ModalScripts;

// Fixture for the tests on the users window yonghu_shezhi. They drive its widgets and then read
// the 登陆 table to see what was really stored.
class Operators : public AppWindows {
protected:
    void SetUp() override {
        AppWindows::SetUp();
        // Set after the base SetUp and in place of a login, which no test here performs.
        // PasswordChange depends on it, as the password window works on the current operator.
        OperatorName = "admin";
    }
    // Looks through the top level only, where the operators are; their groups are the children.
    // The tree owns the returned item and is rebuilt after an addition or a new showing, so look
    // it up again instead of keeping the pointer.
    QTreeWidgetItem* operatorNode(const QString& user) {
        for (int i = 0; i < yonghu_shezhi->TreeView1->topLevelItemCount(); ++i)
            if (yonghu_shezhi->TreeView1->topLevelItem(i)->text(0) == user)
                return yonghu_shezhi->TreeView1->topLevelItem(i);
        return nullptr;
    }
    QString rights(const QString& user, int group) {
        // The group number, 1 to 9, becomes part of the column name, which cannot be a bound
        // parameter. The user name is bound, so names with quotes work.
        return value(QString("select right%1 from 登陆 where 用户=:u").arg(group), {{"u", user}});
    }
    // Adds an operator through 新建 and the editor it opens.
    void create(const QString& user, const QString& pw, const QString& again, const QString& name = "新人") {
        ModalScripts scripts;
        // Registered before Button1 is clicked, because the click blocks until the editor closes.
        // Capturing by reference is fine, since the script runs inside that click.
        scripts.expect<Tcaozuoyuan_add>([&](Tcaozuoyuan_add* w) {
            EXPECT_EQ(w->windowTitle(), "操作员添加");
            EXPECT_TRUE(w->Edit2->isVisible());
            w->Edit1->setText(user);
            w->Edit2->setText(pw);
            w->Edit3->setText(again);
            w->Edit4->setText(name);
            w->Button1->click();
            // A refused entry leaves the editor open. Without this cancel the modal window would
            // never end and the click below would not return.
            if (w->isVisible()) w->Button2->click();
        });
        yonghu_shezhi->Button1->click();
        EXPECT_TRUE(scripts.allUsed());
    }
};

TEST_P(Operators, CheckListStoresTheSelectedGroupAtOnce) {
    yonghu_shezhi->show();
    QTreeWidgetItem* admin = operatorNode("admin");
    ASSERT_NE(admin, nullptr);
    ASSERT_EQ(admin->childCount(), 9);
    EXPECT_EQ(admin->child(1)->text(0), "2. 日常业务");

    yonghu_shezhi->TreeView1->setCurrentItem(admin->child(1));
    ASSERT_EQ(yonghu_shezhi->clb->count(), 9);
    EXPECT_EQ(yonghu_shezhi->clb->item(8)->text(), "免单");
    // There is no save step: the change is in the table as soon as the box is unchecked. Item 2 is
    // the third position, so nine ones become 110111111.
    yonghu_shezhi->clb->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(rights("admin", 2), "110111111");  // exactly the group's positions

    yonghu_shezhi->TreeView1->setCurrentItem(admin->child(0));
    EXPECT_EQ(yonghu_shezhi->clb->count(), 4);
    yonghu_shezhi->clb->item(3)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(rights("admin", 1), "1110");

    // An operator node shows no group: nothing can be stored for it by accident.
    addOperator("乙", "pw", {"0000"});
    // The operator was added behind the window's back, and the tree is read from the table again
    // only at a new showing.
    yonghu_shezhi->hide();
    yonghu_shezhi->show();
    QTreeWidgetItem* other = operatorNode("乙");
    ASSERT_NE(other, nullptr);
    yonghu_shezhi->TreeView1->setCurrentItem(other);
    EXPECT_EQ(yonghu_shezhi->Label3->text(), "乙");
    EXPECT_EQ(yonghu_shezhi->clb->count(), 0);
    // Called directly, as if the list had been clicked with no group selected. It must write
    // nothing, so the stored "0000" stays.
    yonghu_shezhi->clbClick();
    EXPECT_EQ(rights("乙", 1), "0000");
}

TEST_P(Operators, EditorAddsRenamesAndRefuses) {
    yonghu_shezhi->show();
    struct Case {
        const char* user;
        const char* pw;
        const char* again;
        const char* message;
    };
    // Each row breaks one rule only, so the message shows which check refused it. The count after
    // the loop confirms that no refused operator was stored.
    const Case refused[] = {
        {"", "a", "a", "请输入用户名"},
        {"丙", "", "", "请输入密码"},
        {"丙", "a", "b", "两次密码输入的不一致！！"},
        {"admin", "a", "a", "此用户名已经存在！！"},
    };
    for (const auto& c : refused) {
        dialogs.clear();
        create(c.user, c.pw, c.again);
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
    }
    EXPECT_EQ(value("select count(*) from 登陆"), "1");

    dialogs.clear();
    // The quote and the semicolon must reach the table as plain text. If the name were pasted into
    // the SQL, the statement would break or the table be dropped, and the queries below would
    // fail.
    create("丙'; drop table 登陆; --", "秘密", "秘密");
    EXPECT_TRUE(dialogs.entries().empty());
    const QString user = "丙'; drop table 登陆; --";
    EXPECT_NE(operatorNode(user), nullptr);  // the tree was rebuilt
    // A new operator starts with nothing allowed: 31 zeros in each group, more than the positions
    // the group has.
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(rights(user, k), QString(31, '0'));
    EXPECT_TRUE(Password::verify(value("select 密码 from 登陆 where 用户=:u", {{"u", user}}), "秘密"));
    EXPECT_TRUE(Password::isHash(value("select 密码 from 登陆 where 用户=:u", {{"u", user}})));

    // Edit mode: shown without blocking, password fields hidden; the name must stay unique and
    // non-empty; rights and password are kept.
    yonghu_shezhi->TreeView1->setCurrentItem(operatorNode(user)->child(4));
    yonghu_shezhi->Button2->click();
    // In edit mode the click returns while the editor is still open, so the test works on it
    // directly through this pointer and needs no modal script.
    Tcaozuoyuan_add* ed = yonghu_shezhi->Editor;
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->isVisible());
    EXPECT_FALSE(ed->Edit2->isVisible());
    EXPECT_EQ(ed->Edit1->text(), user);
    EXPECT_EQ(ed->Edit4->text(), "新人");
    for (auto [name, message] : {std::pair{"", "请输入用户名"}, std::pair{"admin", "此用户名已经存在！！"}}) {
        dialogs.clear();
        ed->Edit1->setText(name);
        ed->Button1->click();
        EXPECT_EQ(dialogs.texts(), QStringList{message});
        EXPECT_TRUE(ed->isVisible());
    }
    dialogs.clear();
    ed->Edit1->setText("丁");
    ed->Edit4->setText("丁一");
    ed->Button1->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"修改完毕"});
    EXPECT_FALSE(ed->isVisible());
    EXPECT_EQ(value("select 姓名 from 登陆 where 用户='丁'"), "丁一");
    EXPECT_EQ(rights("丁", 3), QString(31, '0'));
    // The edit saved a new user name while the password fields were hidden, so the stored hash
    // must still match the password given at creation.
    EXPECT_TRUE(Password::verify(value("select 密码 from 登陆 where 用户='丁'"), "秘密"));
    EXPECT_EQ(yonghu_shezhi->ADOQuery1.RecordCount(), 2);  // the operator table was read again
    EXPECT_NE(operatorNode(user), nullptr);                // the tree shows the new name only at the next showing
}

TEST_P(Operators, DeleteNeedsAnOperatorNodeAndConfirmation) {
    addOperator("戊", "pw", {});
    yonghu_shezhi->show();
    // With a group node selected only the hint appears. No confirmation is asked, so no answer is
    // queued for this click.
    yonghu_shezhi->TreeView1->setCurrentItem(operatorNode("戊")->child(0));
    yonghu_shezhi->Button3->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"请选择第一层操作员的用户名"});

    yonghu_shezhi->TreeView1->setCurrentItem(operatorNode("戊"));
    // The same click is made twice, first refused and then confirmed, to show that the row goes
    // only after a confirmation.
    dialogs.answer(false);
    yonghu_shezhi->Button3->click();
    EXPECT_EQ(value("select count(*) from 登陆 where 用户='戊'"), "1");
    dialogs.answer(true);
    yonghu_shezhi->Button3->click();
    EXPECT_EQ(dialogs.texts().last(), "确实要删除吗？");
    EXPECT_EQ(value("select count(*) from 登陆 where 用户='戊'"), "0");
    EXPECT_EQ(operatorNode("戊"), nullptr);
}

TEST_P(Operators, PasswordChange) {
    // The stored value is not a hash here, so the check of the old password must accept plain
    // values as well. After the change the column must hold a hash.
    db().Execute("update 登陆 set 密码='旧的' where 用户='admin'");  // a plain value from earlier
    struct Case {
        const char* old;
        const char* fresh;
        const char* again;
        const char* message;
    };
    // The order matters: the first three attempts are refused and must leave the password as it
    // was, or 旧的 would no longer be accepted in the last one.
    const Case cases[] = {
        {"旧的", "", "", "新密码不能为空！！"},
        {"旧的", "新的", "新", "两次输入的密码不相同！！"},
        {"错的", "新的", "新的", "原密码错误！！"},
        {"旧的", "新的", "新的", "密码修改成功！！"},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        ModalScripts scripts;
        scripts.expect<Txiugai_mima>([&](Txiugai_mima* w) {
            EXPECT_TRUE(w->Edit1->text().isEmpty());  // emptied at each showing
            w->Edit1->setText(c.old);
            w->Edit2->setText(c.fresh);
            w->Edit3->setText(c.again);
            w->Button1->click();
            // Only a successful change closes the window by itself; after a refusal it has to be
            // cancelled, or trigger() would not return.
            if (w->isVisible()) w->Button2->click();
        });
        mainForm->miMimaXiugai->trigger();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
    }
    const QString stored = value("select 密码 from 登陆 where 用户='admin'");
    EXPECT_TRUE(Password::isHash(stored));
    EXPECT_TRUE(Password::verify(stored, "新的"));
}

INSTANTIATE_TEST_SUITE_P(Engines, Operators, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });
