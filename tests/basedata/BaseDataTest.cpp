// The base-data window and its editors through their controls, on both engines: the settings
// editors, the venue row, the manager password, item codes, the timing editor, tags and areas.
#include "BaseDataRules.h"
#include "FloorRefresh.h"
#include "Harness.h"
#include "IniFile.h"
#include "Openers.h"
#include "Password.h"
#include "ReportDesigner.h"
#include "ReportTemplate.h"
#include "SpoolerCapture.h"
#include "Ubaofang_add.h"
#include "Udm.h"
#include "Uguadan_mima.h"
#include "Ujichu_ziliao.h"
#include "Ujishi_add.h"
#include "Ushoupai_add.h"
#include "Ushoupai_piliang.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <QTest>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Types text into a widget as the keyboard would (replacing a selection).
void type(QLineEdit* edit, const QString& text) {
    // Works through sent key events rather than setText, because QLineEdit reports text as edited
    // only when it comes from input. An editor that watches for typing would not notice a plain
    // setText.
    edit->setFocus();
    edit->selectAll();
    // With an empty text the loop below would send nothing and the old text would stay, so one
    // Delete key removes the selection made above.
    if (text.isEmpty()) {
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(edit, &del);
        return;
    }
    for (QChar ch : text) {
        // The key code is 0 and the character travels as the event's text, which is what QLineEdit
        // inserts. That way Chinese characters need no key of their own. The first character
        // replaces the selection, the rest follow at the cursor.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
    }
}

// Fixture that runs each test on a fresh program folder and database, once per engine. It points
// the program's globals (DM, the window pointers, the refresh callbacks) at its own objects, and
// TearDown has to reset every one of them, because the globals outlive the fixture.
class BaseDataWindow : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        // When this returns early, w stays null and no window exists. TearDown can still run then,
        // since deleting a null pointer does nothing.
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        LoadSettings();
        w = TForm::Create<Tjichu_ziliao>();
        jichu_ziliao = w;
        // The editors are created under w and are not deleted on their own: TearDown deletes w and
        // then only clears these pointers.
        baofang_add = TForm::Create<Tbaofang_add>(w);
        shoupai_add = TForm::Create<Tshoupai_add>(w);
        shoupai_piliang = TForm::Create<Tshoupai_piliang>(w);
        Fjishi_add = TForm::Create<TFjishi_add>(w);
        // Counters take the place of the main window's reactions, so a test can check how often an
        // editor asked for a refresh. The lambdas hold this and must be removed before the fixture
        // goes away.
        Open.refillSlotCombo = [this] { ++slotRefills; };
        Open.showCurrentReservations = [this] { ++reservationClicks; };
        SetFloorRefreshers([this] { ++floorRefreshes; }, {});
    }
    void TearDown() override {
        // The callbacks go first, so that nothing that runs while the window is being destroyed
        // can reach the counters.
        Open.refillSlotCombo = nullptr;
        Open.showCurrentReservations = nullptr;
        SetFloorRefreshers({}, {});
        delete w;
        jichu_ziliao = nullptr;
        baofang_add = nullptr;
        shoupai_add = nullptr;
        shoupai_piliang = nullptr;
        Fjishi_add = nullptr;
        DM = nullptr;
        dm.ADOConnection1.Close();  // before the PostgreSQL database is dropped
    }
    TADOConnection& db() { return dm.ADOConnection1; }
    // Both helpers convert the single value of the query. A null comes out as an empty text here
    // and as 0 in count, so neither can tell a null from an empty or zero value.
    QString value(const QString& sql, const QVariantHash& p = {}) { return db().Scalar(sql, p).toString(); }
    int count(const QString& sql, const QVariantHash& p = {}) { return db().Scalar(sql, p).toInt(); }
    // Opens the settings file anew on each call, so it shows what was really written and not what
    // the program holds in its variables. The default name suits the settings kept under 类型;
    // 配料估清方法 uses 端口 and has to pass it.
    static QString ini(const QString& section, const QString& name = QStringLiteral("类型")) {
        return IniFile(SettingsFile()).readString(section, name);
    }
    // Shows the window and makes a page current.
    void showPage(int page) {
        // The page is chosen after Show, because showing the window makes page 0 current.
        w->Show();
        w->PageControl1->setCurrentIndex(page);
    }
    // Makes the grid's row with that value current.
    static void selectRow(TDBGridEh* grid, const QString& field, const QString& v) {
        TADOQuery* q = grid->DataSet();
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with the row that was current before.
        ASSERT_TRUE(q->Locate(field, v));
        // RecNo counts from 1 and model rows from 0, so record 1 is row 0. Setting the grid's
        // current index, and not just the query's position, is what a user's click on the row
        // would do.
        grid->setCurrentIndex(grid->model()->index(q->RecNo() - 1, 0));
    }

    // Members are destroyed in reverse order of declaration: dm goes before pg, and the folder
    // with the settings file goes last. Keep dm below both.
    TempProgramFolder folder;
    std::unique_ptr<PgDatabase> pg;
    DialogRecorder dialogs;
    TDM dm;
    Tjichu_ziliao* w = nullptr;
    int slotRefills = 0, reservationClicks = 0, floorRefreshes = 0;
};

