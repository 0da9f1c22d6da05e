// Takeout order entry: the amount due, the save and what it writes, the refusals, a failing
// save, the carts of two windows, and the receipts of both modes.
#include "TakeoutFixture.h"
#include "TakeoutOrder.h"
#include "TakeoutReceipts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace testing_support;

namespace {

TEST(TakeoutDue, Table) {
    struct Case {
        const char* label;
        const char* sum;
        const char* rate;
        const char* writeOff;
        const char* due;
    } cases[] = {
        {"discount and write-off", "17.75", "9", "0.5", "15.475"},
        {"empty boxes: no discount, no write-off", "17.75", "", "", "17.75"},
        {"a rate with a fraction", "10", "8.5", "0", "8.5"},
        {"a tie at the fourth decimal goes to the even neighbour (down)", "1.2345", "9", "0", "1.111"},
        {"a tie at the fourth decimal goes to the even neighbour (up)", "1.2355", "9", "0", "1.112"},
        {"no rounding to whole yuan", "3.33", "10", "0", "3.33"},
    };
    for (const Case& c : cases) {
        const auto rate = ParseTakeoutRate(QString::fromUtf8(c.rate));
        const auto writeOff = ParseTakeoutWriteOff(QString::fromUtf8(c.writeOff));
        // Both parsers give a result that is empty for refused text, so this check must precede
        // the dereferences below. An empty box is not refused: it stands for rate 10 and write-off
        // 0.
        ASSERT_TRUE(rate && writeOff) << c.label;
        EXPECT_EQ(TakeoutDue(Currency::fromString(c.sum), *rate, *writeOff).toString(), QString::fromUtf8(c.due))
            << c.label;
    }
    // Rates above 10, negative ones and text that is not a plain number are refused. A cart
    // quantity must be a whole number above 0 and, unlike the rate, may not be empty; surrounding
    // blanks are ignored.
    for (const char* bad : {"11", "-1", "abc", "9折"}) EXPECT_FALSE(ParseTakeoutRate(bad)) << bad;
    for (const char* bad : {"-0.5", "x"}) EXPECT_FALSE(ParseTakeoutWriteOff(bad)) << bad;
    for (const char* bad : {"0", "-2", "1.5", "", "二"}) EXPECT_FALSE(ParseCartQuantity(bad)) << bad;
    EXPECT_EQ(ParseCartQuantity(" 3 "), 3);
}

// Tests of the window put the user's actions into a script, which order() runs in a newly opened
// entry window; the database is then checked from outside, after the script has finished.
class TakeoutEntry : public TakeoutFixture {
protected:
    // The entry window opened as 外卖F2 opens it; `script` is what the user does in it.
    void order(const std::function<void(Txiaoshou*)>& script) {
        // The script has to be queued before OpenTakeoutEntry, which shows the window it acts on.
        // Without the allUsed check, a window that never appeared would skip the script's own
        // checks and the test could still pass.
        scripts.expect<Txiaoshou>(script);
        OpenTakeoutEntry();
        EXPECT_TRUE(scripts.allUsed());
    }
    static void typeCustomer(Txiaoshou* w) {
        w->Edit9->setText("13900000001");
        w->ComboBox6->setCurrentText("王五");
        w->ComboBox4->setCurrentText("城东");
        w->ComboBox8->setCurrentText("人民路1号");
    }
    QString cartRows() { return dm.ADObendi.Scalar("select count(*) from 销售临时表").toString(); }
};

TEST_P(TakeoutEntry, SaveWritesTheOrderTheCustomerTheLinesAndTheStockOnce) {
    QString key;
    order([&](Txiaoshou* w) {
        EXPECT_TRUE(w->Button5->isEnabled() && w->GroupBox1->isEnabled() && w->Panel2->isEnabled());
        EXPECT_EQ(w->Label14->text(), "空");
        EXPECT_EQ(w->Edit2->text(), "2010-06-01 10:30:00");
        EXPECT_EQ(w->ComboBox1->itemText(0), "小李");
        EXPECT_EQ(w->ListView2->Count(), 3);
        EXPECT_EQ(w->ListView2->Caption(0), "宫保鸡丁-10元");
        // The filter matches by initials: yx leaves 鱼香肉丝 alone. It is emptied again so the two
        // other dishes are back in the list before they are added.
        w->Edit12->setText("yx");
        ASSERT_EQ(w->ListView2->Count(), 1);
        addDish(w, "鱼香肉丝");
        w->Edit12->setText("");
        addDish(w, "宫保鸡丁");
        addDish(w, "米饭");
        typeCustomer(w);
        w->Editdz->setText("9");
        w->Edit10->setText("0.5");
        EXPECT_EQ(w->Label30->text(), "15.475");
        key = w->Order.CartKey;
        EXPECT_EQ(w->Label24->text(), key);
        w->Button1Click();
        EXPECT_TRUE(dialogs.saw("订单录入完毕！！"));
        // After a save the input groups and the save button are disabled, so the user cannot save
        // the same order twice in one showing.
        EXPECT_FALSE(w->Button1->isEnabled());
        EXPECT_FALSE(w->Button5->isEnabled() || w->GroupBox1->isEnabled() || w->Panel2->isEnabled());
        EXPECT_EQ(w->OrderNo, "201006010001");  // the first order of the day
        EXPECT_EQ(w->Label14->text(), text("select max(id) from 会员卡表"));
        w->Button3Click();
    });
    EXPECT_EQ(cartRows(), "0");
    EXPECT_EQ(count("会员卡表", "联系电话 = '13900000001' and 姓名 = '王五' and 客户地区 = '城东'"), 1);
    EXPECT_EQ(text("select 类型 from 消费主表"), "外卖未收");
    EXPECT_EQ(money("select 消费金额 from 消费主表"), "17.75");
    // The stored discount joins both reductions: 17.75 − 15.475 = 2.275, which is 1.775 from the
    // rate and 0.5 written off. The received amounts stay 0 because the order is unpaid.
    EXPECT_EQ(money("select 优惠 from 消费主表"), "2.275");
    EXPECT_EQ(money("select 应收 from 消费主表"), "15.475");
    EXPECT_EQ(money("select 实收 from 消费主表"), "0");
    EXPECT_EQ(money("select 现金收取 from 消费主表"), "0");
    EXPECT_EQ(text("select 打折比率 from 消费主表"), "9");
    EXPECT_EQ(text("select 送餐时间 from 消费主表"), "10:30:00");
    EXPECT_EQ(count("消费主表", "手牌号 is null and 交款完毕 = " + db().dialect().boolLiteral(false)), 1);
    EXPECT_EQ(text("select 客户自动编号 from 消费主表"), text("select max(id) from 会员卡表"));
    EXPECT_EQ(count("消费详细", "流水号 = '201006010001' and 参与打折 = '否'"), 3);
    EXPECT_EQ(money("select 库存金额 from 消费详细 where 消费项目 = '宫保鸡丁'"), "4");
    // One portion carries 4 of stock value, and the remainder agrees with it: 9 × 4 = 36. A second
    // deduction for the same order would lower both figures.
    EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '宫保鸡丁'"), "9");
    EXPECT_EQ(money("select 库存总额 from 服务项目 where 项目名称 = '宫保鸡丁'"), "36");
    EXPECT_EQ(list->ADOQuery1.RecordCount(), 1);  // the list was refreshed

    // A second order for the customer found by 查询, paid in cash at once.
    order([&](Txiaoshou* w) {
        w->Edit9->setText("0000001");
        w->Button6Click();
        EXPECT_EQ(w->ComboBox6->currentText(), "王五");
        EXPECT_NE(w->Label14->text(), "空");
        // A changed address on a found customer must update that record: the checks below expect
        // one customer, now with the new street number.
        w->ComboBox8->setCurrentText("人民路2号");
        addDish(w, "宫保鸡丁");
        addDish(w, "宫保鸡丁");  // the same dish twice: two lines
        EXPECT_EQ(w->Order.Cart.RecordCount(), 2);
        // This box marks the order as paid at once, which is why its type becomes 外卖结账 and the
        // received amounts are the full 2 × 10 = 20.
        w->CheckBox2->setChecked(true);
        BillPaperWidth = "76";
        PrintOutputMode = "直接打印";
        w->Button2Click();  // before this showing's save: no order number
        EXPECT_EQ(spooler.last().report.data.values.value("订单号码").toString(), "");
        PrintOutputMode = "不打印";
        w->Button1Click();
        EXPECT_EQ(w->OrderNo, "201006010002");
        EXPECT_EQ(spooler.jobs().size(), 1u);  // 不打印: the save prints nothing
        PrintOutputMode = "直接打印";
        w->Button2Click();
        EXPECT_EQ(spooler.last().report.data.values.value("订单号码").toString(), "201006010002");
        EXPECT_EQ(spooler.last().report.rowCount, 2);
        PrintOutputMode = "不打印";
    });
    EXPECT_EQ(count("会员卡表"), 1);
    EXPECT_EQ(text("select 联系地址 from 会员卡表"), "人民路2号");
    const QVariantHash second{{"n", "201006010002"}};
    EXPECT_EQ(text("select 类型 from 消费主表 where 流水号 = :n", second), "外卖结账");
    EXPECT_EQ(money("select 现金收取 from 消费主表 where 流水号 = :n", second), "20");
    EXPECT_EQ(money("select 实收 from 消费主表 where 流水号 = :n", second), "20");
    EXPECT_EQ(count("消费主表", "交款完毕 = " + db().dialect().boolLiteral(true)), 1);
    EXPECT_EQ(cartRows(), "0");
}

TEST_P(TakeoutEntry, RefusedInputWritesNothing) {
    struct Case {
        const char* label;
        std::function<void(Txiaoshou*)> type;
        QString message;
    } cases[] = {
        {"empty cart", [](Txiaoshou*) {}, "购物车不能空！！"},
        {"empty telephone", [](Txiaoshou* w) { w->Edit9->clear(); }, "客户电话不能空！！"},
        {"discount above 10", [](Txiaoshou* w) { w->Editdz->setText("11"); }, kRateError},
        {"negative write-off", [](Txiaoshou* w) { w->Edit10->setText("-1"); }, kWriteOffError},
        {"delivery time", [](Txiaoshou* w) { w->Edit2->setText("明天中午"); }, "送餐时间格式不正确"},
    };
    // Each case starts from a complete entry and spoils one thing, so the expected message can
    // come from that cause alone. c.type runs after typeCustomer because it overwrites or clears
    // boxes; the empty-cart case instead leaves out the dish.
    for (const Case& c : cases) {
        dialogs.clear();
        order([&](Txiaoshou* w) {
            typeCustomer(w);
            if (QString::fromUtf8(c.label) != "empty cart") addDish(w, "米饭");
            c.type(w);
            w->Button1Click();
            EXPECT_EQ(dialogs.lastText(), c.message) << c.label;
            EXPECT_TRUE(w->Button1->isEnabled()) << c.label;
        });
    }
    order([&](Txiaoshou* w) {
        addDish(w, "米饭");
        // The arguments are the row, the new quantity and the new price. Two refused edits come
        // first; the accepted one gives 3 × 2 = 6, in the cart and in the amount due.
        w->CartLineEdited(0, "0", "2.25");
        EXPECT_EQ(dialogs.lastText(), "数量必须是大于0的数字");
        w->CartLineEdited(0, "2", "-1");
        EXPECT_EQ(dialogs.lastText(), kPriceError);
        w->CartLineEdited(0, "3", "2");
        EXPECT_EQ(w->Order.Cart.FieldByName("应付货款").AsCurrency().toString(), "6");
        EXPECT_EQ(w->Label30->text(), "6");
        w->Editdz->setText("");  // an emptied box means no discount
        EXPECT_EQ(w->Editdz->text(), "10");
    });
    // Checked once after all the refusals: neither an order nor a customer may have been written,
    // although customer details were typed in.
    EXPECT_EQ(count("消费主表"), 0);
    EXPECT_EQ(count("会员卡表"), 0);
}

TEST_P(TakeoutEntry, AFailingLineLeavesNothingWrittenAndTheCartIntact) {
    // The trigger refuses the second of the three dishes added, so the failure can strike when
    // part of the order is already written.
    createFailingTrigger(db(), "no_fish", "before insert", "消费详细", "new.消费项目 = '鱼香肉丝'", "磁盘已满");
    order([&](Txiaoshou* w) {
        typeCustomer(w);
        addDish(w, "宫保鸡丁");
        addDish(w, "鱼香肉丝");
        addDish(w, "米饭");
        w->Button1Click();
        EXPECT_TRUE(dialogs.lastText().contains("磁盘已满")) << dialogs.lastText().toStdString();
        EXPECT_TRUE(w->Button1->isEnabled());
        EXPECT_TRUE(w->GroupBox1->isEnabled());
        EXPECT_EQ(w->Order.Cart.RecordCount(), 3);
        // The customer belongs to the same save as the lines, so after the failure the label must
        // not show an id.
        EXPECT_EQ(w->Label14->text(), "空");
        // The trigger goes while the window is still open, so the retry uses the same cart and
        // customer input. It gets number 0001, which shows that the failed attempt used up none.
        dropFailingTrigger(db(), "no_fish", "消费详细");
        w->Button1Click();  // the same cart saves once the fault is gone
        EXPECT_EQ(w->OrderNo, "201006010001");
    });
    EXPECT_EQ(count("消费主表"), 1);
    EXPECT_EQ(count("会员卡表"), 1);
    EXPECT_EQ(count("消费详细"), 3);
    EXPECT_EQ(money("select 当前库存 from 服务项目 where 项目名称 = '鱼香肉丝'"), "9");
}

TEST_P(TakeoutEntry, TwoCartsSideBySide) {
    // Both orders share one connection and one cart table; CartKey is what tells their lines
    // apart.
    TakeoutOrder a(&dm.ADObendi), b(&dm.ADObendi);
    a.start();
    b.start();
    EXPECT_NE(a.CartKey, b.CartKey);
    const qint64 rice = db().Scalar("select id from 服务项目 where 项目名称 = '米饭'").toLongLong();
    const qint64 chicken = db().Scalar("select id from 服务项目 where 项目名称 = '宫保鸡丁'").toLongLong();
    ASSERT_TRUE(a.addItem(db(), rice));
    ASSERT_TRUE(b.addItem(db(), chicken));
    ASSERT_TRUE(b.addItem(db(), chicken));
    a.reopen();
    b.reopen();
    EXPECT_EQ(a.Cart.RecordCount(), 1);
    EXPECT_EQ(b.sum().toString(), "20");
    // Discarding a must leave the lines under b's key alone; b is read again afterwards and still
    // has its two.
    a.discard();
    b.reopen();
    EXPECT_EQ(b.Cart.RecordCount(), 2);
}

TAKEOUT_ENGINES(TakeoutEntry);

// ---- Receipts ------------------------------------------------------------------------------------

QString templatesDir() {
    // The path starts from this source file's folder, not from the program's, so the source tree
    // must still be where it was compiled.
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../../data/templates"));
}

// Prints receipts without the entry window. The templates are copied into the temporary folder, so
// a test can delete one without touching the source tree.
class TakeoutReceipts : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& f : QDir(templatesDir()).entryList({"*.frf"}))
            QFile::copy(templatesDir() + "/" + f, dir.file(f));
        VenueName = "小馆";
        OperatorName = "张三";
        // Width 120 prints nothing with the compiled layouts, so tests of those layouts set 76 or
        // 58 before they expect a job. The templates do print with this setting.
        BillPaperWidth = "120";
        TakeoutPrintMode = "默认";
        PrintOutputMode = "直接打印";
        TakeoutCustomerSlip = TakeoutFinanceSlip = TakeoutKitchenSlip = "是";
        TakeoutCustomerPrinter = TakeoutKitchenPrinter = "";
        DetailRowHeight = "22";
    }
    // The number of lines varies, but amountDue stays 13.5, which matches three lines of 2 × 2.25
    // = 4.5; other counts do not add up to it.
    static TakeoutReceipt receipt(int lines) {
        TakeoutReceipt r;
        for (int i = 0; i < lines; ++i)
            r.lines << QVariantMap{{"产品名称", "米饭"},
                                   {"口味", ""},
                                   {"数量", 2},
                                   {"单价", QVariant::fromValue(Currency::fromString("2.25"))},
                                   {"应付货款", QVariant::fromValue(Currency::fromString("4.5"))}};
        r.orderNo = "201006010001";
        r.deliveryTime = "2010-06-01 10:30:00";
        r.deliveryPerson = "小李";
        r.customerName = "王五";
        r.phone = "13900000001";
        r.address = "人民路1号";
        r.amountDue = "13.5";
        r.copies = 2;
        return r;
    }
    static double px(int pixels) { return pixels * Report::PixelMm; }

    TempProgramFolder dir;
    DialogRecorder dialogs;
    ClockGuard clock{QDateTime(QDate(2010, 6, 1), QTime(10, 0))};
    SpoolerCapture spooler{{"默认打印机", "厨房"}, "默认打印机"};
};

