// Customers and member cards: issue, top-up, duplicate card numbers, the chooser, search,
// deletion log, export and the card query, through the windows' controls.
#include "CardReceipt.h"
#include "Harness.h"
#include "IniFile.h"
#include "MemberCards.h"
#include "ReportTemplate.h"
#include "Schema.h"
#include "SpoolerCapture.h"
#include "TextScrambler.h"
#include "Udm.h"
#include "Uguadan_mima.h"
#include "Uhuiyuanka_banli.h"
#include "Uhuiyuanka_chaxun.h"
#include "Ukehu_add.h"
#include "Ukehu_list.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// On the embedded SQLite files and on the network edition's PostgreSQL server.
class Customers : public ::testing::TestWithParam<DbEngine> {
protected:
    // The seed rows go in through the data module's own connection, so DataModuleCreate has to
    // succeed first; its ASSERT stops the setup before a window is built on a database that did
    // not open. The card types and the waiter seeded here are what fillAndConfirm later picks in
    // the dialog's combo boxes.
    void SetUp() override {
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        ASSERT_EQ(dm.ADOConnection1.engine(), GetParam());
        db().Execute("insert into 会员卡类型 (会员卡类型, 折扣率) values ('金卡', '8'), ('银卡', '9')");
        db().Execute("insert into 服务员列表 (姓名) values ('小王')");
        list = std::make_unique<Tkehu_list>();
        add = std::make_unique<Tkehu_add>();
        banli = std::make_unique<Thuiyuanka_banli>();
        // The program reaches its windows through these globals. Pointing them at the fixture's
        // objects means that the dialog opened by the list is the same object as `add`, so a test
        // can read its ModalResult afterwards.
        kehu_list = list.get();
        kehu_add = add.get();
        huiyuanka_banli = banli.get();
        mima = std::make_unique<Tguadan_mima>();
        guadan_mima = mima.get();
    }
    // The globals are cleared before the objects they point to are destroyed. The windows go
    // before the connection is closed because they hold queries on it.
    void TearDown() override {
        guadan_mima = nullptr;
        kehu_list = nullptr;
        kehu_add = nullptr;
        huiyuanka_banli = nullptr;
        DM = nullptr;
        list.reset();
        add.reset();
        banli.reset();
        mima.reset();
        dm.ADOConnection1.Close();  // before the PostgreSQL database is dropped
    }
    TADOConnection& db() { return dm.ADOConnection1; }
    QString value(const QString& sql) { return db().Scalar(sql).toString(); }
    // The table name is pasted into the statement because an SQL parameter cannot stand for an
    // identifier. Pass fixed table names, not text that came from input.
    int count(const QString& table) { return db().Scalar("select count(*) from " + table).toInt(); }
    // Inserts straight into the table and bypasses the dialog, so no issue log row and no cash row
    // come with it. Tests that start from here can therefore expect 会员卡明细表 and 消费主表 to be empty
    // until the window under test writes something.
    void addCustomer(const QString& card, const QString& name, const QString& balance = "0") {
        db().Execute(
            "insert into 会员卡表 (卡号, 姓名, 联系电话, 储值金额, 支付金额, 会员卡类型) values (:c, :n, "
            "'13800000000', :b, 0, '金卡')",
            {{"c", card}, {"n", name}, {"b", balance}});
    }
    // Fills the customer dialog as the user would and presses 确定.
    static void fillAndConfirm(Tkehu_add* w, const QString& name, const QString& card, const QString& paid,
                               const QString& credited) {
        // Values are set on the controls and the Change handlers are then called directly, so the
        // script does not depend on which Qt signal they are wired to. Edit9Change has to run
        // before the credited amount is set, since it fills Edit10 from the cash typed.
        w->Edit1->setText(name);
        w->Edit3->setText("13900000001");
        w->Edit2->setText("人民路1号");
        w->Edit8->setText(card);
        w->ComboBox2->setCurrentText("金卡");
        w->ComboBox2Change();
        w->ComboBox3->setCurrentText("小王");
        w->Edit9->setText(paid);
        w->Edit9Change();
        // A null string keeps the amount that Edit9Change put there. An empty but non-null string
        // would overwrite it with nothing.
        if (!credited.isNull()) w->Edit10->setText(credited);
        w->DateTimePicker1->setDate(QDate(1980, 3, 5));
        // With the box ticked, confirming also produces a receipt; it is off here so that tests
        // which only need a customer create no print job.
        w->CheckBox1->setChecked(false);
        w->Button1Click();
    }
    // New customer through the list's 新建 and the dialog.
    void issue(const QString& name, const QString& card, const QString& paid, const QString& credited = QString()) {
        // The script is queued before the click because the dialog is modal: Button2Click does not
        // return until the dialog has closed. That also makes the by-reference captures valid, as
        // the script has run before this method's parameters go away.
        scripts.expect<Tkehu_add>([&](Tkehu_add* w) { fillAndConfirm(w, name, card, paid, credited); });
        list->Button2Click();
    }
    // Grid rows count from zero, whereas the dataset's RecNo counts from one.
    void selectRow(int row) { list->DBGridEh1->setCurrentIndex(list->DBGridEh1->model()->index(row, 0)); }