TEST_P(BaseDataWindow, SettingsEditorsWriteTheFileTheVariableAndTheirMessage) {
    // One page is enough for the whole table: click() on a button needs it enabled, not visible,
    // so controls on other pages answer as well.
    showPage(7);
    // One setting: how to choose it, the button that saves it, and the three places where the
    // result must show. The variable is held as a pointer so that it is read after the click and
    // not when the table is built.
    struct Case {
        const char* label;
        std::function<void()> choose;
        QPushButton* button;
        QString section, valueName, written;
        QString* variable;
        QString message;
    };
    const Case cases[] = {
        {"kitchen mode", [&] { w->RbOneDish->click(); }, w->BtnKitchenMode, "后厨打印类型", "类型", "一菜一单",
         &KitchenTicketMode, "后厨打印类型设置完毕"},
        {"bill after ordering", [&] { w->RbBillAfterOrdering->click(); }, w->BtnBillAfterOrdering, "点菜结束打印账单",
         "类型", "打印", &PrintBillAfterOrdering, "点菜后立即打印账单设置完毕"},
        {"dine-in print mode", [&] { w->RbCustomBill->click(); }, w->BtnPrintSetting, "堂食打印模式", "类型", "自定义",
         &DineInPrintMode, "打印模式设置完毕"},
        {"bill template style", [&] { w->RbStyleTechnician->click(); }, w->BtnStyle, "默认自定义打印报表样式", "类型",
         "技师样式", &BillTemplateStyle, "选择完毕"},
        {"one-dish layout", [&] { w->RbOneDish58->click(); }, w->BtnOneDish, "后厨一菜一单打印类型", "类型", "自定义58",
         &OneDishTicketLayout, "后厨打印类型设置完毕"},
        {"bill copies", [&] { w->SpinBillCopies->setValue(3); }, w->BtnBillCopies, "打印份数", "类型", "3", &BillCopies,
         "打印份数设置完毕"},
        {"kitchen copies", [&] { w->SpinKitchenCopies->setValue(10); }, w->BtnKitchenCopies, "后厨打印份数", "类型",
         "10", &KitchenCopies, "后厨打印份数设置完毕"},
        {"kitchen width", [&] { w->CbKitchenWidth->setCurrentText("58"); }, w->BtnKitchenWidth, "后厨打印幅面", "类型",
         "58", &KitchenPaperWidth, "打印幅面设置完毕"},
        {"reservation slots", [&] { w->CbUseSlots->setChecked(true); }, w->BtnUseSlots, "预定时间段算法", "类型", "新",
         &ReservationSlotMode, "设置完毕"},
        {"technician", [&] { w->RbShowTechnician->click(); }, w->BtnTechnician, "显示技师", "类型", "显示",
         &ShowTechnician, "设置完毕"},
        {"rounding", [&] { w->RbRoundUp->click(); }, w->BtnRounding, "计算精度", "类型", "取整加一", &RoundingMode,
         "计算精度设置完毕"},
        {"caller action", [&] { w->RbCallReservation->click(); }, w->BtnCall, "来电后动作", "类型", "包厢预定",
         &CallAction, "设置完毕"},
        {"ingredient deduction", [&] { w->RbIngredientName->click(); }, w->BtnIngredient, "配料估清方法", "端口",
         "按菜品名称", &IngredientDeductionMode, "设置完毕"},
        {"tag order", [&] { w->RbTagOrderState->click(); }, w->BtnTagOrder, "手牌显示设置", "类型", "使用状态",
         &TagOrder, "设置完毕"},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that the list compared below holds this case's messages alone;
        // a second, unexpected message fails the test too.
        dialogs.clear();
        c.choose();
        c.button->click();
        // The file and the variable are checked separately: the file serves the next start, the
        // variable the running program, and a save that updates only one of them would go
        // unnoticed otherwise.
        EXPECT_EQ(ini(c.section, c.valueName), c.written) << c.label;
        EXPECT_EQ(*c.variable, c.written) << c.label;
        EXPECT_EQ(dialogs.texts(), QStringList{c.message}) << c.label;
    }
    EXPECT_EQ(slotRefills, 1);  // the slot setting refills the main window's box
    // The "dine-in print mode" case chose RbCustomBill, so the custom group has replaced the
    // default one. isHidden looks at the widget's own flag and therefore works although the page
    // may not be current.
    EXPECT_FALSE(w->GroupReceiptCustom->isHidden());
    EXPECT_TRUE(w->GroupReceiptDefault->isHidden());

    // Page 6: seven settings, one message; an unticked printer is written empty.
    dialogs.clear();
    w->RbDirect->click();
    w->RbTakeoutCustom->click();
    w->CbCustomerSlip->setChecked(false);
    w->CbFinanceSlip->setChecked(true);
    w->CbKitchenSlip->setChecked(true);
    // The name is added first because setCurrentText on a box that is not editable can only pick
    // an entry that exists.
    w->CbxKitchenPrinter->addItem("厨房打印机");
    w->CbxKitchenPrinter->setCurrentText("厨房打印机");
    w->CbKitchenPrinter->setChecked(true);
    w->CbxCustomerPrinter->addItem("前台打印机");
    w->CbxCustomerPrinter->setCurrentText("前台打印机");
    // The customer printer has a name chosen but its tick is off. The tick decides, so the last
    // expected value is empty and the box loses its selection after the save.
    w->CbCustomerPrinter->setChecked(false);
    w->BtnTakeoutOk->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"外卖设置完毕"});
    const std::pair<const char*, QString*> takeout[] = {
        {"开单后打印", &PrintOutputMode},           {"外卖打印模式", &TakeoutPrintMode},
        {"外卖客户小票", &TakeoutCustomerSlip},     {"外卖财务小票", &TakeoutFinanceSlip},
        {"外卖后厨小票", &TakeoutKitchenSlip},      {"外卖后厨打印机", &TakeoutKitchenPrinter},
        {"外卖客户打印机", &TakeoutCustomerPrinter}};
    const QStringList expected{"直接打印", "自定义", "否", "是", "是", "厨房打印机", ""};
    // The two lists are matched by position; an entry added to one needs its partner at the same
    // place in the other, and the 7 raised.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(ini(takeout[i].first), expected[i]) << takeout[i].first;
        EXPECT_EQ(*takeout[i].second, expected[i]) << takeout[i].first;
    }
    // Reading a missing section also gives an empty text, so the loop above cannot tell "written
    // empty" from "not written". This check can.
    EXPECT_TRUE(IniFile(SettingsFile()).sectionExists("外卖客户打印机"));
    EXPECT_EQ(w->CbxCustomerPrinter->currentIndex(), -1);
}