TEST_F(TakeoutReceipts, CompiledLayoutsGrowPerLine) {
    // The default paper width 120 prints no takeout receipt, and says once which setting
    // chooses the width (not again at the next receipt, nor when printing is off).
    ResetTakeoutWidthNotice();
    for (const char* mode : {"直接打印", "打印预览", "不打印"}) {
        PrintOutputMode = mode;
        PrintTakeoutReceipts(receipt(3));
    }
    EXPECT_TRUE(spooler.jobs().empty());
    EXPECT_EQ(dialogs.texts(), QStringList{kTakeoutWidthNotice.arg("120")});
    EXPECT_TRUE(dialogs.lastText().contains("报表设置")) << dialogs.lastText().toStdString();
    ResetTakeoutWidthNotice();
    // The notice was reset just before, so silence here comes from the print mode; the single text
    // counted is the earlier one.
    PrintOutputMode = "不打印";
    PrintTakeoutReceipts(receipt(3));
    EXPECT_EQ(dialogs.texts().size(), 1) << "printing off says nothing";
    PrintOutputMode = "直接打印";
    // The length is a fixed part plus a share per line: (466 − 394) / 3 = 24 pixels a line on 76
    // paper and (480 − 384) / 3 = 32 on 58.
    struct Case {
        const char* width;
        int lines;
        int pixels;
    } cases[] = {{"76", 0, 394}, {"76", 3, 466}, {"58", 0, 384}, {"58", 3, 480}};
    for (const Case& c : cases) {
        BillPaperWidth = c.width;
        spooler.clear();
        PrintTakeoutReceipts(receipt(c.lines));
        ASSERT_EQ(spooler.jobs().size(), 1u) << c.width;
        EXPECT_NEAR(spooler.last().report.lengthMm, px(c.pixels), 0.01) << c.width << " " << c.lines;
        EXPECT_EQ(spooler.last().copies, 2);
        EXPECT_EQ(spooler.last().report.rowCount, c.lines);
    }
    PrintOutputMode = "不打印";
    spooler.clear();
    PrintTakeoutReceipts(receipt(1));
    EXPECT_TRUE(spooler.jobs().empty());
}

