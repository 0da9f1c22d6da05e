// On a fresh install, the program as it starts: the menu opens the base-data window, where a new
// user adds a timed-charge standard, an area, and tags one at a time and in a batch, which the
// floor view shows at once.
#include "FloorView.h"
#include "Harness.h"
#include "Program.h"
#include "Ubaofang_add.h"
#include "Udm.h"
#include "Ujichu_ziliao.h"
#include "Ujishi_add.h"
#include "Ulogin.h"
#include "Umain.h"
#include "Ushoupai_add.h"
#include "Ushoupai_piliang.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {
// Sends one key press per character, so the edit handles the text as user input and emits
// textEdited, which setText would not do. Selecting everything first makes the first character
// replace the old content.
void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
    }
}
}  // namespace

TEST(FreshInstall, ANewUserSetsUpAreasAndTagsThatTheFloorShows) {
    TempProgramFolder dir;
    DialogRecorder dialogs;
    ModalScripts scripts;
    // Scripts are queued before the call that opens their window: the login is answered while
    // MainBlock is still running, so the test gets control back only after it.
    scripts.expect<Tlogin>([](Tlogin* w) {
        w->ComboBox1->setEditText("admin");
        w->Edit2->setText("admin");
        w->BitBtn1->click();
    });
    ASSERT_EQ(MainBlock(false), 0);
    ASSERT_TRUE(mainForm && mainForm->isVisible());

    mainForm->miJichuZiliao->trigger();
    ASSERT_NE(jichu_ziliao, nullptr);
    EXPECT_TRUE(jichu_ziliao->isVisible());

    // A timed-charge standard.
    jichu_ziliao->PageControl1->setCurrentIndex(5);
    // Queued ahead of the click for the same reason as the login. The name typed here, 包厢计时, is
    // what the area below picks as its standard.
    scripts.expect<TFjishi_add>([](TFjishi_add* e) {
        type(e->DBEdit1, "包厢计时");
        e->Edit2->setText("20");
        e->Button1->click();
    });
    jichu_ziliao->BtnRateAdd->click();

    // An area using it.
    jichu_ziliao->PageControl1->setCurrentIndex(2);
    jichu_ziliao->BtnAreaAdd->click();
    // No script is queued for this window: the click returns with it open, and the test fills it
    // in directly through its global pointer.
    type(baofang_add->DBEdit1, "大厅");
    baofang_add->DBComboBox1->setCurrentIndex(baofang_add->DBComboBox1->findText("包厢计时"));
    // Qt emits textActivated only for a user's choice, not for setCurrentIndex, so the signal is
    // sent by hand to run whatever is connected to it.
    emit baofang_add->DBComboBox1->textActivated("包厢计时");
    baofang_add->Button1->click();
    // Reads the stored row back, which shows that the chosen standard reached the database and not
    // just the box.
    EXPECT_EQ(DM->ADOConnection1.Scalar("select 计时标准 from 包房区域 where 包房区域 = '大厅'").toString(),
              "包厢计时");

    // One tag, then a batch; both show on the floor at once.
    jichu_ziliao->BtnTagAdd->click();
    type(shoupai_add->DBEdit1, "T1");
    // The tag is placed in the area saved a moment ago, so the area step has to come first.
    shoupai_add->DBComboBox1->setCurrentIndex(shoupai_add->DBComboBox1->findText("大厅"));
    emit shoupai_add->DBComboBox1->textActivated("大厅");
    type(shoupai_add->DBEdit2, "1");
    shoupai_add->Button1->click();
    // An assertion that stops the test, since the following lines dereference floorView.
    ASSERT_NE(floorView, nullptr);
    EXPECT_NE(floorView->itemOf("T1"), nullptr);

    jichu_ziliao->BtnTagBatch->click();
    shoupai_piliang->Edit1->setText("1");
    shoupai_piliang->Edit2->setText("3");
    shoupai_piliang->Edit3->setText("A");
    shoupai_piliang->ComboBox1->setCurrentIndex(shoupai_piliang->ComboBox1->findText("大厅"));
    shoupai_piliang->Button1->click();
    EXPECT_TRUE(dialogs.saw("添加成功！！"));
    // A2 was never typed: the numbers were 1 and 3 and the prefix A. Finding it shows that the
    // batch filled in the tag between them.
    EXPECT_NE(floorView->itemOf("A2"), nullptr);
    // Looks through all the tabs because the position of the new area's tab is not fixed by the
    // test.
    bool areaTab = false;
    for (int i = 0; i < floorView->PageControl1->count(); ++i)
        areaTab = areaTab || floorView->PageControl1->tabText(i) == "大厅";
    EXPECT_TRUE(areaTab);
    // Fails if a queued script never ran, that is, if the login or the timed-charge window did not
    // open.
    EXPECT_TRUE(scripts.allUsed());

    // The add windows' pointers are only cleared, not deleted, once jichu_ziliao is gone. DM is
    // deleted last, after the windows that were working on its data.
    delete jichu_ziliao;
    jichu_ziliao = nullptr;
    baofang_add = nullptr;
    shoupai_add = nullptr;
    shoupai_piliang = nullptr;
    Fjishi_add = nullptr;
    delete loginForm;
    loginForm = nullptr;
    delete mainForm;
    mainForm = nullptr;
    delete DM;
    DM = nullptr;
}
