// Phone orders: the caller-ID box's poll, the phone-order windows (variants, lookup, chooser,
// save, booking, close and its log row), the recorder's passes and the call history.
#include "CallerIdBox.h"
#include "Gbk.h"
#include "Openers.h"
#include "ScriptedPhoneBox.h"
#include "TakeoutFixture.h"
#include "Ulaidian_jilu.h"
#include "Ulaidian_luyin.h"
#include "Uxiaoshou2.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace testing_support;

namespace {

// Feeds scripted calls to the phone code and checks the windows, log rows and recordings that
// result. A test queues a number on the scripted box and calls pollOnce on the serial poll or on
// the recorder, which opens one order window per number; the test then works in that window and
// closes it. The log in 来电历史记录表 follows the call along the way. PhoneOrderWindows,
// LastCallerByLine and CurrentCaller are globals and must be empty when a test begins. Polling
// needs startSerial or startRecorder first.
class PhoneOrders : public TakeoutFixture {
protected:
    void SetUp() override {
        TakeoutFixture::SetUp();
        if (skipped) return;
        // A repeated start in one run leaves the box alone, so without this reset a start from an
        // earlier test would keep the box from being set up in this one.
        CallerIdBox::reset();
        // Decides the page a call opens on: TabSheet4 with this value, TabSheet3 with 包厢预定, which
        // the booking test sets for itself.
        CallAction = QStringLiteral("外卖订餐");
        ReservationSlotMode = QStringLiteral("老");
        PhoneOrderWindows.clear();
        LastCallerByLine.clear();
        CurrentCaller.clear();
        db().Execute(QStringLiteral("insert into 手牌表 (手牌号) values ('A1'), ('A2')"));
        db().Execute(
            QStringLiteral("insert into 会员卡表 (姓名, 联系电话, 联系地址, 客户地区, 职位, 客户单位, 会员卡类型) "
                           "values ('王五', '13900000001', '人民路1号', '城东', '经理', '某公司', '金卡')"));
    }
    void TearDown() override {
        if (!skipped) {
            // The windows go first, while the fixture's databases are still there, because closing
            // an order window also removes its cart rows.
            closeAll();
            CallerIdBox::reset();
            recorder.reset();
        }
        TakeoutFixture::TearDown();
    }
    void closeAll() {
        // Works on a copy of the values, because closing a window can take its entry out of the
        // map during the loop. The QPointer turns null for a window already destroyed, hence the
        // check.
        const auto windows = PhoneOrderWindows.values();
        for (const QPointer<QWidget>& w : windows)
            if (w) w->close();
        flushDeletes();
        PhoneOrderWindows.clear();
    }
    // Objects given to deleteLater wait for an event loop, and none is running between the steps
    // of a test. This delivers just those deletions, so that a closed window is really gone before
    // the next check.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    int logRows(const QString& where = QStringLiteral("1 = 1")) {
        return count(QStringLiteral("来电历史记录表"), where);
    }
    QString logged(const QString& column, const QString& phone) {
        return text(QStringLiteral("select ") + column + QStringLiteral(" from 来电历史记录表 where 电话号码 = :p"),
                    {{"p", phone}});
    }
    // The number of lines is given twice, to the box and as the text for the start, and the two
    // must agree. A failed ASSERT leaves only this helper; the test itself goes on.
    void startSerial(int lines = 1) {
        box.lines = lines;
        ASSERT_TRUE(CallerIdBox::start(1, lines == 2 ? QStringLiteral("二路") : QStringLiteral("一路"), 2));
    }
    void startRecorder(bool record, int lines = 1) {
        box.lines = lines;
        // Set before the window is created, which sizes its LineFlags by this count.
        RecorderLines = lines;
        recorder.reset(TForm::Create<TFlaidian_luyin>(record));
        recorder->Timer1->stop();  // the test drives the passes
    }

    // Members are destroyed in reverse order: the recorder first, then the guard, then the box it
    // points to. Moving box below guard would break that.
    ScriptedPhoneBox box;
    PhoneBoxGuard guard{&box};
    std::unique_ptr<TFlaidian_luyin> recorder;
};