    // Members are destroyed in reverse order of declaration, so the folder and the PostgreSQL
    // database outlive the data module and the windows declared below them. Keep them first.
    TempProgramFolder folder;
    std::unique_ptr<PgDatabase> pg;
    DialogRecorder dialogs;
    ModalScripts scripts;
    // The clock is fixed, so that issue times, log years and months and this year's birthdays can
    // be compared with literal values such as 2010-06-01 10:00:00.
    ClockGuard clock{QDateTime(QDate(2010, 6, 1), QTime(10, 0))};
    TDM dm;
    std::unique_ptr<Tkehu_list> list;
    std::unique_ptr<Tkehu_add> add;
    std::unique_ptr<Thuiyuanka_banli> banli;
    std::unique_ptr<Tguadan_mima> mima;
    SpoolerCapture spooler;

    // The manager types the password (the shipped one, or a wrong one and gives up).
    void managerTypes(bool right) {
        // `right` is captured by value because the script runs later, when the window under test
        // opens the password dialog and managerTypes has long returned. After a wrong password the
        // dialog is still open, so Button2Click is needed to leave it.
        scripts.expect<Tguadan_mima>([right](Tguadan_mima* w) {
            w->Edit2->setText(right ? "540618" : "123");
            w->Button1Click();
            if (!right) w->Button2Click();
        });
    }
    // Looks card `card` up in the top-up window and puts the amounts in.
    void topUpForm(const QString& card, const QString& paid, const QString& credited) {
        // The look-up comes first because it determines which card is credited; the amounts belong
        // to the card found by it. As in fillAndConfirm, a null `credited` keeps the amount copied
        // from the cash field, while "" empties it.
        banli->Edit1->setText(card);
        banli->Button1Click();
        banli->Edit7->setText(paid);
        banli->Edit7Change();
        if (!credited.isNull()) banli->Edit8->setText(credited);
    }
};

TEST_P(Customers, IssuingACardWritesCustomerIssueLogAndCashInOneGo) {
    list->show();
    // Paid and credited differ on purpose: 600 must turn up as the balance and 500 as the cash, so
    // a mix-up of the two columns would show.
    issue("张三", "1001", "500", "600");
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.lastText().toStdString();
    EXPECT_EQ(add->ModalResult, mrOk);
    TADOQuery q(&db());
    q.setSQL("select * from 会员卡表");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("卡号").AsString(), "1001");
    EXPECT_EQ(q.FieldByName("储值金额").AsString(), "600");
    EXPECT_EQ(q.FieldByName("支付金额").AsString(), "500");
    // The script typed no discount. The 8 is the rate seeded for 金卡 in SetUp.
    EXPECT_EQ(q.FieldByName("折扣率").AsString(), "8");
    EXPECT_EQ(q.FieldByName("办卡人").AsString(), "小王");
    EXPECT_EQ(q.FieldByName("出生日期").AsString(), "1980-03-05");
    // 生日2 keeps the month and day of the birth date, and 生日3 puts them in the clock's year:
    // 1980-03-05 gives 03-05 and then 2010-03-05.
    EXPECT_EQ(q.FieldByName("生日2").AsString(), "03-05");
    EXPECT_EQ(q.FieldByName("生日3").AsString(), "2010-03-05");
    EXPECT_EQ(q.FieldByName("当前积分").AsString(), "0");

    q.setSQL("select * from 会员卡明细表");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("卡号").AsString(), "1001");
    EXPECT_EQ(q.FieldByName("储值金额").AsString(), "600");
    EXPECT_EQ(q.FieldByName("年份").AsInteger(), 2010);
    EXPECT_EQ(q.FieldByName("月份").AsInteger(), 6);
    EXPECT_EQ(q.FieldByName("办卡时间").AsString(), "2010-06-01 10:00:00");

    q.setSQL("select * from 消费主表");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("类型").AsString(), "会员卡办理");
    EXPECT_EQ(q.FieldByName("现金收取").AsString(), "500");
    EXPECT_TRUE(q.FieldByName("结帐日期").AsString().startsWith("2010-06-01"));
    EXPECT_TRUE(q.FieldByName("交款完毕").AsBoolean());
    EXPECT_EQ(q.FieldByName("交班完毕").AsString(), "否");
    // The cash row belongs to no bill, so its number must be a real NULL and not just an empty
    // text.
    EXPECT_TRUE(q.FieldByName("流水号").IsNull());
    EXPECT_EQ(list->ADOQuery1.RecordCount(), 1);  // the list shows the new customer
}