TEST_P(BaseDataWindow, ShowSelectsEveryControlFromItsVariable) {
    // The captured spooler offers one printer by name, so the printer boxes do not depend on what
    // is installed on the machine running the test.
    SpoolerCapture spooler({"打印机一"});
    // The variables are set directly, after SetUp has loaded the settings and before Show, which
    // is the moment the window reads them. Several hold values that no control offers, to pin down
    // which choice such a value falls back to.
    KitchenTicketMode = "乱写";  // not 多菜一单: the reader prints one per line
    TagOrder = "";               // not 手牌号: the floor orders by state
    ShowTechnician = "隐藏";     // not 不显示: the column shows
    RoundingMode = "取整";       // set at show, not only on page 4
    OneDishTicketLayout = "自定义";
    PrintOutputMode = "别的";      // a three-way choice with no match selects none
    ReservationSlotMode = "旧的";  // not 新: the main window uses the two fixed slots
    // Not among the spooler's printers. The box must still show it as the current text, next to
    // the printers that do exist.
    TakeoutKitchenPrinter = "已拆掉的打印机";
    TakeoutCustomerPrinter = "";
    ReceiptTitleLock = "锁定";
    VenueType = "茶楼";
    w->Show();
    EXPECT_TRUE(w->RbOneDish->isChecked());
    EXPECT_TRUE(w->RbTagOrderState->isChecked());
    EXPECT_TRUE(w->RbShowTechnician->isChecked());
    EXPECT_TRUE(w->RbRoundDown->isChecked());
    EXPECT_TRUE(w->RbOneDish80->isChecked());
    // None of the three may be checked, as 别的 matches none of them.
    EXPECT_FALSE(w->RbNoPrint->isChecked() || w->RbPreview->isChecked() || w->RbDirect->isChecked());
    EXPECT_FALSE(w->CbUseSlots->isChecked());
    EXPECT_TRUE(w->CbKitchenPrinter->isChecked());
    EXPECT_EQ(w->CbxKitchenPrinter->currentText(), "已拆掉的打印机");
    EXPECT_TRUE(w->CbxKitchenPrinter->findText("打印机一") >= 0);
    EXPECT_FALSE(w->CbCustomerPrinter->isChecked());
    EXPECT_FALSE(w->DBEditVenueName->isEnabled());
    EXPECT_EQ(w->PageControl1->tabText(0), "茶品类别设置");
    EXPECT_TRUE(w->GroupTakeoutPrint->isHidden());
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);

    // A second showing with other values re-selects everything.
    w->hide();
    KitchenTicketMode = "多菜一单";
    // RbRoundDown is still checked from the first showing, so the window has to clear it actively.
    // Qt does not let the checked button of an exclusive group be unchecked by a simple
    // setChecked(false), which makes this case easy to break.
    RoundingMode = "未知";
    ReservationSlotMode = "新";
    ReceiptTitleLock = "开锁";
    VenueType = "洗浴";
    w->Show();
    EXPECT_TRUE(w->RbMultiDish->isChecked());
    EXPECT_TRUE(w->CbUseSlots->isChecked());
    EXPECT_FALSE(w->RbRoundYuan->isChecked() || w->RbRoundDown->isChecked() || w->RbRoundUp->isChecked() ||
                 w->RbRoundCents->isChecked());
    EXPECT_TRUE(w->DBEditVenueName->isEnabled());
    EXPECT_EQ(w->PageControl1->tabText(2), "手牌及类型设置");
    // The fee column is looked at with its own page open, under the venue type 洗浴 that needs it.
    w->PageControl1->setCurrentIndex(2);
    EXPECT_FALSE(w->DBGridAreas->isColumnHidden(w->DBGridAreas->columnOf("收取浴资")));
    // The variable is a global and outlives this test, so it does not stay at 洗浴 for the tests
    // that follow.
    VenueType = "餐饮";
}

TEST_P(BaseDataWindow, TheVenueRowSavedWithoutTypingWritesOnlyThePaperWidth) {
    ReceiptTitleLock = "开锁";
    showPage(4);
    const QString before = value("select 酒店名称 from 酒店设置");
    // Only the width changes here; no field of the venue row is typed into. The save must write
    // the width to the file, leave the row alone and show no message.
    w->CbBillWidth->setCurrentText("76");
    dialogs.clear();
    w->BtnReceiptSet2->click();
    EXPECT_EQ(ini("打印幅面"), "76");
    EXPECT_EQ(BillPaperWidth, "76");
    EXPECT_TRUE(dialogs.entries().empty());
    EXPECT_EQ(value("select 酒店名称 from 酒店设置"), before);

    // A margin that is not an integer: a message and nothing written, the width included.
    type(w->DBEditVenueName, "湖畔餐厅");
    // The name typed just before is valid, so the refusal comes from the margin alone. Checks have
    // to run before the first write, otherwise the new width 58 or the new name would already be
    // stored.
    type(w->DBEditLeftMargin, "2.5");
    w->CbBillWidth->setCurrentText("58");
    w->BtnReceiptSet1->click();
    EXPECT_EQ(dialogs.entries().size(), 1u);
    EXPECT_EQ(ini("打印幅面"), "76");
    EXPECT_EQ(value("select 酒店名称 from 酒店设置"), before);

    // Typed, with a negative margin, then with an empty one.
    type(w->DBEditLeftMargin, "-3");
    dialogs.clear();
    w->BtnReceiptSet1->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"信息保存完毕"});
    EXPECT_EQ(ini("打印幅面"), "58");
    EXPECT_EQ(value("select 酒店名称 from 酒店设置"), "湖畔餐厅");
    EXPECT_EQ(count("select 页面左边距 from 酒店设置"), -3);
    EXPECT_EQ(VenueName, "湖畔餐厅");
    EXPECT_EQ(PageLeftMargin, -3);
    // An empty margin counts as 0 and is not refused as a bad number. The other save button is
    // used here and leads to the same result.
    type(w->DBEditLeftMargin, "");
    w->BtnReceiptSet2->click();
    EXPECT_EQ(count("select 页面左边距 from 酒店设置"), 0);
    EXPECT_EQ(PageLeftMargin, 0);
}