TEST_F(TakeoutReceipts, CompiledLayoutTexts) {
    TakeoutReceipt r = receipt(1);
    r.address = QString(40, QChar(0x4E2D));  // 40 double-byte characters
    BillPaperWidth = "76";
    PrintTakeoutReceipts(r);
    // The reference leads into the spooler, so all reads of p76 come before the next print adds a
    // job.
    const Report::Prepared& p76 = spooler.last().report;
    const QStringList address = p76.text("地址").split('\n');
    ASSERT_EQ(address.size(), 3);
    EXPECT_EQ(address[0].size(), 14);
    EXPECT_EQ(address[2].size(), 12);
    EXPECT_EQ(p76.text("积分"), "积  分：0");
    EXPECT_EQ(p76.text("送餐时间"), "送餐时间：2010-06-01 10:30:00");
    EXPECT_EQ(p76.text("送餐员"), "送餐员：小李");
    EXPECT_EQ(p76.text("标题"), "小馆");
    BillPaperWidth = "58";
    PrintTakeoutReceipts(r);
    const Report::Prepared& p58 = spooler.last().report;
    // The narrow layout prints the 积分 caption without a number and leaves the delivery time blank,
    // though the receipt carries one.
    EXPECT_EQ(p58.text("积分"), "积    分：");
    EXPECT_EQ(p58.text("送餐时间").trimmed(), "");
    EXPECT_EQ(p58.text("制单员"), "制 单 人：张三");
}

