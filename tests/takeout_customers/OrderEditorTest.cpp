// The takeout order editor: loading, the amount due, the save (today's date, the numbers kept,
// stock moved by the difference, atomic, refused for an order paid meanwhile), a paid order
// locked, 结账F5 into the payment window, the clipboard and the receipts; and the four
// sales-document windows.
#include "Openers.h"
#include "TakeoutFixture.h"
#include "TakeoutReceipts.h"
#include "Udingdan_xiugai.h"
#include "Ufahuo.h"
#include "Utuidan.h"
#include "Utuihuo.h"
#include "Utuikuan.h"
#include "WireOrderEditor.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

using namespace testing_support;

namespace {

// Drives the takeout order editor and the sales-document windows by calling their slots, then
// compares the database tables, dialogs and print jobs with expected values. For the editor,
// storeOrder writes an order straight into 消费主表 and 消费详细, edit queues a script and opens the
// window, the script plays the user, and the test reads the tables back once the window has
// closed. The window is reached through the global Fdingdan_xiugai, so SetUp must point it at the
// fixture's editor before an order is opened. SalesDocuments needs no scripts: it shows a window,
// acts on it and closes it.
class OrderEditor : public TakeoutFixture {
protected:
    void SetUp() override {
        TakeoutFixture::SetUp();
        // A plain return from SetUp does not stop gtest from running the test body. The tests
        // therefore repeat this check, as editor is still null and no rows were added here.
        if (skipped) return;
        editor = std::make_unique<TFdingdan_xiugai>();
        // OpenTakeoutOrderEditor takes no window argument, so the global has to name one
        // beforehand. Ownership stays with the unique_ptr.
        Fdingdan_xiugai = editor.get();
        db().Execute(
            "insert into 服务项目 (项目名称, 项目类别, 项目价格, 单位成本, 当前库存, 库存总额) values "
            "('鸡丁', '配料', 0, 1, 100, 100)");
        // One portion of 宫保鸡丁 uses half a unit of 鸡丁. In recipe mode one portion more therefore
        // takes 0.5 off the ingredient, 100 to 99.5 in the stock test.
        db().Execute("insert into 菜品配料表 (菜品名称, 配料名称, 使用量) values ('宫保鸡丁', '鸡丁', 0.5)");
        db().Execute(
            "insert into 会员卡表 (姓名, 联系电话, 联系地址, 客户地区, 客户单位, 客户备注) values "
            "('王五', '13900000000', '人民路1号', '城东', '东方公司', '来电自带')");
        // Nothing is inserted after the customer above, so the highest id is theirs. It is kept as
        // text because it is compared with a label and with query results; storeOrder turns it
        // back into a number.
        customerId = text("select max(id) from 会员卡表");
    }
    void TearDown() override {
        // The global is cleared before the window is destroyed, so it does not point at a dead
        // object in between. The window then goes before the base teardown runs.
        Fdingdan_xiugai = nullptr;
        editor.reset();
        TakeoutFixture::TearDown();
    }
    // An unpaid order of `day` with lines (name, quantity, price), 打折 "10", 抹零 0.
    void storeOrder(const QString& no, const QList<std::tuple<QString, int, QString>>& lines,
                    const QDate& day = QDate(2010, 6, 1), bool paid = false) {
        Currency sum;
        // Adds up quantity times price in Currency, so 1 × 10 and 1 × 2.25 give exactly 12.25. The
        // same sum is stored as 应收 and 消费金额, which agree because ratio '10' means full price and
        // the write-off is 0.
        for (const auto& [name, q, price] : lines) sum += Currency(q) * Currency::fromString(price);
        const QVariant money = QVariant::fromValue(sum);
        // The paid flag sets both 类型 and 交款完毕, so the two agree in a stored order. The fixed
        // values 77, 09:15 and 11:45 are the ones the loading test looks for in the window. Stock
        // is not touched here, so a test's starting stock counts as already reduced by this order.
        db().Execute(
            "insert into 消费主表 (流水号, 总流水号, 类型, 会员姓名, 应收, 消费金额, 优惠, 抹零, 打折比率, "
            "结帐日期, 时间, 送餐日期, 送餐时间, 地址, 电话, 交款完毕, 客户自动编号, 客户单位) values (:n, "
            "77, :t, '王五', :s, :s, 0, 0, '10', :day, :called, :day, '11:45:00', '人民路1号', "
            "'13900000000', :p, :c, '东方公司')",
            {{"n", no},
             {"t", paid ? QStringLiteral("外卖结账") : QStringLiteral("外卖未收")},
             {"s", money},
             {"day", day},
             {"called", QDateTime(day, QTime(9, 15))},
             {"p", paid},
             {"c", customerId.toLongLong()}});
        // 提成 3 and 口味 '微辣' are there to be lost: the loading test finds the 提成 in the working
        // table and expects both columns to be null after a save.
        for (const auto& [name, q, price] : lines)
            db().Execute(
                "insert into 消费详细 (流水号, 消费项目, 单价, 消费数量, 金额, 提成, 口味, 消费日期) "
                "values (:n, :i, :p, :q, :a, 3, '微辣', :day)",
                {{"n", no},
                 {"i", name},
                 {"p", QVariant::fromValue(Currency::fromString(price))},
                 {"q", q},
                 {"a", QVariant::fromValue(Currency(q) * Currency::fromString(price))},
                 {"day", day}});
    }
    // The editor opened on `no` as the list's double-click opens it; `script` is the user.
    void edit(const QString& no, bool paid, const std::function<void(TFdingdan_xiugai*)>& script) {
        // The script must be queued before the open call, because it runs while that call is still
        // in progress. The check afterwards catches a window that did not come up, in which case
        // none of the script's expectations would have run.
        scripts.expect<TFdingdan_xiugai>(script);
        OpenTakeoutOrderEditor(no, paid);
        EXPECT_TRUE(scripts.allUsed());
    }
    // Finds the cart row by 产品名称 and returns the first match if a dish has several lines. A
    // missing name is a non-fatal failure, so the caller goes on with -1.
    static int row(TFdingdan_xiugai* w, const QString& name) {
        for (int r = 0; r < w->Order.Cart.RecordCount(); ++r)
            if (w->Order.Cart.valueAt(r, w->Order.Cart.FieldIndex("产品名称")).toString() == name) return r;
        ADD_FAILURE() << "no line " << name.toStdString();
        return -1;
    }
    // Picks a dish as a user would, by selecting its row and double-clicking. Column 4 of the list
    // holds the name that is compared. Only dishes of the category now shown can be found, so a
    // test that has switched category must go back first.
    static void addItem(TFdingdan_xiugai* w, const QString& name) {
        for (int r = 0; r < w->ListView2->Count(); ++r)
            if (w->ListView2->SubItem(r, 4) == name) {
                w->ListView2->Select(r);
                w->ListView2DblClick();
                return;
            }
        ADD_FAILURE() << "no item " << name.toStdString();
    }
    // sendEvent delivers the key directly to the widget whatever has the focus, and returns once
    // it has been handled. The event can live on the stack because sendEvent does not take
    // ownership.
    static void press(QWidget* w, int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // Reads the quantity through money, which gives the plain forms that the expectations use,
    // such as 10 and 99.5.
    QString stock(const QString& item) {
        return money("select 当前库存 from 服务项目 where 项目名称 = :n", {{"n", item}});
    }
    // 消费详细 of the order as "name×quantity@amount" in order.
    QString storedLines(const QString& no) {
        TADOQuery q(&db());
        // Sorting by id keeps the lines in the order they were written, so the joined text can be
        // compared as a whole. An order without lines gives an empty text.
        q.setSQL("select 消费项目, 消费数量, 金额 from 消费详细 where 流水号 = :n order by id");
        q.ParamByName("n") = no;
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.FieldByName("消费项目").AsString() + "×" + q.FieldByName("消费数量").AsCurrency().toString() +
                       "@" + q.FieldByName("金额").AsCurrency().toString();
        return out.join(", ");
    }

    std::unique_ptr<TFdingdan_xiugai> editor;
    QString customerId;
};

TEST_P(OrderEditor, LoadsAndSavesTheOrderAsOfTodayUnderItsOwnNumbers) {
    if (skipped) return;
    // The order is two days older than the fixture's today, 2010-06-01. The save can then be seen
    // to move 结帐日期 and 消费日期 while 流水号, 总流水号 and 时间 stay as stored.
    storeOrder("201005300003", {{"宫保鸡丁", 1, "10"}, {"鱼香肉丝", 1, "5"}}, QDate(2010, 5, 30));
    // The stored 应收 remains 15 here, so the 11 expected in Label30 can only come from a new
    // calculation with ratio 8 and write-off 1.
    db().Execute("update 消费主表 set 打折比率 = '8', 抹零 = 1");  // loaded, then recomputed
    PrintOutputMode = "直接打印";
    BillPaperWidth = "76";
    // The room fee is no dish of a takeout order.
    const int dishes = count("服务项目", "coalesce(项目类别, '') <> '配料' and 项目名称 <> '房间费'");
    // Makes sure the room fee really is in the table; without that row its exclusion from the dish
    // count would prove nothing.
    ASSERT_EQ(count("服务项目", "项目名称 = '房间费'"), 1);
    edit("201005300003", false, [&](TFdingdan_xiugai* w) {
        EXPECT_TRUE(w->Button1->isEnabled() && w->Button4->isEnabled() && w->GroupBox1->isEnabled());
        EXPECT_EQ(w->Label13->text(), "77");
        EXPECT_EQ(w->Label14->text(), customerId);
        EXPECT_EQ(w->Label10->text(), "2010-05-30 09:15:00");
        EXPECT_EQ(w->dp1->date(), QDate(2010, 5, 30));
        EXPECT_EQ(w->dp2->time(), QTime(11, 45));
        EXPECT_EQ(w->ComboBox4->currentText(), "城东");
        EXPECT_EQ(w->Edit4->text(), "东方公司");
        EXPECT_EQ(w->ComboBoxkhbz->currentText(), "来电自带");
        EXPECT_EQ(w->Edit1->text(), "8");
        EXPECT_EQ(w->Edit7->text(), "1");
        EXPECT_EQ(w->Label30->text(), "11");  // 15 × 0.8 − 1
        EXPECT_EQ(w->Order.Cart.RecordCount(), 2);
        EXPECT_EQ(dm.ADObendi.Scalar("select count(*) from 订单修改临时表 where 单据编号 = '201005300003' and 提成 = 3")
                      .toInt(),
                  2);
        // "全部" never lists ingredients, also after another category; the strip has 配料.
        EXPECT_EQ(w->ListView2->Count(), dishes);
        QStringList strip;
        for (int i = 0; i < w->ListView1->count(); ++i) strip << w->ListView1->item(i)->text();
        EXPECT_EQ(strip, QStringList({"全部", "配料", "热菜", "主食"}));
        // Row 1 of the strip is 配料, which holds just the 鸡丁 added in SetUp. Setting the row from
        // code is not a click, so the slot is called by hand to refill the list.
        w->ListView1->setCurrentRow(1);
        w->ListView1Click();
        EXPECT_EQ(w->ListView2->Count(), 1);
        w->ListView1->setCurrentRow(0);
        w->ListView1Click();
        EXPECT_EQ(w->ListView2->Count(), dishes);

        // 15 × 0.9 is 13.5, less the write-off of 0.5 makes 13. The label is read straight after
        // setText, so it has to follow the edit fields without a button being pressed.
        w->Edit1->setText("9");
        w->Edit7->setText("0.5");
        EXPECT_EQ(w->Label30->text(), "13");
        w->dp1->setDate(QDate(2010, 6, 2));
        w->dp2->setTime(QTime(12, 30));
        w->ComboBox6->setCurrentText("王五五");
        w->ComboBox1->setCurrentText("小李");
        w->Button1Click();
        EXPECT_TRUE(dialogs.saw("库存清除完毕"));
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(count("消费主表"), 1);
    // Only the first ten characters are compared, which leaves out a time of day where the
    // engine's text for the column carries one.
    EXPECT_EQ(text("select 结帐日期 from 消费主表").left(10), "2010-06-01");
    EXPECT_EQ(text("select 总流水号 from 消费主表"), "77");
    EXPECT_EQ(text("select 时间 from 消费主表"), "2010-05-30 09:15:00");
    EXPECT_EQ(text("select 类型 from 消费主表"), "外卖未收");
    EXPECT_EQ(money("select 消费金额 from 消费主表"), "15");
    // 优惠 is 消费金额 less 应收, 15 − 13 = 2, so it covers the discount of 1.5 and the write-off of 0.5
    // together.
    EXPECT_EQ(money("select 优惠 from 消费主表"), "2");
    EXPECT_EQ(money("select 应收 from 消费主表"), "13");
    EXPECT_EQ(text("select 打折比率 from 消费主表"), "9");
    EXPECT_EQ(text("select 送餐日期 from 消费主表").left(10), "2010-06-02");
    EXPECT_EQ(text("select 送餐时间 from 消费主表"), "12:30:00");
    EXPECT_EQ(text("select 客户单位 from 消费主表"), "东方公司");
    EXPECT_EQ(text("select 客户自动编号 from 消费主表"), customerId);
    EXPECT_EQ(
        count("消费详细", "流水号 = '201005300003' and 消费日期 = '2010-06-01' and 提成 is null and 口味 is null"), 2);
    EXPECT_EQ(text("select 姓名 from 会员卡表"), "王五五");  // 保存 updates the customer
    // The receipt: the working lines, the delivery time, the delivery person and the company.
    ASSERT_EQ(spooler.jobs().size(), 1u);
    const Report::Data& data = spooler.last().report.data;
    EXPECT_EQ(data.values.value("订单号码").toString(), "201005300003");
    EXPECT_EQ(data.values.value("送餐时间").toString(), "2010-06-02 12:30:00");
    EXPECT_EQ(data.values.value("送餐员").toString(), "小李");
    EXPECT_EQ(data.values.value("单位").toString(), "东方公司");
    EXPECT_EQ(data.values.value("合计").toString(), "13");
    EXPECT_EQ(spooler.last().report.rowCount, 2);
}

// Checks that a save moves stock by new minus stored quantity rather than by the whole order. With
// two portions stored and three saved, 宫保鸡丁 goes from 10 to 9; with the rice line removed, 米饭 gets
// its portion back and goes from 10 to 11.
TEST_P(OrderEditor, StockMovesByTheDifference) {
    if (skipped) return;
    struct Case {
        const char* label;
        const char* mode;
        std::function<void(TFdingdan_xiugai*)> change;
        const char* gongbao;  // 宫保鸡丁
        const char* jiding;   // 鸡丁 (ingredient)
        const char* rice;     // 米饭
        const char* fish;     // 鱼香肉丝
        const char* ghost;    // 旧菜 (a stored item since gone), "" = no row
    };
    const auto nothing = [](TFdingdan_xiugai*) {};
    // Raises the stored 2 portions to 3. 宫保鸡丁 drops by 1 in both modes, but the ingredient
    // differs: with recipes 鸡丁 drops by 1 × 0.5 to 99.5, with names by the full 1 to 99.
    const auto raise = [](TFdingdan_xiugai* w) { w->LineEdited(row(w, "宫保鸡丁"), "数量", "3"); };
    const auto removeRice = [](TFdingdan_xiugai* w) {
        w->DBGridEh1->selectRow(row(w, "米饭"));
        w->Button5Click();
    };
    const auto addFish = [](TFdingdan_xiugai* w) { addItem(w, "鱼香肉丝"); };
    // 旧菜 has a line in the order but no row in 服务项目 when the editor opens. The save is expected to
    // leave a row for it all the same: with 0 when the line is kept, since its difference is
    // nothing, and with 1 when the line is removed and the portion comes back.
    const auto removeGhost = [](TFdingdan_xiugai* w) {
        w->DBGridEh1->selectRow(row(w, "旧菜"));
        w->Button5Click();
    };
    const Case cases[] = {
        {"unchanged, recipes", "按配料表", nothing, "10", "100", "10", "10", ""},
        {"unchanged, names", "按菜品名称", nothing, "10", "100", "10", "10", ""},
        {"quantity raised, recipes", "按配料表", raise, "9", "99.5", "10", "10", ""},
        {"quantity raised, names", "按菜品名称", raise, "9", "99", "10", "10", ""},
        {"line removed", "按配料表", removeRice, "10", "100", "11", "10", ""},
        {"line added", "按菜品名称", addFish, "10", "100", "10", "9", ""},
        {"gone item kept", "按配料表", nothing, "10", "100", "10", "10", "0"},
        {"gone item removed", "按菜品名称", removeGhost, "10", "100", "10", "10", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        IngredientDeductionMode = c.mode;
        // The cases reuse one order number and the same dishes, so orders and stock are put back
        // each time. The 旧菜 row goes too, because a save in a gone case leaves one behind and the
        // next case must start without it.
        db().Execute("delete from 消费主表");
        db().Execute("delete from 消费详细");
        db().Execute("delete from 服务项目 where 项目名称 = '旧菜'");
        // 库存总额 is reset along with the quantity, so that value divided by quantity still equals
        // 单位成本. 鸡丁 has its own statement because it starts at 100 instead of 10.
        db().Execute("update 服务项目 set 当前库存 = 10, 库存总额 = 10 * 单位成本 where 项目名称 <> '鸡丁'");
        db().Execute("update 服务项目 set 当前库存 = 100, 库存总额 = 100 where 项目名称 = '鸡丁'");
        QList<std::tuple<QString, int, QString>> lines{{"宫保鸡丁", 2, "10"}, {"米饭", 1, "2.25"}};
        // The label decides what is stored: a text starting with "gone" adds the 旧菜 line.
        // Rewording such a label changes the case itself.
        if (QString(c.label).startsWith("gone")) lines.append({"旧菜", 1, "8"});
        storeOrder("201006010001", lines);
        edit("201006010001", false, [&](TFdingdan_xiugai* w) {
            c.change(w);
            w->Button1Click();
        });
        EXPECT_EQ(stock("宫保鸡丁"), c.gongbao);
        EXPECT_EQ(stock("鸡丁"), c.jiding);
        EXPECT_EQ(stock("米饭"), c.rice);
        EXPECT_EQ(stock("鱼香肉丝"), c.fish);
        // Without a row the left side is a null QString, which compares equal to the "" in the
        // table of cases.
        EXPECT_EQ(count("服务项目", "项目名称 = '旧菜'") ? stock("旧菜") : QString(), c.ghost);
    }
    // The value moves with the quantity at the unit cost; 库存金额 at the cost before.
    EXPECT_EQ(money("select 库存总额 from 服务项目 where 项目名称 = '米饭'"), "5");
    IngredientDeductionMode = "按配料表";
    db().Execute("delete from 消费主表");
    db().Execute("delete from 消费详细");
    storeOrder("201006010002", {{"宫保鸡丁", 2, "10"}});
    edit("201006010002", false, [&](TFdingdan_xiugai* w) {
        // Works at a unit cost of 4, from a stock of 10 worth 40. One more portion leaves 9 worth
        // 36, while the line's 库存金额 covers all three portions, 3 × 4 = 12.
        w->LineEdited(0, "数量", "3");
        w->Button1Click();
    });
    EXPECT_EQ(storedLines("201006010002"), "宫保鸡丁×3@30");
    EXPECT_EQ(money("select 库存金额 from 消费详细"), "12");
    EXPECT_EQ(money("select 库存总额 from 服务项目 where 项目名称 = '宫保鸡丁'"), "36");
}

TEST_P(OrderEditor, AFailedOrRefusedSaveWritesNothingAndKeepsTheWindowOpen) {
    if (skipped) return;
    // Dated the day before the fixture's today, so even a save that wrote nothing but the header
    // would show in 结帐日期.
    storeOrder("201006010001", {{"宫保鸡丁", 2, "10"}, {"米饭", 1, "2.25"}}, QDate(2010, 5, 31));
    const QString before = storedLines("201006010001");
    // Compares lines, date and the stock of both dishes and the ingredient with their state before
    // the window opened. It runs after each refusal, and the label tells which one left something
    // behind.
    auto unchanged = [&](const char* label) {
        EXPECT_EQ(storedLines("201006010001"), before) << label;
        EXPECT_EQ(text("select 结帐日期 from 消费主表").left(10), "2010-05-31") << label;
        EXPECT_EQ(stock("宫保鸡丁"), "10") << label;
        EXPECT_EQ(stock("米饭"), "10") << label;
        EXPECT_EQ(stock("鸡丁"), "100") << label;
    };
    // The trigger rejects 米饭, the second line, and not the first. A save that writes lines in
    // order has then already stored 宫保鸡丁 with the new quantity, and this has to be rolled back.
    createFailingTrigger(db(), "no_rice", "before insert", "消费详细", "new.消费项目 = '米饭'", "磁盘已满");
    edit("201006010001", false, [&](TFdingdan_xiugai* w) {
        w->LineEdited(0, "数量", "3");
        w->Button1Click();
        EXPECT_TRUE(dialogs.lastText().contains("磁盘已满")) << dialogs.lastText().toStdString();
        EXPECT_FALSE(dialogs.saw("库存清除完毕"));
        EXPECT_TRUE(w->isVisible());
        unchanged("failing line");
        // Bad input: a message, nothing written.
        for (auto [box, bad, message] :
             {std::tuple{w->Edit1, "11", kRateError}, std::tuple{w->Edit7, "x", kWriteOffError}}) {
            // The good value is put back after each attempt, so the next one has a single fault
            // and its message can be told apart. 11 lies above the 10 that stands for full price.
            const QString good = box->text();
            box->setText(bad);
            w->Button4Click();
            EXPECT_EQ(dialogs.lastText(), message);
            box->setText(good);
        }
        // Cell edits are refused on entry, before any save. The cell must still show 3, the
        // quantity typed before the failed save, which also proves that the failure did not reset
        // the working lines.
        w->LineEdited(0, "数量", "0");
        EXPECT_EQ(dialogs.lastText(), kQuantityError);
        w->LineEdited(0, "单价", "-1");
        EXPECT_EQ(dialogs.lastText(), kPriceError);
        EXPECT_EQ(w->Order.Cart.valueAt(0, w->Order.Cart.FieldIndex("数量")).toString(), "3");
        unchanged("bad input");

        // Paid on a second workstation meanwhile: refused, nothing written.
        dropFailingTrigger(db(), "no_rice", "消费详细");
        // The trigger is gone by now, so the payment alone can stop this save. It is made over a
        // second connection while the window is open, which means the editor has to look at the
        // stored state again when saving and not rely on what it loaded.
        auto second = secondWorkstation();
        second->Execute("update 消费主表 set 交款完毕 = :t, 类型 = '外卖结账'", {{"t", true}});
        w->Button1Click();
        EXPECT_EQ(dialogs.lastText(), kEditedOrderGone);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(text("select 类型 from 消费主表"), "外卖结账");
        unchanged("paid meanwhile");
        // A refused save leaves the window open, so the script has to close it for the open call
        // to return.
        w->Button3Click();
    });
}

TEST_P(OrderEditor, APaidOrderOpensLockedAndTheKeysDoNothing) {
    if (skipped) return;
    storeOrder("201006010001", {{"宫保鸡丁", 1, "10"}}, QDate(2010, 5, 31), true);
    edit("201006010001", true, [&](TFdingdan_xiugai* w) {
        EXPECT_EQ(dialogs.lastText(), "该定单已经发货完毕，无法修改该定单内容，如果想修改内容，请另外开单！！");
        EXPECT_FALSE(w->Button1->isEnabled() || w->Button4->isEnabled() || w->Button5->isEnabled() ||
                     w->GroupBox2->isEnabled() || w->Panel3->isEnabled() || w->Panel2->isEnabled());
        EXPECT_EQ(w->Order.Cart.RecordCount(), 1);
        press(w, Qt::Key_F1);
        press(w, Qt::Key_F5);
        // Calling the slots goes round the disabled buttons, so the slots themselves have to
        // refuse a paid order. The date of 2010-05-31 checked at the end would have become
        // 2010-06-01 had one of them saved.
        w->Button1Click();
        w->Button4Click();
        EXPECT_FALSE(shoukuan->isVisible());
        w->Button3Click();
    });
    EXPECT_FALSE(dialogs.saw("库存清除完毕"));
    EXPECT_EQ(text("select 结帐日期 from 消费主表").left(10), "2010-05-31");
    EXPECT_EQ(text("select 类型 from 消费主表"), "外卖结账");
}

// The openings share one editor object, so enabled states left by the last order would show in the
// next. Each opening must set them in both directions, off for a paid order and on again for an
// unpaid one.
TEST_P(OrderEditor, EachOpeningSetsTheButtonsWhateverThePreviousOneLeft) {
    if (skipped) return;
    storeOrder("201006010001", {{"宫保鸡丁", 1, "10"}});
    storeOrder("201006010002", {{"米饭", 1, "2.25"}}, QDate(2010, 5, 31), true);
    // How the user leaves the window: saved (which locks it), or closed.
    enum class Leave { Save, Close };
    // The paid value is handed to the opener and also used as the expectation, so it must agree
    // with how the order was stored above.
    struct Opening {
        const char* no;
        bool paid;
        Leave leave;
    };
    struct Case {
        const char* label;
        std::vector<Opening> openings;
    } cases[] = {
        {"unpaid saved, then paid", {{"201006010001", false, Leave::Save}, {"201006010002", true, Leave::Close}}},
        {"unpaid closed, then paid", {{"201006010001", false, Leave::Close}, {"201006010002", true, Leave::Close}}},
        {"paid, then unpaid", {{"201006010002", true, Leave::Close}, {"201006010001", false, Leave::Close}}},
        {"paid twice", {{"201006010002", true, Leave::Close}, {"201006010002", true, Leave::Close}}},
    };
    // The cases share the two stored orders. Saving 201006010001 leaves it unpaid, so later cases
    // can still open it as an unpaid one.
    for (const Case& c : cases)
        for (const Opening& o : c.openings)
            edit(o.no, o.paid, [&](TFdingdan_xiugai* w) {
                const std::string at = std::string(c.label) + " / " + o.no;
                for (QWidget* always : std::initializer_list<QWidget*>{w->Button2, w->Button8, w->Button3})
                    EXPECT_TRUE(always->isEnabled()) << at << " " << always->objectName().toStdString();
                for (QWidget* editing : std::initializer_list<QWidget*>{w->Button1, w->Button4, w->Button5, w->Panel2,
                                                                        w->Panel3, w->DBGridEh1})
                    EXPECT_EQ(editing->isEnabled(), !o.paid) << at << " " << editing->objectName().toStdString();
                if (o.paid) {
                    w->Button8Click();  // a paid order can be copied
                    EXPECT_TRUE(dialogs.saw("复制成功")) << at;
                }
                if (o.leave == Leave::Save)
                    w->Button1Click();
                else
                    w->Button3Click();
            });
}

TEST_P(OrderEditor, SettleLeadsToThePaymentWindowAndTheOrderStaysPayable) {
    if (skipped) return;
    storeOrder("201006010001", {{"宫保鸡丁", 1, "10"}});
    edit("201006010001", false, [&](TFdingdan_xiugai* w) {
        // Adds 2.25 to the stored 10, so the 12.25 in the payment window shows that the edited
        // lines were used and not the stored amount.
        addItem(w, "米饭");
        w->ComboBox6->setCurrentText("赵六");
        press(w, Qt::Key_F5);
        EXPECT_FALSE(w->isVisible());
    });
    ASSERT_TRUE(shoukuan->isVisible());
    EXPECT_EQ(shoukuan->BillNo, "201006010001");
    EXPECT_EQ(shoukuan->Edit1->text(), "赵六");
    EXPECT_EQ(shoukuan->Edit3->text(), "12.25");
    EXPECT_EQ(text("select 姓名 from 会员卡表"), "王五");  // 结账F5 leaves the customer
    shoukuan->Button2Click();                              // closed unpaid
    EXPECT_EQ(text("select 类型 from 消费主表"), "外卖未收");
    EXPECT_EQ(text("select 客户自动编号 from 消费主表"), customerId);
    // The list is reloaded before its button is used, and the single record makes sure that the
    // payment opened next is for this order.
    list->shuaxinmain();
    ASSERT_EQ(list->ADOQuery1.RecordCount(), 1);
    list->Button3Click();
    ASSERT_TRUE(shoukuan->isVisible());
    shoukuan->Edit4->setText("12.25");
    shoukuan->Button1Click();
    EXPECT_EQ(text("select 类型 from 消费主表"), "外卖结账");
}

TEST_P(OrderEditor, ClipboardAndTemplateReceipts) {
    if (skipped) return;
    // The templates are found relative to this source file. The test therefore needs the source
    // tree at run time, and a relative __FILE__ is resolved against the working directory.
    const QString templates =
        QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../../data/templates"));
    QFile::copy(templates + "/外卖客户小票.frf", folder.file("外卖客户小票.frf"));
    TakeoutPrintMode = "自定义";
    TakeoutCustomerSlip = "是";
    // With the finance and kitchen slips off, one press of the print button must give exactly one
    // job.
    TakeoutFinanceSlip = TakeoutKitchenSlip = "否";
    PrintOutputMode = "直接打印";
    storeOrder("201006010001", {{"宫保鸡丁", 2, "10"}});
    edit("201006010001", false, [&](TFdingdan_xiugai* w) {
        addItem(w, "米饭");
        w->Button8Click();
        // The text is built from the working lines, including the rice not yet saved: 2 × 10 +
        // 2.25 = 22.25.
        const QString expected = "王五/13900000000/人民路1号[宫保鸡丁2份米饭1份]总计:22.25元";
        EXPECT_EQ(w->Memo1->toPlainText(), expected);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
        EXPECT_EQ(dialogs.lastText(), "复制成功");
        w->Button2Click();  // before a save: the working lines
        ASSERT_EQ(spooler.jobs().size(), 1u);
        EXPECT_EQ(spooler.last().report.data.values.value("合计份数").toString(), "3");
        EXPECT_EQ(spooler.last().report.data.values.value("订单号码").toString(), "201006010001");
        w->Button3Click();
    });
    EXPECT_EQ(storedLines("201006010001"), "宫保鸡丁×2@20");  // closing leaves the order
}

TEST_P(OrderEditor, TheListsDoubleClickOpensTheEditorAndShowsTheNewAmount) {
    if (skipped) return;
    storeOrder("201006010001", {{"宫保鸡丁", 1, "10"}});
    // The program's wiring, with the test's editor in place of the windows it makes.
    WireOrderEditor();
    // WireOrderEditor has by now replaced Fdingdan_xiugai with a window of its own, so this delete
    // does not hit the fixture's editor, which the unique_ptr still owns. The pointers are then
    // reset, and the editor is put back before the list can open it.
    for (TForm* made : std::initializer_list<TForm*>{Fdingdan_xiugai, fahuo, tuihuo, tuikuan, tuidan}) delete made;
    fahuo = nullptr;
    tuihuo = nullptr;
    tuikuan = nullptr;
    tuidan = nullptr;
    Fdingdan_xiugai = editor.get();
    list->shuaxinmain();
    scripts.expect<TFdingdan_xiugai>([&](TFdingdan_xiugai* w) {
        addItem(w, "米饭");
        w->Button1Click();
    });
    list->DBGridEh1DblClick();
    EXPECT_TRUE(scripts.allUsed());
    // The list is not reloaded by the test after the double-click, so the new amount and the
    // second line appear only if the double-click refreshed both queries.
    EXPECT_EQ(list->ADOQuery1.FieldByName("应收").AsCurrency().toString(), "12.25");
    EXPECT_EQ(list->ADOQuery2.RecordCount(), 2);
    // Clears the hook behind the list's double-click so that it is not carried over into a later
    // test.
    Open.editTakeoutOrder = nullptr;
}

// ---- The sales-document windows ----------------------------------------------------------------

class SalesDocuments : public TakeoutFixture {
protected:
    void SetUp() override {
        TakeoutFixture::SetUp();
        if (skipped) return;
        db().Execute("insert into 服务员列表 (姓名) values ('老赵'), ('老钱')");
        // Document D1 of customer 7: two lines, paid 8 and 4; an earlier document of the same
        // customer dispatched by 老钱 and 老赵, and one of another customer by 老孙.
        db().Execute(
            "insert into 产品销售开票 (单据编号, 产品名称, 数量, 已发数量, 应付货款, 实付货款, 实付票数, "
            "客户编号, 交款完毕, 发货完毕, 配送工) values "
            "('D1', '茶叶', 3, 0, 30, 8, 1, '7', :t, :f, null), "
            "('D1', '茶具', 1, 0, 20, 4, 1, '7', :t, :f, null), "
            "('D0', '茶叶', 1, 1, 10, 10, 1, '7', :t, :t, '老钱'), "
            "('D0', '茶叶', 1, 1, 10, 10, 1, '7', :t, :t, '老赵'), "
            "('D0', '茶叶', 1, 1, 10, 10, 1, '7', :t, :t, '老钱'), "
            "('E0', '茶叶', 1, 1, 10, 10, 1, '8', :t, :t, '老孙')",
            {{"t", true}, {"f", false}});
    }
    QString d1(const QString& column) {
        return text("select " + column + " from 产品销售开票 where 单据编号 = 'D1' order by id");
    }
    QString rows(const QString& where) { return QString::number(count("产品销售开票", where)); }
};

// One document goes through dispatch, return, second dispatch, refund and deletion. Each step
// starts from the rows the previous one left, so the order of the blocks cannot be changed freely.
TEST_P(SalesDocuments, DispatchReturnRefundDelete) {
    if (skipped) return;
    // DocNo has to be set before Show, since the fields are expected to be filled from that
    // document by the time act runs. Show returns at once, so the actions follow it directly.
    auto show = [&](TSalesDocumentForm* w, const QString& docNo, const std::function<void()>& act) {
        w->DocNo = docNo;
        w->Show();
        act();
        w->Close();
    };
    // The conditions below are joined as text without bound parameters, so the boolean has to be
    // spelled the way the current engine writes it.
    const QString t = db().dialect().boolLiteral(true), f = db().dialect().boolLiteral(false);

    // Dispatch: the staff and the memo; an empty person is refused; then the document goes.
    Tfahuo dispatch;
    show(&dispatch, "D1", [&] {
        EXPECT_EQ(dispatch.ComboBox1->count(), 2);
        EXPECT_EQ(dispatch.Edit1->text(), "7");
        EXPECT_EQ(dispatch.Edit4->text(), "3");
        // Customer 7 has three earlier lines, two by 老钱 and one by 老赵, so each name must appear
        // once; 老孙 served customer 8 and must be missing. Either order is accepted.
        const QString memo = dispatch.Memo1->toPlainText();
        EXPECT_TRUE(memo == "老赵  老钱  " || memo == "老钱  老赵  ") << memo.toStdString();
        dispatch.ComboBox1->setCurrentText("");
        dispatch.Button1Click();
        EXPECT_EQ(dialogs.lastText(), "送餐员不能为空");
        EXPECT_EQ(rows("单据编号 = 'D1' and 发货完毕 = " + t), "0");
        dispatch.ComboBox1->setCurrentText("老赵");
        dispatch.Button1Click();
        EXPECT_EQ(dialogs.lastText(), "发货登记完毕！！");
        EXPECT_FALSE(dispatch.isVisible());  // nothing left to dispatch
    });
    EXPECT_EQ(rows("单据编号 = 'D1' and 发货完毕 = " + t +
                   " and 已发数量 = 数量 and 配送工 = '老赵' and "
                   "发货时间 = '2010-06-01 10:00:00'"),
              "2");

    // Return, then dispatch again: 已发数量 back to 数量.
    Ttuihuo goodsBack;
    show(&goodsBack, "D1", [&] { goodsBack.Button1Click(); });
    EXPECT_EQ(dialogs.lastText(), "退货登记完毕！！");
    EXPECT_EQ(rows("单据编号 = 'D1' and 发货完毕 = " + f + " and 已发数量 = 0"), "2");
    show(&dispatch, "D1", [&] {
        dispatch.ComboBox1->setCurrentText("老钱");
        dispatch.Button1Click();
    });
    EXPECT_EQ(rows("单据编号 = 'D1' and 已发数量 = 数量 and 配送工 = '老钱'"), "2");

    // Refund: the sum paid, then nothing paid.
    Ttuikuan refund;
    show(&refund, "D1", [&] {
        // The document's two lines were paid 8 and 4, so the window must show their sum, 12.
        EXPECT_EQ(refund.Edit6->text(), "12");
        refund.Button1Click();
    });
    EXPECT_EQ(dialogs.lastText(), "退款登记完毕！！");
    EXPECT_EQ(rows("单据编号 = 'D1' and 实付货款 = 0 and 实付票数 = 0 and 交款完毕 = " + f), "2");

    // Delete: Cancel keeps it, OK deletes it and closes.
    Ttuidan cancel;
    show(&cancel, "D1", [&] {
        // The answer is queued before the click because the question is asked inside Button1Click.
        dialogs.answer(false);
        cancel.Button1Click();
        EXPECT_EQ(rows("单据编号 = 'D1'"), "2");
        EXPECT_TRUE(cancel.isVisible());
        dialogs.answer(true);
        cancel.Button1Click();
        EXPECT_EQ(dialogs.lastText(), "定单删除完毕！！");
        EXPECT_FALSE(cancel.isVisible());
    });
    EXPECT_EQ(rows("单据编号 = 'D1'"), "0");
    // What remains is the three D0 lines and the one E0 line.
    EXPECT_EQ(rows("1 = 1"), "4");

    // An unknown document: said so, nothing changed, in each window.
    for (TSalesDocumentForm* w : std::initializer_list<TSalesDocumentForm*>{&dispatch, &goodsBack, &refund, &cancel}) {
        // Emptied for each window, so that the comparison below proves that exactly one message
        // was shown, not one on opening and another on the button.
        dialogs.clear();
        show(w, "D9", [&] {
            // A name is filled in so that the dispatch window's check for an empty person cannot
            // hide the answer about the document.
            w->ComboBox1->setCurrentText("老赵");
            w->Button1Click();
        });
        EXPECT_EQ(dialogs.texts(), QStringList{kNoSuchDocument}) << w->windowTitle().toStdString();
    }
    // The four other lines still have their original quantities and payments, so none of the steps
    // reached beyond document D1.
    EXPECT_EQ(rows("已发数量 = 1 and 实付货款 = 10"), "4");
}

}  // namespace

// Bodies written with TEST_P run only once their suite is instantiated, so a new fixture in this
// file needs a line of its own here.
TAKEOUT_ENGINES(OrderEditor);
TAKEOUT_ENGINES(SalesDocuments);