TEST_P(BaseDataWindow, StockRuleAndReservationSlotsAreWrittenAtOnce) {
    showPage(4);
    EXPECT_TRUE(w->RbStockAtOrder->isChecked());  // the shipped row
    EXPECT_TRUE(w->CbAllowNegative->isChecked());
    // These two controls have no save button: the click itself writes the row, and no message
    // appears.
    w->RbStockAtCheckout->click();
    w->CbAllowNegative->click();
    // Joining both columns lets one comparison cover them. A null in either would make the whole
    // text null and fail the check.
    EXPECT_EQ(value("select 模式 || '/' || 允许负数 from 库存减少模式"), "结帐/否");
    EXPECT_TRUE(dialogs.entries().empty());

    w->PageControl1->setCurrentIndex(5);
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    // In this grid the Insert key adds the row; the table starts empty, so exactly one record must
    // be there afterwards.
    QApplication::sendEvent(w->DBGridSlots, &insert);
    ASSERT_EQ(w->ADOQuerySlots.RecordCount(), 1);
    // Taken after the row was added, so the 2 expected below counts the two cell edits alone,
    // whatever the insertion itself set off.
    const int refills = slotRefills;
    QAbstractItemModel* m = w->DBGridSlots->model();
    // Setting the edit role on the model is how a cell editor hands over its text. Each accepted
    // cell is stored at once and refills the slot box once.
    EXPECT_TRUE(m->setData(m->index(0, 0), "午市", Qt::EditRole));
    EXPECT_TRUE(m->setData(m->index(0, 1), "10:00:00", Qt::EditRole));
    EXPECT_EQ(value("select 时段名称 || ' ' || 开始时间 from 预定时间段"), "午市 10:00:00");
    EXPECT_EQ(slotRefills, refills + 2);
}