TEST_P(Customers, ACustomerWithoutCardOrCreditGetsTheIssueLogButNoCashRow) {
    list->show();
    issue("无卡甲", "", "0", "0");
    issue("无卡乙", "", "0", "0");  // empty card numbers never clash
    EXPECT_TRUE(dialogs.entries().empty()) << dialogs.lastText().toStdString();
    EXPECT_EQ(count("会员卡表"), 2);
    EXPECT_EQ(count("会员卡明细表"), 2);
    EXPECT_EQ(count("消费主表"), 0);
}

TEST_P(Customers, BadInputInTheDialogIsRefusedAndWritesNothing) {
    // Each case breaks one rule and leaves the fields checked before it valid, so the expected
    // message can come from that rule alone. "1e2" is there because Qt's own number conversion
    // would accept it as 100, but the dialog must not.
    struct Case {
        QString name, phone, paid, credited, message;
    } cases[] = {
        {"", "139", "0", "0", "请填写客户姓名！！"}, {"甲", "", "0", "0", "请填写电话号码！！"},
        {"甲", "139", "abc", "0", "金额请输入数字"}, {"甲", "139", "0", "1e2", "金额请输入数字"},
        {"甲", "139", "-5", "0", "金额不能为负数"},
    };
    list->show();
    for (const Case& c : cases) {
        dialogs.clear();
        // Edit9Change is not called here, so the credited amount stays exactly as the case gives
        // it.
        scripts.expect<Tkehu_add>([&](Tkehu_add* w) {
            w->Edit1->setText(c.name);
            w->Edit3->setText(c.phone);
            w->Edit9->setText(c.paid);
            w->Edit10->setText(c.credited);
            w->Button1Click();
            EXPECT_TRUE(w->isVisible()) << c.message.toStdString();  // stays open for correction
        });
        list->Button2Click();
        // Comparing the whole list also proves that checking stops at the first failure: a second
        // message would make it longer.
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
    }
    // Row counts cannot be negative, so a sum of zero means that each of the three tables is
    // empty.
    EXPECT_EQ(count("会员卡表") + count("会员卡明细表") + count("消费主表"), 0);
    EXPECT_EQ(list->ADOQuery1.state(), TADOQuery::State::Browse);  // the dialog's close cancelled the row
}

TEST_P(Customers, ACardNumberIsUniqueOnIssueAndOnEdit) {
    addCustomer("1001", "张三");
    addCustomer("1002", "李四");
    list->show();
    issue("王五", "1001", "100");
    EXPECT_EQ(dialogs.texts(), QStringList{"该客户已经存在！！"});
    EXPECT_EQ(count("会员卡表"), 2);
    EXPECT_EQ(count("会员卡明细表") + count("消费主表"), 0);

    // Editing 李四: another customer's number is refused, the own number is kept.
    ASSERT_TRUE(list->ADOQuery1.Locate("姓名", "李四"));
    // The row is derived from the record Locate found, not assumed, so the test does not depend on
    // the order in which the list shows its customers. The minus one turns RecNo into a grid row.
    selectRow(list->ADOQuery1.RecNo() - 1);
    // The refused number comes first, so the second pass also shows that a refusal leaves the
    // customer editable. In that pass 1002 already exists in the table, but on the row being
    // edited, so the uniqueness check has to leave that row out.
    for (const auto& [card, refused] : {std::pair{QString("1001"), true}, std::pair{QString("1002"), false}}) {
        dialogs.clear();
        scripts.expect<Tkehu_add>([&](Tkehu_add* w) {
            // When an existing customer is edited both amounts are locked, so this dialog cannot
            // be used to change the balance.
            EXPECT_FALSE(w->Edit9->isEnabled());
            EXPECT_FALSE(w->Edit10->isEnabled());
            w->Edit8->setText(card);
            w->Edit2->setText("新地址");
            w->Button1Click();
        });
        list->Button3Click();
        EXPECT_EQ(dialogs.saw("该客户已经存在！！"), refused);
    }
    EXPECT_EQ(value("select 卡号 from 会员卡表 where 姓名 = '李四'"), "1002");
    EXPECT_EQ(value("select 联系地址 from 会员卡表 where 姓名 = '李四'"), "新地址");
}

TEST_P(Customers, EditingACustomerLeavesABalanceChangedElsewhereAlone) {
    addCustomer("1001", "张三", "100");
    list->show();
    // The list has already loaded 100 and does not know about this change. If the edit wrote back
    // the whole row as loaded, it would turn 150 into 100 again and lose the top-up.
    db().Execute("update 会员卡表 set 储值金额 = 150");  // a top-up at another workstation
    selectRow(0);
    scripts.expect<Tkehu_add>([](Tkehu_add* w) {
        w->Edit1->setText("张三丰");
        w->Button1Click();
    });
    list->Button3Click();
    EXPECT_EQ(value("select 姓名 from 会员卡表"), "张三丰");
    EXPECT_EQ(value("select 储值金额 from 会员卡表"), "150");
}