TEST_F(TakeoutReceipts, TemplatesPrintOnTheirPrinters) {
    TakeoutPrintMode = "自定义";
    // An unknown printer name falls back to the default printer, so the slip is still printed.
    TakeoutCustomerPrinter = "不存在的打印机";
    TakeoutKitchenPrinter = "厨房";
    PrintTakeoutReceipts(receipt(1));
    ASSERT_EQ(spooler.jobs().size(), 3u);
    EXPECT_EQ(spooler.jobs()[0].used, "默认打印机");
    EXPECT_EQ(spooler.jobs()[1].used, "默认打印机");
    EXPECT_EQ(spooler.jobs()[2].used, "厨房");
    EXPECT_EQ(spooler.jobs()[0].report.data.values.value("合计份数").toString(), "2");
    const double oneLine = spooler.jobs()[0].report.lengthMm;
    spooler.clear();
    PrintTakeoutReceipts(receipt(4));
    // Three lines more, and the growth is truncated as a whole: 184.8 tenths of a millimetre
    // become 184. Cutting each line's 61.6 to 61 first would give 183 and fail.
    EXPECT_NEAR(spooler.jobs()[0].report.lengthMm - oneLine, 18.4, 0.001);  // Trunc(22 × 2.8 × 3) = 184
    EXPECT_EQ(spooler.jobs()[0].copies, 2);

    // A missing template is named; the other slips still print.
    QFile::remove(dir.file("外卖财务小票.frf"));
    spooler.clear();
    PrintTakeoutReceipts(receipt(1));
    EXPECT_TRUE(dialogs.lastText().contains("外卖财务小票.frf")) << dialogs.lastText().toStdString();
    EXPECT_EQ(spooler.jobs().size(), 2u);
    TakeoutFinanceSlip = "否";
    TakeoutKitchenSlip = "否";
    spooler.clear();
    PrintTakeoutReceipts(receipt(1));
    EXPECT_EQ(spooler.jobs().size(), 1u);
}

}  // namespace