TEST_P(BaseDataWindow, ManagerPasswordChecksTheOldOneAndStoresTheNewHashed) {
    // Starts from a password stored as plain text, so the change below also covers the step from a
    // plain value to a hash.
    db().Execute("update 酒店设置 set 高级管理密码 = 'plain1'");
    showPage(7);
    // Fills the three fields, presses the button and returns the message. The recorder is cleared
    // first, so a message left from an earlier attempt cannot pass for this one.
    auto attempt = [&](const QString& old, const QString& n, const QString& c) {
        dialogs.clear();
        w->EditOldPassword->setText(old);
        w->EditNewPassword->setText(n);
        w->EditConfirmPassword->setText(c);
        w->BtnPassword->click();
        return dialogs.lastText();
    };
    EXPECT_EQ(attempt("plain1", "", ""), "新密码不能为空！！");
    EXPECT_EQ(attempt("plain1", "a", "b"), "两次输入的密码不相同！！");
    // The two new passwords agree and are not empty, so the old one is the only reason left for a
    // refusal.
    EXPECT_EQ(attempt("wrong", "neu", "neu"), "原密码错误！！");
    // After three refusals the row is unchanged and the window still open. The successful attempt
    // closes the window, so it has to come last.
    EXPECT_EQ(value("select 高级管理密码 from 酒店设置"), "plain1");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(attempt("plain1", "neu", "neu"), "密码修改成功！！");
    const QString stored = value("select 高级管理密码 from 酒店设置");
    EXPECT_TRUE(Password::isHash(stored));
    // The stored text is tested with verify, not compared with an expected hash, so the check does
    // not depend on how the hash is written.
    EXPECT_TRUE(Password::verify(stored, "neu"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(VerifyManagerPassword(db(), "neu"));
    EXPECT_FALSE(VerifyManagerPassword(db(), "plain1"));
    // A plain stored value matches once and is then kept hashed.
    db().Execute("update 酒店设置 set 高级管理密码 = 'plain2'");
    EXPECT_TRUE(VerifyManagerPassword(db(), "plain2"));
    EXPECT_TRUE(Password::isHash(value("select 高级管理密码 from 酒店设置")));
    EXPECT_TRUE(VerifyManagerPassword(db(), "plain2"));
}

TEST_P(BaseDataWindow, ItemCodesFillGapsAndTheRoomFeeKeepsItsCode) {
    // Codes 0001 and 0003 are taken. The two items without one, 乙 with null and 丁 with an empty
    // text, show that both count as missing and are filled alike.
    db().Execute(
        "insert into 服务项目 (项目名称, 项目编号) values ('甲', '0001'), ('乙', null), ('丙', '0003'), ('丁', '')");
    auto code = [&](const QString& name) {
        return value("select 项目编号 from 服务项目 where 项目名称 = :n", {{"n", name}});
    };
    showPage(7);
    w->BtnFillCodes->click();
    // The lowest free number is used first: 0002 fills the gap for 乙, and as 0003 is taken, 丁 gets
    // 0004.
    EXPECT_EQ(code("乙"), "0002");
    EXPECT_EQ(code("丁"), "0004");
    EXPECT_EQ(dialogs.texts(), QStringList{"点菜宝菜品编号自动更新完毕"});
    dialogs.clear();
    w->BtnFillCodes->click();  // nothing left: nothing shown
    EXPECT_TRUE(dialogs.entries().empty());

    w->BtnClearCodes->click();
    EXPECT_EQ(dialogs.lastText(), "编号清空完毕");
    // Clearing empties the codes of the ordinary items, while 房间费 keeps 9999, and renumbering on
    // close must not give it another one.
    EXPECT_EQ(code("甲"), "");
    EXPECT_EQ(code("房间费"), "9999");
    // Closing the window numbers the items again.
    w->Close();
    EXPECT_EQ(count("select count(*) from 服务项目 where 项目编号 is null or 项目编号 = ''"), 0);
    EXPECT_EQ(code("房间费"), "9999");
    // The four items inserted above and 房间费 make five. Together with the check for empty codes
    // this shows that no two items share a code.
    EXPECT_EQ(count("select count(distinct 项目编号) from 服务项目"), 5);
}

TEST_P(BaseDataWindow, TimingEditorValidatesThenWritesTheStandardAndItsBandTogether) {
    // An existing standard with one band, needed for the duplicate-name refusal and for checking
    // that work on 包厢 leaves the bands of 大厅 alone.
    db().Execute("insert into 计时设置 (名称, 不足计费单位的计算方法) values ('大厅', '按一个计费单位')");
    db().Execute("insert into 计费时间段 (名称, 开始时间, 结束时间, 单价) values ('大厅', '00:00:00', '24:00:00', 10)");
    showPage(5);
    // The editor is modal and the click that opens it returns only after it closes. What to do
    // inside must therefore be registered before the click.
    ModalScripts scripts;
    scripts.expect<TFjishi_add>([&](TFjishi_add* e) {
        EXPECT_TRUE(e->RadioButton1->isChecked());
        type(e->DBEdit1, "包厢");
        e->RadioButton3->click();
        e->Edit1->setText("20");
        e->CheckBox1->setChecked(false);
        // The mistakes are met one at a time: the price, then the end time, then the name. Each is
        // corrected before the next press, so each message can be tied to a single cause, and the
        // editor stays open until the last press saves.
        e->Edit2->setText("abc");
        e->Button1->click();
        EXPECT_EQ(dialogs.lastText(), "单价请填写数字");
        e->Edit2->setText("30");
        e->ComboBox2->setCurrentText("25:00:00");
        e->Button1->click();
        EXPECT_EQ(dialogs.lastText(), "时间请按 hh:mm:ss 填写");
        // 24:00:00 is accepted as the end of the day, although 25:00:00 was refused just before.
        e->ComboBox2->setCurrentText("24:00:00");
        type(e->DBEdit1, "大厅");
        e->Button1->click();
        EXPECT_EQ(dialogs.lastText(), "该计时标准已经存在！！");
        type(e->DBEdit1, "包厢");
        e->Button1->click();
    });
    w->BtnRateAdd->click();
    EXPECT_EQ(value("select 不足计费单位的计算方法 from 计时设置 where 名称 = '包厢'"), "按时间片");
    EXPECT_EQ(count("select 计费时间片 from 计时设置 where 名称 = '包厢'"), 20);
    EXPECT_EQ(value("select 不足半小时按半小时收取 from 计时设置 where 名称 = '包厢'"), "否");
    EXPECT_EQ(value("select 第一个计费单位按全额收取 from 计时设置 where 名称 = '包厢'"), "否");
    EXPECT_EQ(count("select 单价 from 计费时间段 where 名称 = '包厢'"), 30);
    // The refused attempt to save under 大厅 must not have added a band to it or replaced the one it
    // had.
    EXPECT_EQ(count("select count(*) from 计费时间段 where 名称 = '大厅'"), 1);

    // Editing shows the stored values; a failing band insert keeps the old band and standard.
    createFailingTrigger(db(), "band_fails", "before insert", "计费时间段", QString(), "band refused");
    selectRow(w->DBGridStandards, "名称", "包厢");
    scripts.expect<TFjishi_add>([&](TFjishi_add* e) {
        EXPECT_TRUE(e->RadioButton3->isChecked());
        EXPECT_EQ(e->Edit1->text(), "20");
        EXPECT_FALSE(e->CheckBox1->isChecked());
        EXPECT_EQ(e->Edit2->text(), "30");
        e->RadioButton2->click();
        e->Edit2->setText("40");
        e->Button1->click();
        EXPECT_TRUE(dialogs.lastText().contains("band refused"));
        // The failed save leaves the editor open; without this cancel the click that opened it
        // would not return.
        e->Button2->click();
    });
    w->BtnRateEdit->click();
    dropFailingTrigger(db(), "band_fails", "计费时间段");
    EXPECT_EQ(count("select 单价 from 计费时间段 where 名称 = '包厢'"), 30);
    EXPECT_EQ(value("select 不足计费单位的计算方法 from 计时设置 where 名称 = '包厢'"), "按时间片");
    // The cancelled edit must also release the query, or the next command on the grid would find
    // it still in the middle of an edit.
    EXPECT_EQ(w->ADOQueryStandards.state(), TADOQuery::State::Browse);

    // A new standard starts from the defaults, not from the one edited before.
    scripts.expect<TFjishi_add>([&](TFjishi_add* e) {
        EXPECT_TRUE(e->RadioButton1->isChecked());
        EXPECT_EQ(e->Edit1->text(), "15");
        EXPECT_TRUE(e->CheckBox1->isChecked());
        EXPECT_EQ(e->ComboBox1->currentText(), "00:00:00");
        EXPECT_EQ(e->ComboBox2->currentText(), "24:00:00");
        EXPECT_EQ(e->Edit2->text(), "");
        EXPECT_EQ(e->DBEdit1->text(), "");
        e->Button2->click();
    });
    w->BtnRateAdd->click();
    // Still 大厅 and 包厢: the new standard was cancelled and left no row behind.
    EXPECT_EQ(count("select count(*) from 计时设置"), 2);
    // The expectations inside the scripts run only if the editor really opened. Without this check
    // an editor that never appeared would let them pass unseen.
    EXPECT_TRUE(scripts.allUsed());

    // 删除费率: no question, the bands stay.
    selectRow(w->DBGridStandards, "名称", "大厅");
    w->BtnRateDelete->click();
    EXPECT_EQ(count("select count(*) from 计时设置 where 名称 = '大厅'"), 0);
    EXPECT_EQ(count("select count(*) from 计费时间段 where 名称 = '大厅'"), 1);
}

TEST_P(BaseDataWindow, BatchTagsCheckEverythingFirst) {
    db().Execute("insert into 包房区域 (包房区域) values ('大厅')");
    showPage(2);
    struct Case {
        const char* label;
        QString from, to, prefix, area;
        QString message;
        QStringList tags;
    };
    // The cases run in this order and the check after the loop depends on it. A reversed range
    // makes no tags and is still reported as done.
    const Case cases[] = {
        {"range", "1", "3", "A", "大厅", "添加成功！！", {"A1", "A2", "A3"}},
        {"reversed", "5", "3", "A", "大厅", "添加成功！！", {}},
        {"not an integer", "1", "3x", "A", "大厅", "餐台范围填写错误！！", {}},
        {"empty from", "", "3", "A", "大厅", "餐台范围填写错误！！", {}},
        {"empty area", "1", "3", "A", "", "包房区域填写错误！！", {}},
        {"overlap", "1", "3", "B", "大厅", "该餐台名称已经存在！！\nB2", {"B2"}},
    };
    for (const Case& c : cases) {
        db().Execute("delete from 手牌表");
        // The existing row clashes through its 名称 B2 while its 手牌号 is X, so the refusal shows that
        // names are compared too.
        if (QString(c.label) == "overlap") db().Execute("insert into 手牌表 (手牌号, 名称) values ('X', 'B2')");
        dialogs.clear();
        const int before = reservationClicks;
        w->BtnTagBatchClick();
        ASSERT_TRUE(shoupai_piliang->isVisible());
        shoupai_piliang->Edit1->setText(c.from);
        shoupai_piliang->Edit2->setText(c.to);
        shoupai_piliang->Edit3->setText(c.prefix);
        // For the empty area findText gives -1 when the box has no such entry, and index -1 leaves
        // nothing selected.
        shoupai_piliang->ComboBox1->setCurrentIndex(shoupai_piliang->ComboBox1->findText(c.area));
        shoupai_piliang->Button1->click();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message}) << c.label;
        QStringList made;
        TADOQuery q(&db());
        q.setSQL("select 手牌号, 名称 from 手牌表 where 手牌号 <> 'X' order by id");
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            made << q.FieldByName("手牌号").AsString();
            EXPECT_EQ(q.FieldByName("名称").AsString(), made.back()) << c.label;
        }
        const bool ok = c.message == "添加成功！！";
        // A refused batch may create nothing at all: in the overlap case B1 and B3 are free but
        // must be missing as well. The query leaves out X, the row the test put in itself.
        EXPECT_EQ(made, ok ? c.tags : QStringList{}) << c.label;
        EXPECT_EQ(reservationClicks - before, ok ? 1 : 0) << c.label;
        // The window closes itself only after a success; after a refusal it stays for correction,
        // and the next line hides it so that the next case opens it again.
        EXPECT_EQ(shoupai_piliang->isVisible(), !ok) << c.label;
        shoupai_piliang->hide();
    }
    // The last success was the reversed range, which made no tags after the table was emptied. The
    // 3 rows of the first case would still show if the grid had not been reloaded then.
    EXPECT_EQ(w->ADOQueryTags.RecordCount(), 0);  // the grid was reloaded after the last success
}