TEST_P(Customers, TopUpCreditsTheCardBooksTheCashAndClearsTheForm) {
    addCustomer("1001", "张三", "100");
    addCustomer("1002", "李四", "0");
    VenueName = "测试茶楼";
    banli->show();
    topUpForm("1001", "200", QString());
    EXPECT_EQ(banli->Edit2->text(), "张三");
    EXPECT_EQ(banli->Edit5->text(), "100");
    EXPECT_EQ(banli->Edit6->text(), "金卡");
    EXPECT_EQ(banli->Edit8->text(), "200");  // the cash typed is put on the card unless changed
    banli->Edit8->setText("250.5");
    banli->Edit1->setText("1002");  // typed over after the look-up: the card found is credited
    db().Execute("update 会员卡表 set 储值金额 = 120 where 卡号 = '1001'");  // spent meanwhile at the checkout
    managerTypes(true);
    banli->Button2Click();
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_EQ(dialogs.texts(), QStringList{"储值完毕！！"});
    // 120 + 250.5 = 370.5. Adding to the 100 still shown in the window would have given 350.5, so
    // the credit must be applied to the balance in the database at the time of booking.
    EXPECT_EQ(value("select 储值金额 from 会员卡表 where 卡号 = '1001'"), "370.5");
    // The paid total grows by the cash taken, 0 + 200, and not by the larger amount credited.
    EXPECT_EQ(value("select 支付金额 from 会员卡表 where 卡号 = '1001'"), "200");
    EXPECT_EQ(value("select 储值金额 from 会员卡表 where 卡号 = '1002'"), "0");
    EXPECT_EQ(value("select 类型 from 消费主表"), "会员卡充值");
    EXPECT_EQ(value("select 现金收取 from 消费主表"), "200");
    EXPECT_EQ(count("消费主表"), 1);
    ASSERT_EQ(spooler.jobs().size(), 1u);
    const QStringList printed = spooler.last().report.texts();
    for (const char* text :
         {"会员卡号：1001", "客户姓名：张三", "支付金额：200", "入卡金额：250.5", "联系地址：", "测试茶楼"})
        EXPECT_TRUE(printed.contains(text)) << text << " in " << printed.join("|").toStdString();
    // Edit6, the card type, is left out of this list because it keeps its text after a top-up, as
    // the check below the loop shows.
    for (QLineEdit* e : {banli->Edit2, banli->Edit3, banli->Edit4, banli->Edit5, banli->Edit7, banli->Edit8})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_EQ(banli->Edit6->text(), "金卡");
    // Zero stands for no card looked up. This is what stops a second press of 确定 from crediting
    // the previous card again.
    EXPECT_EQ(banli->CardId, 0);

    // The remembered card is gone: 确定 again asks for no password and writes nothing.
    dialogs.clear();
    banli->Edit7->setText("10");
    banli->Edit8->setText("10");
    banli->Button2Click();
    EXPECT_EQ(count("消费主表"), 1);
    // A dialog that opens without a queued script is recorded as unexpected, so an empty list
    // proves that the password was not asked for.
    EXPECT_TRUE(scripts.unexpected().isEmpty());
}

TEST_P(Customers, ARefusedTopUpChangesNothing) {
    addCustomer("1001", "张三", "100");
    // The first two cases already fail at the look-up inside topUpForm, the next four on the
    // amounts and the last at the password. The "" in the fourth case is not a null string, so it
    // really clears the credited field instead of keeping the copied 10.
    struct Case {
        QString card, paid, credited;
        bool passwordAsked, passwordRight;
        QString message;
    } cases[] = {
        {"", "", "", false, false, "请输入卡号"},
        {"9999", "", "", false, false, "没有该卡信息！！"},
        {"1001", "abc", "10", false, false, "金额请输入数字"},
        {"1001", "10", "", false, false, "金额请输入数字"},
        {"1001", "10", "-10", false, false, "金额不能为负数"},
        {"1001", "10", "0", false, false, "入卡金额必须大于0"},
        {"1001", "10", "10", true, false, "管理密码不正确！！"},
    };
    for (const Case& c : cases) {
        banli->show();
        dialogs.clear();
        if (c.passwordAsked) managerTypes(c.passwordRight);
        topUpForm(c.card, c.paid, c.credited);
        banli->Button2Click();
        // saw() looks for the message among all those shown. An exact comparison would be too
        // strict here, because both the look-up and 确定 are pressed in each case and either may
        // report something.
        EXPECT_TRUE(dialogs.saw(c.message))
            << c.message.toStdString() << ": " << dialogs.texts().join("|").toStdString();
        // In the wrong-password case this proves that the dialog did open. For the other cases the
        // check on unexpected dialogs after the loop proves that it did not.
        EXPECT_TRUE(scripts.allUsed());
        banli->hide();
    }
    EXPECT_TRUE(scripts.unexpected().isEmpty());
    EXPECT_EQ(value("select 储值金额 from 会员卡表"), "100");
    EXPECT_EQ(count("消费主表"), 0);
    EXPECT_TRUE(spooler.jobs().empty());
}