TEST_P(PhoneOrders, SerialCallOpensOneWindowPerNumberAndLogsIt) {
    // GTEST_SKIP reports the test as skipped, where a plain return would count it as passed.
    if (skipped) GTEST_SKIP();
    startSerial(2);
    EXPECT_EQ(box.setType, 2);
    // The serial path drops the leading 0, so the window is registered as 13900000001 and the
    // number matches the customer stored in SetUp.
    box.number(0, "013900000001");  // the known customer, with one leading "0"
    box.number(1, "13700000009");   // a second caller in the same pass
    CallerIdBox::pollOnce();
    Txiaoshou2* w = PhoneOrderWindow("13900000001");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), "a13900000001");
    EXPECT_EQ(w->windowTitle(), "订餐：13900000001");
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet4);
    EXPECT_EQ(w->ComboBox7->currentText(), "王五");
    EXPECT_EQ(w->Editzw->text(), "经理");
    EXPECT_EQ(w->Editdw->text(), "某公司");
    EXPECT_FALSE(w->Button2->isEnabled());
    EXPECT_EQ(w->ADOQuery2.RecordCount(), 1);
    // The row is written when the window opens and already says 直接关闭. Closing without an order
    // therefore has nothing to change; a saved order or booking replaces the value.
    EXPECT_EQ(logged("处理结果", "13900000001"), "直接关闭");
    EXPECT_EQ(logged("客户名称", "13900000001"), "王五");
    Txiaoshou2* other = PhoneOrderWindow("13700000009");
    ASSERT_TRUE(other);
    // Different keys keep the carts of two open windows apart in the table they share.
    EXPECT_NE(w->Order.CartKey, other->Order.CartKey);
    EXPECT_EQ(logged("客户编号", "13700000009"), "空");

    // The same number again: nothing new opens, nothing is logged.
    box.number(0, "13900000001");
    CallerIdBox::pollOnce();
    EXPECT_EQ(PhoneOrderWindows.size(), 2);
    EXPECT_EQ(logRows(), 2);

    // Closing without an order keeps 直接关闭 and frees the number.
    other->close();
    flushDeletes();
    EXPECT_FALSE(PhoneOrderWindow("13700000009"));
    EXPECT_EQ(logged("处理结果", "13700000009"), "直接关闭");
    EXPECT_TRUE(dialogs.entries().empty());
}

TEST_P(PhoneOrders, SerialDeviceErrorEndsThePassAndBadNumbersOpenNothing) {
    if (skipped) GTEST_SKIP();
    startSerial(2);
    box.fail("SW_ReceiveCID", 0);
    box.number(1, "555");
    CallerIdBox::pollOnce();
    EXPECT_FALSE(PhoneOrderWindow("555"));  // line 1 was not read in that pass
    box.failing.clear();
    box.number(0, "0");  // nothing left after the "0"
    CallerIdBox::pollOnce();
    EXPECT_TRUE(PhoneOrderWindow("555"));
    EXPECT_EQ(PhoneOrderWindows.size(), 1);
    // A second start in this run does not touch the box again.
    box.calls.clear();
    EXPECT_TRUE(CallerIdBox::start(1, "一路", 1));
    EXPECT_FALSE(box.calls.contains("SW_Init()"));
    EXPECT_TRUE(dialogs.entries().empty());
}

TEST_P(PhoneOrders, SavedOrderUpdatesItsLogRowEvenWithTheNumberChanged) {
    if (skipped) GTEST_SKIP();
    startSerial();
    box.number(0, "13900000001");
    CallerIdBox::pollOnce();
    Txiaoshou2* w = PhoneOrderWindow("13900000001");
    ASSERT_TRUE(w);
    addDish(w, "米饭");
    w->ComboBox7->setCurrentText(QString());
    w->Button1Click();
    EXPECT_EQ(dialogs.lastText(), "客户姓名不能空！！");
    EXPECT_EQ(count("消费主表"), 0);
    w->ComboBox7->setCurrentText("王五");
    // The log row was written under the number that called. Changing the field before saving must
    // not lose it, so the result is looked up under the original number at the end.
    w->Edit9->setText("13900000001-1");  // changed by hand
    w->Button1Click();
    EXPECT_EQ(dialogs.lastText(), "订单录入完毕！！");
    EXPECT_TRUE(w->Button2->isEnabled());
    EXPECT_EQ(text("select 类型 from 消费主表"), "外卖未收");
    EXPECT_EQ(text("select 客户单位 from 消费主表"), "某公司");
    EXPECT_EQ(money("select 提成 from 消费详细"), "0");
    w->Button3Click();
    flushDeletes();
    EXPECT_EQ(logged("处理结果", "13900000001"), "订外卖");
    EXPECT_EQ(dm.ADObendi.Scalar("select count(*) from 销售临时表").toInt(), 0)
        << "the cart of a closed window is gone";
}