TEST_P(BaseDataWindow, AreaRenameMovesOnlyItsTagsAndBusyTagsAreKept) {
    db().Execute("insert into 包房区域 (包房区域) values ('大厅'), ('包间')");
    // Two tags in 大厅 and one in 包间, so a rename that touched too many or too few tags changes the
    // counts below.
    db().Execute(
        "insert into 手牌表 (手牌号, 名称, 包房区域) values ('T1', '1', '大厅'), ('T2', '2', '大厅'), "
        "('T3', '3', '包间')");
    showPage(2);

    selectRow(w->DBGridAreas, "包房区域", "大厅");
    w->BtnAreaEdit->click();
    ASSERT_TRUE(baofang_add->isVisible());
    type(baofang_add->DBEdit1, "包间");
    baofang_add->Button1->click();
    EXPECT_EQ(dialogs.lastText(), "该区域名称已经存在！！");
    type(baofang_add->DBEdit1, "大堂");
    baofang_add->Button1->click();
    EXPECT_FALSE(baofang_add->isVisible());
    EXPECT_EQ(count("select count(*) from 手牌表 where 包房区域 = '大堂'"), 2);
    EXPECT_EQ(count("select count(*) from 手牌表 where 包房区域 = '包间'"), 1);
    EXPECT_EQ(count("select count(*) from 包房区域 where 包房区域 = '大堂'"), 1);

    // The same editor was just used for a rename. Adding must not carry that over: 大堂 keeps its
    // two tags and a third area appears.
    w->BtnAreaAdd->click();
    type(baofang_add->DBEdit1, "露台");
    baofang_add->Button1->click();
    EXPECT_EQ(count("select count(*) from 包房区域"), 3);
    EXPECT_EQ(count("select count(*) from 手牌表 where 包房区域 = '大堂'"), 2);

    // A tag with an open line is neither renamed nor deleted.
    db().Execute("insert into 店内消费记录 (手牌号, 消费项目) values ('T1', '茶')");
    selectRow(w->DBGridTags, "手牌号", "T1");
    dialogs.clear();
    // With an open line the refusal comes before the editor opens, unlike the main-tag case below,
    // where it opens and the save is refused.
    w->BtnTagEdit->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"此餐台正在消费，不能修改名称"});
    EXPECT_FALSE(shoupai_add->isVisible());
    w->BtnTagDelete->click();
    EXPECT_EQ(dialogs.lastText(), "此餐位正在消费，不能删除");
    EXPECT_EQ(count("select count(*) from 手牌表 where 手牌号 = 'T1'"), 1);
    // Nor while it is another tag's main tag.
    db().Execute("update 手牌表 set 主牌 = 'T2' where 手牌号 = 'T3'");
    selectRow(w->DBGridTags, "手牌号", "T2");
    w->BtnTagEdit->click();
    ASSERT_TRUE(shoupai_add->isVisible());
    type(shoupai_add->DBEdit1, "T9");
    shoupai_add->Button1->click();
    EXPECT_EQ(dialogs.lastText(), "此餐台正在消费，不能修改名称");
    shoupai_add->Button2->click();
    EXPECT_EQ(value("select 手牌号 from 手牌表 where 名称 = '2'"), "T2");

    // A free tag is renamed with its reservations; clashes are refused.
    db().Execute("update 手牌表 set 主牌 = null");
    db().Execute("insert into 预定信息 (手牌号, 宾客姓名) values ('T3', '张')");
    selectRow(w->DBGridTags, "手牌号", "T3");
    w->BtnTagEdit->click();
    // T2 is taken as a 手牌号, and 2, tried next, is taken as a 名称 by the same tag. The two columns
    // are checked separately and have their own messages.
    type(shoupai_add->DBEdit1, "T2");
    shoupai_add->Button1->click();
    EXPECT_EQ(dialogs.lastText(), "该餐台名称已经存在！！");
    type(shoupai_add->DBEdit1, "T8");
    type(shoupai_add->DBEdit2, "2");
    shoupai_add->Button1->click();
    EXPECT_EQ(dialogs.lastText(), "该餐台编号已经存在！！");
    type(shoupai_add->DBEdit2, "8");
    // Counted just before the accepted save, so the one refresh expected belongs to it and not to
    // the refused attempts.
    const int refreshes = floorRefreshes;
    shoupai_add->Button1->click();
    EXPECT_FALSE(shoupai_add->isVisible());
    // The reservation was made for T3 and must be found under T8, otherwise the guest's booking
    // would point to a tag that no longer exists.
    EXPECT_EQ(value("select 宾客姓名 from 预定信息 where 手牌号 = 'T8'"), "张");
    EXPECT_EQ(value("select 名称 from 手牌表 where 手牌号 = 'T8'"), "8");
    EXPECT_EQ(floorRefreshes, refreshes + 1);

    // A new tag starts free with no deposit.
    w->BtnTagAdd->click();
    type(shoupai_add->DBEdit1, "");
    shoupai_add->Button1->click();
    EXPECT_EQ(dialogs.lastText(), "餐台名称不能为空！！");
    type(shoupai_add->DBEdit1, "T10");
    shoupai_add->Button1->click();
    EXPECT_EQ(dialogs.lastText(), "包房区域填写错误！！");  // it would not show on the floor
    EXPECT_TRUE(shoupai_add->isVisible());
    shoupai_add->DBComboBox1->setCurrentIndex(shoupai_add->DBComboBox1->findText("露台"));
    // Choosing an entry from code does not emit textActivated, which Qt sends for a user's choice
    // only, so the test sends it itself.
    emit shoupai_add->DBComboBox1->textActivated("露台");
    shoupai_add->Button1->click();
    EXPECT_EQ(value("select 使用状态 || '/' || 包房区域 from 手牌表 where 手牌号 = 'T10'"), "空闲/露台");
}