TEST_P(Customers, ATopUpOfACardDeletedMeanwhileWritesNothing) {
    addCustomer("1001", "张三", "100");
    banli->show();
    topUpForm("1001", "50", "50");
    // The card disappears between the look-up and the booking, while the window still remembers
    // it. The correct password follows, so the refusal can come only from the booking finding no
    // such card, and then neither cash row nor receipt may remain.
    db().Execute("delete from 会员卡表");
    managerTypes(true);
    banli->Button2Click();
    EXPECT_TRUE(dialogs.saw("没有该卡信息！！"));
    EXPECT_FALSE(dialogs.saw("储值完毕！！"));
    EXPECT_EQ(count("消费主表"), 0);
    EXPECT_TRUE(spooler.jobs().empty());
}

TEST_P(Customers, TheIssueReceiptComesFromTheTemplateOrTheBuiltInLayout) {
    VenueName = "测试茶楼";
    const QString shipped = QCoreApplication::applicationDirPath() + "/会员卡办卡收据.frf";
    // The built-in layout is the shipped template.
    const auto loaded = Report::loadTemplate(shipped);
    ASSERT_EQ(loaded.status, Report::TemplateStatus::Ok) << loaded.message.toStdString();
    // Both layouts are compared in their written form, so a change to the built-in layout or to
    // the template file alone makes this fail. Change the two together.
    EXPECT_EQ(Report::writeTemplate(CardReceiptLayout()), Report::writeTemplate(loaded.document));

    list->show();
    auto issueWithReceipt = [&](const QString& name, const QString& card) {
        scripts.expect<Tkehu_add>([&](Tkehu_add* w) {
            w->Edit1->setText(name);
            w->Edit3->setText("13900000001");
            w->Edit2->setText("人民路1号");
            w->Edit8->setText(card);
            w->Edit9->setText("300");
            w->Edit9Change();
            // Ticking the box is what asks for the receipt. The credited amount is not typed, so
            // the 300 printed for 入卡金额 is the one Edit9Change copied from the cash.
            w->CheckBox1->setChecked(true);
            w->Button1Click();
        });
        list->Button2Click();
    };
    issueWithReceipt("张三", "2001");  // no template in the program folder
    ASSERT_EQ(spooler.jobs().size(), 1u);
    EXPECT_EQ(spooler.last().output, PrintSpooler::Output::Preview);
    QStringList printed = spooler.last().report.texts();
    for (const char* text : {"测试茶楼", "会员卡号：2001", "客户姓名：张三", "联系地址：人民路1号", "支付金额：300",
                             "入卡金额：300", "办理时间：2010-06-01 10:00:00"})
        EXPECT_TRUE(printed.contains(text)) << text << " in " << printed.join("|").toStdString();

    QFile f(shipped);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The built-in layout equals the unmodified template, so a plain copy could not show which of
    // the two was used. One phrase is replaced to tell them apart; if it were not found in the
    // file, nothing would be replaced and the check for the new phrase would fail.
    folder.write("会员卡办卡收据.frf", f.readAll().replace("请妥善保管本收据", "谢谢惠顾"));
    issueWithReceipt("李四", "2002");
    ASSERT_EQ(spooler.jobs().size(), 2u);
    printed = spooler.last().report.texts();
    EXPECT_TRUE(printed.contains("谢谢惠顾"));
    EXPECT_TRUE(printed.contains("会员卡号：2002"));
}