TEST_P(PhoneOrders, BookingRefusesATakenSlotAndClosesWithItsRemark) {
    if (skipped) GTEST_SKIP();
    CallAction = QStringLiteral("包厢预定");
    // Table A1 is already taken for midday today. The last refused case below asks for that same
    // slot, while the booking that succeeds takes the evening.
    db().Execute(QStringLiteral("insert into 预定信息 (手牌号, 预定日期, 时间段, 宾客姓名) values ('A1', :d, "
                                "'午市时段：00:00-15:59', '旧客')"),
                 {{"d", Clock::today().startOfDay()}});
    startSerial();
    box.number(0, "13600000000");
    CallerIdBox::pollOnce();
    Txiaoshou2* w = PhoneOrderWindow("13600000000");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet3);
    w->ComboBox7->setCurrentText("新客");
    w->ComboBox10->setCurrentText("解放路2号");
    w->Editzw->setText("主任");
    // Each case has one fault the form must name. Slot -1 means nothing selected, and a guest
    // count of 0 gets the same message as text that is no number.
    struct Case {
        const char* guests;
        int slot;
        const char* message;
    } refused[] = {
        {"2", -1, "时间段不能为空"},
        {"", 0, "人数不能为空"},
        {"两", 0, "人数请输入数字"},
        {"0", 0, "人数请输入数字"},
        {"2", 0, "该餐台在此时间段已经被预定！！"},
    };
    w->ComboBoxsph->setCurrentText("A1");
    for (const Case& c : refused) {
        w->Editrs->setText(QString::fromUtf8(c.guests));
        w->ComboBoxsjd->setCurrentIndex(c.slot);
        w->Button8Click();
        EXPECT_EQ(dialogs.lastText(), QString::fromUtf8(c.message)) << c.message;
    }
    // The refusals must leave neither a booking nor a customer behind, so both tables still hold
    // just the row they started with.
    EXPECT_EQ(count("预定信息"), 1);
    EXPECT_EQ(count("会员卡表"), 1);
    w->Editrs->setText("2");
    w->ComboBoxsjd->setCurrentIndex(1);  // the other slot of the same table and day
    w->Button8Click();
    flushDeletes();
    // A successful booking closes the window by itself; the test has only delivered the pending
    // deletion.
    EXPECT_FALSE(PhoneOrderWindow("13600000000"));
    EXPECT_EQ(count("预定信息", "手牌号 = 'A1' and 时间段 = '晚市时段：16:00-23:59'"), 1);
    EXPECT_EQ(text("select 联系地址 from 会员卡表 where 姓名 = '新客'"), "解放路2号");
    EXPECT_EQ(text("select 职位 from 会员卡表 where 姓名 = '新客'"), "主任");
    EXPECT_EQ(logged("处理结果", "13600000000"), "订包厢");
    // The remark is put together from slot, table and arrival time, so the log row describes the
    // booking without a look at 预定信息.
    EXPECT_EQ(logged("备注", "13600000000"),
              "时间段：晚市时段：16:00-23:59  手牌号：A1  预抵时间：2010-06-01 00:00:00");
}

