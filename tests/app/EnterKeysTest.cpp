// Enter at the counter, pressed as a person does (on the field with the focus): it moves
// through each dialog's fields in the dialog's order and presses a button only where the order
// ends on it and it has the focus. No Enter reaches a button the field did not ask for.
#include "Harness.h"
#include "Udm.h"
#include "Ukaidan.h"
#include "Ukehu_add.h"
#include "Upeisongyuan_list.h"
#include "Ushoupai_add.h"
#include "Uxiaoshou.h"
#include "Uxiaoshou2.h"
#include "Uyuding.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace testing_support;

namespace {

class EnterKeys : public ::testing::Test {
protected:
    void SetUp() override {
        std::unique_ptr<PgDatabase> none;
        if (!prepareDataModuleEngine(folder, DbEngine::Sqlite, none)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        Rights.fill(QString(34, u'1'));
    }
    void TearDown() override {
        DM = nullptr;
        dm.ADOConnection1.Close();
    }

    // Enter on the field with the focus; the name of the widget that has it afterwards.
    static QString enterOn(TForm* w, const char* field) {
        auto* from = w->findChild<QWidget*>(QString::fromLatin1(field));
        if (!from) return QStringLiteral("no field ") + QString::fromLatin1(field);
        from->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        return w->focusWidget() ? w->focusWidget()->objectName() : QString();
    }

    TempProgramFolder folder;
    DialogRecorder dialogs;
    ModalScripts scripts;
    TDM dm;
};

struct Move {
    const char* field;
    const char* next;  // the field itself: Enter stays
};

struct Case {
    const char* dialog;
    std::function<TForm*()> create;
    std::vector<Move> moves;
    std::function<void(TForm*)> shown = nullptr;  // what the person does first
};

TEST_F(EnterKeys, MovesThroughEachDialogsFieldsInItsOrder) {
    const Case cases[] = {
        {"餐位设置",
         [] { return TForm::Create<Tshoupai_add>(); },
         {{"DBEdit1", "DBComboBox1"}, {"DBComboBox1", "DBEdit2"}, {"DBEdit2", "Button1"}}},
        {"配送员管理",
         [] { return TForm::Create<Tpeisongyuan_add>(); },
         {{"DBEdit1", "DBEdit2"}, {"DBEdit2", "Button1"}}},
        {"客户管理",
         [] { return TForm::Create<Tkehu_add>(); },
         {{"Edit8", "Edit1"},
          {"Edit1", "Edit5"},
          {"Edit5", "Edit6"},
          {"Edit6", "Edit2"},
          {"Edit2", "Edit3"},
          {"Edit3", "Button1"},
          {"Edit7", "Edit6"},
          {"Edit4", "Edit3"}}},
        {"手工开票",
         [] { return TForm::Create<Txiaoshou>(); },
         {{"Edit9", "ComboBox6"},
          {"ComboBox6", "ComboBox8"},
          {"ComboBox8", "ComboBoxkhbz"},
          {"ComboBox4", "ComboBox8"},
          {"ComboBox2", "ComboBox1"},
          {"ComboBox1", "ComboBox3"},
          {"ComboBox3", "ComboBox5"},
          {"ComboBox5", "Edit2"},
          {"Edit2", "ComboBox1"}}},
        {"来电订餐",
         [] { return TForm::Create<Txiaoshou2>(); },
         {{"Edit9", "ComboBox7"},
          {"ComboBox7", "ComboBox10"},
          {"ComboBox4", "ComboBox7"},
          {"ComboBox2", "ComboBox3"},
          {"ComboBox5", "Edit2"},
          {"Edit2", "ComboBox1"}},
         [](TForm* w) {  // the takeout page
             auto* phone = static_cast<Txiaoshou2*>(w);
             phone->PageControl1->setCurrentWidget(phone->TabSheet4);
         }},
        {"手工预定",
         [] { return TForm::Create<Tyuding>(); },
         {{"Edit2", "Edit3"},
          {"Edit3", "Edit1"},
          {"Edit1", "dp1"},
          {"dp1", "dp2"},
          {"dp2", "ComboBox1"},
          {"ComboBox1", "Button1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        std::unique_ptr<TForm> w(c.create());
        w->show();
        if (c.shown) c.shown(w.get());
        QApplication::processEvents();
        for (const Move& m : c.moves) {
            EXPECT_EQ(enterOn(w.get(), m.field).toStdString(), m.next) << m.field;
            // Moving on presses nothing: the dialog stays, with nothing said.
            EXPECT_TRUE(w->isVisible()) << m.field;
        }
        EXPECT_TRUE(dialogs.entries().empty()) << dialogs.texts().join(" | ").toStdString();
        w->hide();
    }
}

// Enter on the button an order ends at presses it; Enter in a field without a rule of its own
// presses no button at all (Qt would press the first one on its own).
TEST_F(EnterKeys, OnlyTheFocusedEndButtonOrANamedDefaultTakesEnter) {
    std::unique_ptr<Tshoupai_add> tag(TForm::Create<Tshoupai_add>());
    int presses = 0;
    QObject::connect(tag->Button1, &QPushButton::clicked, [&] { ++presses; });
    tag->show();
    enterOn(tag.get(), "DBEdit2");
    EXPECT_EQ(presses, 0);
    enterOn(tag.get(), "Button1");
    EXPECT_EQ(presses, 1);

    // 开单: Enter in the guest count opens the bill once, and no button is pressed besides.
    dm.ADOConnection1.Execute("insert into 包房区域 (包房区域, 计时标准) values ('大厅', '')");
    dm.ADOConnection1.Execute("insert into 手牌表 (手牌号, 包房区域, 使用状态) values ('A1', '大厅', '空闲')");
    std::unique_ptr<Tkaidan> open(TForm::Create<Tkaidan>());
    int pressed = 0;
    for (QPushButton* b : open->findChildren<QPushButton*>())
        QObject::connect(b, &QPushButton::clicked, [&] { ++pressed; });
    open->TagNo = "A1";
    open->show();
    open->cb1->setChecked(false);
    enterOn(open.get(), "Edit1");
    EXPECT_EQ(dm.ADOConnection1.Scalar("select 使用状态 from 手牌表 where 手牌号 = 'A1'").toString(), "占用");
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.texts().join(" | ").toStdString();
}

}  // namespace