TEST_P(Customers, TheChooserFillsTheFieldsOfEachMode) {
    // Each column gets a different value, so a field filled from the wrong column is noticed. The
    // leading zeros of 0007 must survive, which requires the card number to be handled as text.
    db().Execute(
        "insert into 会员卡表 (卡号, 姓名, 联系电话, 联系地址, 客户地区, 客户备注, 职位, 客户单位, 会员卡类型, "
        "当前积分) "
        "values ('0007', '赵六', '13811112222', '东街5号', '城东', '堂食打包', '经理', '大华公司', '金卡', 35)");
    const QString id = value("select id from 会员卡表");
    struct Case {
        QString mode;
        CustomerPick expected;
        QString modeAfter;
        bool raisesCaller;
    };
    // Builds the expected pick from pairs of member pointer and value. Fields not named stay at
    // their defaults, so the comparison below also fails when a mode fills a field it should leave
    // empty.
    auto pick = [&](std::initializer_list<std::pair<QString CustomerPick::*, QString>> fields, const QString& mode) {
        CustomerPick p;
        p.Mode = mode;
        for (const auto& [f, v] : fields) p.*f = v;
        return p;
    };
    using P = CustomerPick;
    const Case cases[] = {
        {"销售",
         pick({{&P::District, "城东"},
               {&P::Name, "赵六"},
               {&P::Address, "东街5号"},
               {&P::Phone, "13811112222"},
               {&P::Note, "堂食打包"},
               {&P::CustomerId, id}},
              "销售"),
         "", false},
        {"销售2",
         pick({{&P::District, "城东"},
               {&P::Name, "赵六"},
               {&P::Position, "经理"},
               {&P::Address, "东街5号"},
               {&P::Phone, "13811112222"},
               {&P::CustomerId, id},
               {&P::Company, "大华公司"},
               {&P::Note, "堂食打包"}},
              "销售2"),
         "", true},
        {"积分兑换",
         pick({{&P::CardType, "金卡"},
               {&P::CardNo, "0007"},
               {&P::Name, "赵六"},
               {&P::Company, "大华公司"},
               {&P::Address, "东街5号"},
               {&P::Phone, "13811112222"},
               {&P::CustomerId, id},
               {&P::Points, "35"}},
              "积分兑换"),
         "积分兑换", true},
        {"手工预定", pick({{&P::Name, "赵六"}, {&P::Phone, "13811112222"}, {&P::CustomerId, id}}, "手工预定"),
         "手工预定", false},
        {"存茶添加", pick({{&P::CustomerId, id}, {&P::Name, "赵六"}, {&P::Phone, "13811112222"}}, "存茶添加"),
         "存茶添加", false},
    };
    QWidget caller;
    // After a pick the two sales modes are cleared and the other three stay set, which is what
    // modeAfter records. The mode is therefore set again at the start of each pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        list->PickMode = c.mode;
        list->PickCaller = &caller;
        CustomerPick handed;
        list->OnPicked = [&](const CustomerPick& p) { handed = p; };
        list->show();
        selectRow(0);
        list->DBGridEh1DblClick();
        const CustomerPick& got = list->Picked;
        // Running over member pointers compares both results field by field: the copy kept in
        // Picked and the one handed to the callback. A field added to CustomerPick has to be added
        // here too, or it goes unchecked.
        for (auto f : {&P::Mode, &P::CustomerId, &P::Name, &P::Phone, &P::Address, &P::District, &P::Note, &P::Position,
                       &P::Company, &P::CardType, &P::CardNo, &P::Points}) {
            EXPECT_EQ(got.*f, c.expected.*f);
            EXPECT_EQ(handed.*f, c.expected.*f);
        }
        EXPECT_EQ(list->PickMode, c.modeAfter);
        EXPECT_FALSE(list->isVisible());
    }
    // No mode: a double-click does nothing.
    list->PickMode.clear();
    // Picked still holds the customer from the last mode, so it has to be emptied before the check
    // that nothing was picked can mean anything.
    list->Picked = CustomerPick();
    list->show();
    selectRow(0);
    list->DBGridEh1DblClick();
    EXPECT_TRUE(list->Picked.empty());
    EXPECT_TRUE(list->isVisible());
}

TEST_P(Customers, SearchTakesTheTypedTextLiterally) {
    addCustomer("1", "张三");
    addCustomer("2", "张三丰");
    addCustomer("3", "百分100%_折");
    addCustomer("4", "李四");
    list->show();
    EXPECT_EQ(list->Label3->text(), "查询结果：共有4条记录符合查询条件");
    EXPECT_EQ(list->ComboBox1->count(), 5);  // an empty entry, then every name
    // As a LIKE wildcard, "%" or "_" would find all four customers; taken literally each matches
    // only 百分100%_折. The quote would break a statement that pasted it in unescaped, and empty text
    // lists everyone. Keep the quote last, because the label check after the loop expects its zero
    // hits.
    const std::pair<QString, int> cases[] = {{"张三", 2}, {"%", 1}, {"0%_", 1}, {"_", 1}, {"", 4}, {"'", 0}};
    for (const auto& [text, n] : cases) {
        list->ComboBox1->setCurrentText(text);
        list->Button1Click();
        EXPECT_EQ(list->ADOQuery1.RecordCount(), n) << text.toStdString();
    }
    EXPECT_EQ(list->Label3->text(), "查询结果：共有0条记录符合查询条件");
}