TEST_P(PhoneOrders, ChooserFillsTheWindowThatOpenedIt) {
    if (skipped) GTEST_SKIP();
    OpenPhoneOrderWindow("111", PhoneCallSource::QuickOpen);
    OpenPhoneOrderWindow("222", PhoneCallSource::QuickOpen);
    Txiaoshou2* first = PhoneOrderWindow("111");
    Txiaoshou2* second = PhoneOrderWindow("222");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(logRows(), 0) << "外卖快开 logs nothing";
    // Emptied so that the number expected below can only have come from the chooser and not from
    // opening the window with 222.
    second->Edit9->clear();
    // The chooser runs inside Button6Click, so its script has to be queued before the click. The
    // one stored customer is the row that the double-click picks.
    scripts.expect<Tkehu_list>([](Tkehu_list* list) {
        EXPECT_EQ(list->PickMode, "销售2");
        list->DBGridEh1DblClick();
    });
    second->Button6Click();
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_EQ(second->ComboBox7->currentText(), "王五");
    EXPECT_EQ(second->Editdw->text(), "某公司");
    EXPECT_EQ(second->Edit9->text(), "13900000001");
    EXPECT_EQ(first->ComboBox7->currentText(), "");
    EXPECT_EQ(first->Edit9->text(), "111");
}

TEST_P(PhoneOrders, QuickOpenChecksTheNumber) {
    if (skipped) GTEST_SKIP();
    // The return value is the text for the input field afterwards. Refused input comes back
    // unchanged so that it can be corrected; an accepted number comes back as it was used, without
    // its leading 0.
    EXPECT_EQ(QuickOpenPhoneOrder(""), "");
    EXPECT_EQ(dialogs.lastText(), "请输入电话号码");
    EXPECT_EQ(QuickOpenPhoneOrder("12 34"), "12 34");
    EXPECT_EQ(dialogs.lastText(), kInvalidPhoneNumber);
    EXPECT_EQ(QuickOpenPhoneOrder("a'; drop table x--"), "a'; drop table x--");
    EXPECT_TRUE(PhoneOrderWindows.isEmpty());
    EXPECT_EQ(QuickOpenPhoneOrder("013900000001"), "13900000001");
    Txiaoshou2* w = PhoneOrderWindow("13900000001");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "订餐：13900000001");
    EXPECT_EQ(w->ComboBox7->currentText(), "王五");
    QuickOpenPhoneOrder("13900000001");
    EXPECT_EQ(PhoneOrderWindows.size(), 1);
}

// By keys alone: a code typed in the quick search, Enter to the list, Enter adds the dish, and
// the focus is back in the emptied search, so the next code and Enter add the next dish (never
// the previous one again).
TEST_P(PhoneOrders, AfterADishIsAddedTheSearchHasTheFocus) {
    if (skipped) GTEST_SKIP();
    QuickOpenPhoneOrder("13900000001");
    Txiaoshou2* w = PhoneOrderWindow("13900000001");
    ASSERT_TRUE(w);
    w->activateWindow();
    // Activation and focus changes arrive as events, so they are processed before the focus is
    // checked.
    QApplication::processEvents();
    ASSERT_EQ(w->focusWidget(), w->Edit12);
    // The code mf is used twice on purpose. Each round adds a line of its own, even for the same
    // dish, which gives the 3 records counted at the end.
    for (const char* code : {"mf", "mf", "003"}) {
        // The focused widget is asked for again before each key, so the keys follow the focus as
        // they would for a user instead of being sent to a fixed field.
        QTest::keyClicks(w->focusWidget(), QString::fromLatin1(code));
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);  // to the list
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);  // adds the dish
        QApplication::processEvents();
        EXPECT_EQ(w->focusWidget(), w->Edit12) << code;
        EXPECT_EQ(w->Edit12->text(), "") << code;
    }
    QTest::keyClick(w->focusWidget(), Qt::Key_Return);  // Enter in the empty search adds nothing
    QApplication::processEvents();
    EXPECT_EQ(w->Order.Cart.RecordCount(), 3);
}

// ---- Recorder ------------------------------------------------------------------------------------