// By keys alone: the arrow keys in 所在区域 choose an area, also when the box's text names none
// (a new tag) or names the tag's own area (an edit), and the tag is saved with it.
TEST_P(BaseDataWindow, ArrowKeysChooseTheTagsArea) {
    // The order of these areas is what the expected results below count on: 大厅, 包间, 露台.
    db().Execute("insert into 包房区域 (包房区域) values ('大厅'), ('包间'), ('露台')");
    db().Execute("insert into 手牌表 (手牌号, 名称, 包房区域) values ('E1', 'e1', '包间')");
    showPage(2);
    struct Case {
        const char* label;
        const char* tag;  // a new tag's name; empty: edit E1
        std::vector<Qt::Key> keys;
        const char* area;
    };
    // A new tag starts with no entry chosen, so the first Down or Up lands on 大厅. Four times Down
    // gives 大厅, 包间, 露台 and then stays on 露台, without wrapping round.
    const Case cases[] = {
        {"Down on a new tag", "K1", {Qt::Key_Down}, "大厅"},
        {"Up on a new tag", "K2", {Qt::Key_Up}, "大厅"},
        {"Down twice", "K3", {Qt::Key_Down, Qt::Key_Down}, "包间"},
        {"past the last", "K4", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, "露台"},
        {"down and up", "K5", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, "大厅"},
        {"Down from the tag's area", "", {Qt::Key_Down}, "露台"},
        {"Up from the tag's area", "", {Qt::Key_Up, Qt::Key_Up}, "大厅"},
    };
    for (const Case& c : cases) {
        // Tests the first character of the name: an empty name means that E1 is edited.
        const bool added = *c.tag != 0;
        if (added) {
            w->BtnTagAdd->click();
            type(shoupai_add->DBEdit1, c.tag);
        } else {
            // The edit cases build on each other. E1 starts in 包间 and Down saves it in 露台; the
            // next case starts there, and two Ups pass 包间 and end on 大厅.
            selectRow(w->DBGridTags, "手牌号", "E1");
            w->BtnTagEdit->click();
        }
        ASSERT_TRUE(shoupai_add->isVisible()) << c.label;
        QTest::keyClick(shoupai_add->focusWidget(), Qt::Key_Return);  // to 所在区域
        ASSERT_EQ(shoupai_add->focusWidget(), shoupai_add->DBComboBox1) << c.label;
        for (Qt::Key k : c.keys) QTest::keyClick(shoupai_add->DBComboBox1, k);
        EXPECT_EQ(shoupai_add->DBComboBox1->currentText(), c.area) << c.label;
        dialogs.clear();
        shoupai_add->Button1->click();
        // An empty list means the save was not refused, for example for a missing area. The row is
        // then read back, since the box could show an area that was not stored.
        EXPECT_EQ(dialogs.texts(), QStringList{}) << c.label;
        EXPECT_EQ(value("select 包房区域 from 手牌表 where 手牌号 = :t", {{"t", added ? c.tag : "E1"}}), c.area)
            << c.label;
    }
}