TEST_P(Customers, DeletingLogsTheCustomerAndCancelKeepsIt) {
    addCustomer("1001", "张三", "88.5");
    list->show();
    selectRow(0);
    // One refusal is queued, and it is used up by the first click. The second click relies on the
    // recorder confirming when no answer is queued.
    dialogs.answer(false);
    list->Button4Click();
    EXPECT_EQ(count("会员卡表"), 1);
    EXPECT_EQ(count("会员卡删除记录"), 0);
    list->Button4Click();
    EXPECT_EQ(dialogs.entries().back().kind, Dialogs::Kind::Confirm);
    EXPECT_EQ(dialogs.lastText(), "确实要删除吗？");
    EXPECT_EQ(count("会员卡表"), 0);
    // In SQL, joining with a NULL gives NULL, so a single column missing from the log would spoil
    // the whole string and fail the comparison.
    EXPECT_EQ(value("select 卡号 || '/' || 姓名 || '/' || 储值金额 || '/' || 删除时间 from 会员卡删除记录"),
              "1001/张三/88.5/2010-06-01 10:00:00");
    dialogs.clear();
    // With the list now empty, the window must say so instead of asking for confirmation.
    list->Button4Click();
    EXPECT_EQ(dialogs.lastText(), "没有找到任何数据！！");
}