TEST_P(PhoneOrders, PickUpRecordsAndLinksTheFileToTheCallersWindow) {
    if (skipped) GTEST_SKIP();
    startRecorder(true);
    EXPECT_EQ(recorder->Label1->text(), "共1线");
    box.number(0, "013900000001");
    // The first pass reads the number and opens the window. Lifting the receiver is seen only in
    // the second, so the recording can be tied to a window that already exists.
    recorder->pollOnce();
    Txiaoshou2* w = PhoneOrderWindow("013900000001");
    ASSERT_TRUE(w) << "the recording box keeps the leading 0";
    EXPECT_EQ(w->windowTitle(), "客户来电：013900000001");
    EXPECT_EQ(recorder->Edit2->text(), "线0:013900000001");
    box.offHook.insert(0);
    box.digits[0].push_back("123#");
    recorder->pollOnce();
    EXPECT_EQ(recorder->LineFlags.value(0), 1);
    EXPECT_EQ(recorder->Edit1->text(), "线0:正在录音...");
    EXPECT_EQ(recorder->Edit3->text(), "线0:123#");
    const QString path = recorder->RecordingPath;
    EXPECT_TRUE(IsRecordingPath(path)) << path.toStdString();
    // The path travels through this label: the recorder puts it there, and after the window has
    // closed it is found in the log row as 录音文件.
    EXPECT_EQ(w->Label31->text(), path);
    EXPECT_EQ(box.recording.value(0), RecordingFile(path));
    box.offHook.remove(0);
    recorder->pollOnce();
    EXPECT_EQ(recorder->LineFlags.value(0), 0);
    EXPECT_EQ(recorder->Edit1->text(), "线0: 电话挂机,停止录音!");
    // Hanging up forgets the line's caller. Otherwise the outgoing call at the end of this test
    // would be recorded under the previous caller's name.
    EXPECT_TRUE(LastCallerByLine.value(0).isEmpty());
    w->close();
    flushDeletes();
    EXPECT_EQ(logged("录音文件", "013900000001"), path);
    QFile log(folder.file("录音测试文件.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString events = Gbk::decode(log.readAll());
    EXPECT_TRUE(events.contains("：zhdhhm1：013900000001"));
    EXPECT_TRUE(events.contains("：zhdhhm=zhdhhm1：013900000001"));

    // An outgoing call on the line afterwards links to nobody.
    box.offHook.insert(0);
    recorder->pollOnce();
    EXPECT_TRUE(CurrentCaller.isEmpty());
}

TEST_P(PhoneOrders, RecorderWithoutRecordingAndManyLines) {
    if (skipped) GTEST_SKIP();
    startRecorder(false, 16);
    EXPECT_EQ(recorder->LineFlags.size(), 16);
    box.offHook = {3, 15};
    box.number(15, "777");
    recorder->pollOnce();
    box.number(15, "778");
    recorder->pollOnce();
    EXPECT_TRUE(box.recording.isEmpty());
    EXPECT_TRUE(PhoneOrderWindow("777") && PhoneOrderWindow("778")) << "numbers read on every pass";
    EXPECT_EQ(LastCallerByLine.value(15), "778");

    // Destroyed explicitly, because the reset in startRecorder creates the new window before it
    // drops the old one and two recorders would exist for a moment.
    recorder.reset();
    startRecorder(true, 16);
    recorder->pollOnce();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(recorder->LineFlags[i], i == 3 || i == 15 ? 1 : 0) << i;
}

TEST_P(PhoneOrders, RecorderDeviceErrorsEndThePass) {
    if (skipped) GTEST_SKIP();
    startRecorder(true, 2);
    box.fail("SW_CheckOffHook", 0);
    box.number(1, "555");
    recorder->pollOnce();
    EXPECT_EQ(recorder->Edit1->text(), "检查USB电话录音盒是否安装!");
    EXPECT_FALSE(PhoneOrderWindow("555"));
    box.failing.clear();
    // With the hook check working again, the failure moves to the start of the recording. The flag
    // must stay 0, or the line would count as being recorded.
    box.fail("SW_StartFileRecord");
    box.offHook.insert(0);
    recorder->pollOnce();
    EXPECT_EQ(recorder->Edit1->text(), "文件录音出错!");
    EXPECT_EQ(recorder->LineFlags[0], 0);
    EXPECT_TRUE(dialogs.entries().empty());
}

// ---- Call history ----------------------------------------------------------------------------------

TEST_P(PhoneOrders, HistoryQueriesDeletesAndPlaysOnlyItsOwnFiles) {
    if (skipped) GTEST_SKIP();
    auto add = [this](const QString& phone, const QDate& day, const QString& file) {
        db().Execute(QStringLiteral("insert into 来电历史记录表 (电话号码, 来电时间, 来电日期, 录音文件) values (:p, "
                                    ":t, :d, :f)"),
                     {{"p", phone}, {"t", day.startOfDay()}, {"d", day.startOfDay().addSecs(3600)}, {"f", file}});
    };
    const QDate today = Clock::today();
    // Called for its effect: QFile creates the file but not a missing folder, so the recordings
    // folder must exist before the wav is opened.
    TFlaidian_luyin::RecordingsFolder();
    QFile wav(folder.file("录音文件/42.wav"));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.close();
    add("13900000001", today, "录音文件\\42.wav");
    add("13900000002", today, "");
    add("13900000003", today.addDays(-1), "录音文件\\..\\..\\mr.mdb");
    add("15000000000", today, "");
    Tlaidian_jilu h;
    laidian_jilu = &h;
    h.show();
    EXPECT_EQ(h.ADOQuery1.RecordCount(), 4);
    EXPECT_EQ(h.ADOQuery1.FieldByName("电话号码").AsString(), "15000000000") << "newest first";
    // Three numbers contain 1390, but one of those calls is from yesterday, so 2 remain with the
    // box for today checked.
    h.Edit1->setText("1390");
    h.CheckBox1->setChecked(true);
    h.Button1Click();
    EXPECT_EQ(h.ADOQuery1.RecordCount(), 2);
    h.Edit1->setText("%");
    h.Button1Click();
    EXPECT_EQ(h.ADOQuery1.RecordCount(), 0) << "the pattern is escaped";

    h.CheckBox1->setChecked(false);
    h.Edit1->setText("1390");
    h.Button1Click();
    ASSERT_EQ(h.ADOQuery1.RecordCount(), 3);
    // Rows follow the order of insertion, newest first, not the call date. 13900000003 was added
    // last of the three and is row 0 although it is dated yesterday; row 1 is 13900000002, which
    // has no recording.
    h.DBGridEh1->setCurrentIndex(h.DBGridEh1->model()->index(0, 0));  // the traversal path
    h.Button4Click();
    EXPECT_TRUE(dialogs.lastText().startsWith("录音文件路径无效"));
    h.DBGridEh1->setCurrentIndex(h.DBGridEh1->model()->index(1, 0));
    h.Button4Click();
    EXPECT_EQ(dialogs.lastText(), "该通话没有被录音");

    // Only the first click is answered with a refusal, which keeps all 4 rows. The second click
    // goes through and removes one.
    dialogs.answer(false);
    h.Button2Click();
    EXPECT_EQ(logRows(), 4);
    h.Button2Click();
    EXPECT_EQ(logRows(), 3);
    h.Button3Click();
    EXPECT_EQ(logRows(), 0);
    EXPECT_EQ(dialogs.lastText(), "所有来电数据清除完毕！！");
    // Clearing the history removes the log rows but leaves the recordings on the disk.
    EXPECT_TRUE(QFile::exists(folder.file("录音文件/42.wav")));
    h.close();
    // The global points at a window on the stack, so it is cleared before that window goes out of
    // scope.
    laidian_jilu = nullptr;
}

// A plain TEST, as no database is involved. A path is accepted only as a whole: folder, one
// backslash, digits and .wav. The case with a trailing newline matters because a regular
// expression ending in $ can match just before it.
TEST(PhoneRecordingPaths, OnlyDigitsInsideTheFolder) {
    for (const char* ok : {"录音文件\\1.wav", "录音文件\\123456789.wav"}) EXPECT_TRUE(IsRecordingPath(ok)) << ok;
    for (const char* bad : {"", "录音文件\\..\\x.wav", "录音文件/1.wav", "/etc/passwd", "录音文件\\1.wav\n",
                            "录音文件\\1a.wav", "x\\1.wav"})
        EXPECT_FALSE(IsRecordingPath(QString::fromUtf8(bad))) << bad;
}

// Covers the PhoneOrders tests alone; the path test above is not parameterised and runs once.
TAKEOUT_ENGINES(PhoneOrders);

}  // namespace