TEST_P(BaseDataWindow, CardTypesFollowTheListEditorPattern) {
    showPage(3);
    // The first press starts a new row and turns the button into 保存, so the next presses of the
    // same button save. Deleting is locked until the row is saved or dropped.
    w->BtnCardAdd->click();
    EXPECT_EQ(w->BtnCardAdd->text(), "保存");
    EXPECT_EQ(w->BtnCardEdit->text(), "取消");
    EXPECT_FALSE(w->BtnCardDelete->isEnabled());
    type(w->DBEditCardType, "金卡");
    // 12 lies outside 0 to 10 and is refused; 8.5 shows that a fraction is accepted. After each
    // refusal the row stays in editing, so only the wrong field is typed again.
    type(w->DBEditCardRate, "12");
    w->BtnCardAdd->click();
    EXPECT_EQ(dialogs.lastText(), "折扣率请填写0到10之间的数字");
    type(w->DBEditCardRate, "8.5");
    type(w->DBEditCardCommission, "五元");
    w->BtnCardAdd->click();
    EXPECT_EQ(dialogs.lastText(), "办卡提成请填写数字");
    type(w->DBEditCardCommission, "5");
    w->BtnCardAdd->click();
    EXPECT_EQ(w->BtnCardAdd->text(), "添加");
    EXPECT_TRUE(w->BtnCardDelete->isEnabled());
    EXPECT_EQ(value("select 折扣率 from 会员卡类型 where 会员卡类型 = '金卡'"), "8.5");
    EXPECT_EQ(count("select 提成 from 会员卡类型 where 会员卡类型 = '金卡'"), 5);

    // Typing starts an edit; 取消 drops it.
    type(w->DBEditCardType, "银卡");
    EXPECT_EQ(w->BtnCardEdit->text(), "取消");
    w->BtnCardEdit->click();
    EXPECT_EQ(w->DBEditCardType->text(), "金卡");
    EXPECT_EQ(w->BtnCardEdit->text(), "编辑");
    // The answer to the delete question is set before the click, because the question is asked
    // while the click is running.
    dialogs.answer(true);
    w->BtnCardDelete->click();
    EXPECT_EQ(count("select count(*) from 会员卡类型"), 0);
}

TEST_P(BaseDataWindow, TemplateButtonsOpenTheDesignerWhichSavesOnlyWhatParses) {
    // Catches the preview, so that no real print or window is needed and the job can be examined.
    SpoolerCapture spooler;
    showPage(6);
    w->RbTakeoutCustom->click();
    // isVisibleTo asks whether the button would show inside w, which depends on its page being
    // current and on the custom mode chosen above.
    EXPECT_TRUE(w->BtnTplKitchen->isVisibleTo(w));
    w->BtnTplKitchen->click();
    ASSERT_NE(w->Designer, nullptr);
    EXPECT_TRUE(w->Designer->isVisible());
    const QString path = folder.file("外卖后厨小票.frf");
    EXPECT_EQ(w->Designer->FileName(), path);
    EXPECT_EQ(w->Designer->Memo1->toPlainText(), TReportDesigner::MinimalTemplate());  // no file yet

    w->Designer->Memo1->setPlainText("tavora-report 1\npage width=80\nband title height=8\n  text x=0 y=0 h=5\n");
    w->Designer->Button3->click();
    EXPECT_TRUE(dialogs.lastText().contains("第 4 行"));
    EXPECT_FALSE(QFile::exists(path));
    w->Designer->Memo1->setPlainText(
        "tavora-report 1\npage width=80\nband title height=8\n  text x=0 y=0 w=50 h=5 text=\"[订单号码]\"\n");
    // Button2 previews the text in the memo before it is saved; Button3 further down writes the
    // file, which then has to load without an error.
    w->Designer->Button2->click();
    ASSERT_EQ(spooler.jobs().size(), 1u);
    EXPECT_EQ(spooler.last().output, PrintSpooler::Output::Preview);
    EXPECT_TRUE(spooler.last().report.contains("订单号码"));
    w->Designer->Button3->click();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(Report::loadTemplate(path).status, Report::TemplateStatus::Ok);
    w->RbTakeoutDefault->click();
    EXPECT_FALSE(w->BtnTplKitchen->isVisibleTo(w));
}

// Creates every test of the fixture twice, once per engine. The engine's name becomes part of the
// test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, BaseDataWindow, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