TEST_P(Customers, ExportWritesEveryListedRowAsTextCells) {
    addCustomer("0001", "张三", "12.5");
    // Twenty digits with leading zeros cannot survive as a spreadsheet number, which keeps about
    // 15 significant digits. The number comes back intact only from a text cell.
    addCustomer("00123456789012345678", "李四");
    list->show();
    const QString path = folder.file("客户.xlsx");
    dialogs.pickPath(path);
    QString opened;
    auto previous = Xlsx::openWorkbook;
    // Replaces the global hook that opens the finished workbook, so the test just records the
    // path. The replacement refers to the local `opened` and must be undone before the test ends;
    // keep ASSERTs, which return early, out of the lines before it is restored.
    Xlsx::openWorkbook = [&](const QString& p) { opened = p; };
    list->Button5Click();
    Xlsx::openWorkbook = previous;
    EXPECT_EQ(opened, path);
    QString error;
    auto sheet = Xlsx::readSheet(path, 0, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    EXPECT_EQ(sheet->name, "会员卡表");
    // One header row and two customers, so data starts at row 1.
    ASSERT_EQ(sheet->rows.size(), 3);
    const QStringList header = sheet->rows[0];
    EXPECT_EQ(header, list->ADOQuery1.FieldNames());
    const int card = header.indexOf("卡号"), name = header.indexOf("姓名"), balance = header.indexOf("储值金额");
    EXPECT_EQ(sheet->cell(1, card), "0001");
    EXPECT_EQ(sheet->cell(1, name), "张三");
    EXPECT_EQ(sheet->cell(1, balance), "12.5");
    EXPECT_EQ(sheet->cell(2, card), "00123456789012345678");

    // A file that is not a workbook is refused with a reason.
    folder.write("坏.xlsx", "not a zip");
    // Cleared first, so that a non-empty text afterwards can come only from this call.
    error.clear();
    EXPECT_FALSE(Xlsx::readSheet(folder.file("坏.xlsx"), 0, &error));
    EXPECT_FALSE(error.isEmpty());

    // A cancelled picker writes nothing.
    list->Button5Click();
    EXPECT_TRUE(dialogs.entries().back().kind == Dialogs::Kind::SaveFile);
}

TEST_P(Customers, TheListRewritesThisYearsBirthdays) {
    db().Execute("insert into 会员卡表 (姓名, 生日2, 生日3) values ('甲', '03-05', '2009-03-05')");
    // Showing the list is enough to bring 生日3 from 2009 to the clock's year; the month and day
    // stay 03-05.
    list->show();
    EXPECT_EQ(value("select 生日3 from 会员卡表"), "2010-03-05");
}

TEST_P(Customers, TheQueryShowsACardsBillsAndTheLogs) {
    addCustomer("1001", "张三", "66");
    // The two bills of card 1001 are inserted in reverse order and the third belongs to another
    // card. The query must therefore filter by card and sort by bill number to return two rows
    // with 201006010001 first.
    db().Execute(
        "insert into 消费主表 (流水号, 应收, 实收, 会员卡号) values ('201006010002', 30, 30, '1001'), "
        "('201006010001', 20, 18, '1001'), ('201006010003', 9, 9, '2002')");
    db().Execute(
        "insert into 消费详细 (流水号, 消费项目, 单价, 消费数量, 金额) values ('201006010001', '茶', 10, 2, 20)");
    db().Execute("insert into 会员卡明细表 (卡号, 年份, 月份) values ('a', 2010, 5), ('b', 2010, 6), ('c', 2010, 6)");
    // The times lie on the edges of 1 June: one second before it, within it, and exactly at the
    // following midnight. Only y belongs to that day, so the upper limit must exclude 00:00:00 of
    // the next day.
    db().Execute(
        "insert into 会员卡删除记录 (卡号, 删除时间) values ('x', '2010-05-31 23:59:59'), ('y', '2010-06-01 "
        "08:00:00'), "
        "('z', '2010-06-02 00:00:00')");
    Thuiyuanka_chaxun w;
    w.show();
    EXPECT_EQ(w.SpinEdit1->value(), 2010);
    EXPECT_EQ(w.SpinEdit2->value(), 6);
    w.Edit1->setText("9");
    w.Button1Click();
    EXPECT_EQ(dialogs.lastText(), "没有该会员卡信息！！");
    w.Edit1->setText("1001");
    w.Button1Click();
    EXPECT_EQ(w.Edit2->text(), "张三");
    EXPECT_EQ(w.Edit5->text(), "66");
    ASSERT_EQ(w.ADOQuery1.RecordCount(), 2);
    EXPECT_EQ(w.ADOQuery1.FieldByName("流水号").AsString(), "201006010001");
    w.DBGridEh1->setCurrentIndex(w.DBGridEh1->model()->index(0, 0));
    // Setting the current index from code does not emit Qt's click signal, so the handler that
    // loads the bill's items is called by hand.
    w.DBGridEh1CellClick();
    ASSERT_EQ(w.ADOQuery2.RecordCount(), 1);
    EXPECT_EQ(w.ADOQuery2.FieldByName("消费项目").AsString(), "茶");

    w.PageControl1->setCurrentIndex(1);
    // Opening the tab lists the whole issue log without a filter, hence all three rows.
    EXPECT_EQ(w.ADOQuery3.RecordCount(), 3);
    EXPECT_EQ(w.ADOQuery3.FieldByName("卡号").AsString(), "c");  // newest first
    w.RadioButton2->setChecked(true);
    // setChecked does not emit clicked either, so the handler is called directly. The filter then
    // uses the year and month the spin boxes started with, 2010 and 6, which leaves b and c.
    w.RadioButton2Click();
    w.Button2Click();
    EXPECT_EQ(w.ADOQuery3.RecordCount(), 2);

    w.PageControl1->setCurrentIndex(2);
    w.RadioButton4->setChecked(true);
    // The same day at both ends must cover that whole day, not an empty range.
    w.DateTimePicker2->setDate(QDate(2010, 6, 1));
    w.DateTimePicker3->setDate(QDate(2010, 6, 1));
    w.Button3Click();
    ASSERT_EQ(w.ADOQuery4.RecordCount(), 1);
    EXPECT_EQ(w.ADOQuery4.FieldByName("卡号").AsString(), "y");
}

// Runs each test of the fixture once per engine. The engine name becomes part of the test name,
// where googletest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, Customers, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

// The top-up's booking on both engines: relative update and ledger row in one transaction.
class TopUpEngines : public ::testing::TestWithParam<DbEngine> {};

TEST_P(TopUpEngines, BooksBalanceAndCashTogether) {
    EngineDb e;
    if (!openEngineDb(GetParam(), e)) GTEST_SKIP();
    ClockGuard clock{QDateTime(QDate(2010, 6, 1), QTime(10, 0))};
    // No data module is involved here, so the tables have to be created on the bare connection
    // before the first insert.
    Schema::ensure(*e.conn, Schema::Database::Main);
    TADOConnection& db = *e.conn;
    db.Execute("insert into 会员卡表 (卡号, 姓名, 储值金额, 支付金额) values ('1001', '张三', 100.25, 80)");
    const qint64 id = db.Scalar("select id from 会员卡表").toLongLong();
    // The cash paid comes first and the amount credited second. The balance becomes 100.25 + 60.5
    // = 160.75 and the paid total 80 + 50 = 130; the amounts have fractions, so rounding to whole
    // units would show on either engine.
    const auto card = MemberCards::topUp(db, id, Currency(50), Currency::fromString("60.5"));
    EXPECT_EQ(card.cardNo, "1001");
    EXPECT_EQ(card.balance, Currency::fromString("160.75"));
    EXPECT_EQ(Currency::fromVariant(db.Scalar("select 支付金额 from 会员卡表")), Currency(130));
    EXPECT_EQ(Currency::fromVariant(db.Scalar("select 现金收取 from 消费主表 where 类型 = '会员卡充值'")),
              Currency(50));
    // A card that is gone: nothing is booked.
    EXPECT_THROW(MemberCards::topUp(db, id + 1, Currency(5), Currency(5)), DbError);
    // The one row left is from the successful top-up above. The failed call must add none and must
    // also end its transaction before the exception leaves it, or later work on this connection
    // would run inside it.
    EXPECT_EQ(db.Scalar("select count(*) from 消费主表").toInt(), 1);
    EXPECT_FALSE(db.InTransaction());
}

INSTANTIATE_TEST_SUITE_P(Engines, TopUpEngines, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
