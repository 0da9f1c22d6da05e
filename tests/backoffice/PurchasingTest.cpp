// Purchase receipts and returns, breakage, the stock summary, ingredient counts, suppliers and
// the supplier accounts, through the windows' controls on both engines.
#include "BillNumbers.h"
#include "Harness.h"
#include "PurchasingParts.h"
#include "StockDocuments.h"
#include "Ubaoshun.h"
#include "Ucaigou_jinhuo.h"
#include "Ucaigou_tuihuo.h"
#include "Udanjv_fukuan.h"
#include "Udm.h"
#include "Ugonghuoshang_add.h"
#include "Ugonghuoshang_xinxi.h"
#include "Ukucun_zongbiao.h"
#include "Umain.h"
#include "Upeiliao_guqing.h"
#include "Uwanglai_zhangwu.h"
#include "WirePurchasing.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace testing_support;

namespace {

// Drives the purchasing windows on a fresh database per engine and checks documents, stock and
// ledger together. SetUp creates the data module, wires the windows and adds four items with known
// stock; the tests then show a window, modally with a script or directly, and work its controls.
// Saving a document moves the items' quantity, value and unit cost, and paid receipts and returns
// also write to the ledger, so most expected numbers follow from the seed values. Other
// workstations are separate connections to the same database. TearDown deletes the windows before
// the data module is let go.
class Purchasing : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        ASSERT_EQ(dm.ADOConnection1.engine(), GetParam());
        // Set before wiring; the receipt window is expected to offer this name as the handler.
        OperatorName = QStringLiteral("admin");
        WirePurchasing();  // the windows, without a main window
        //      name    code   pinyin category stock-kept stock value cost
        addItem("面粉", "101", "MF", "原料", "是", "10", "30", "3");
        // The items differ on purpose: 鸡蛋 is an ingredient but not stock-kept, 可乐 is neither, and
        // 白糖 is stock-kept with nothing in stock.
        addItem("鸡蛋", "102", "JD", "配料", "否", "0", "0", "0");
        addItem("可乐", "201", "KL", "饮料", "否", "5", "10", "2");
        addItem("白糖", "103", "BT", "原料", "是", "0", "0", "0");
    }
    void TearDown() override {
        deleteWindows();
        DM = nullptr;
        OperatorName.clear();
        dm.ADOConnection1.Close();  // before the PostgreSQL database is dropped
    }
    // Deleting null does nothing, and the pointers are cleared afterwards, so this may run again
    // after the windows have been wired a second time, as the menu test needs.
    static void deleteWindows() {
        delete Fcaigou_jinhuo;
        delete Fcaigou_tuihuo;
        delete Fbaoshun;
        delete Fkucun_zongbiao;
        delete Fpeiliao_guqing;
        delete Fgonghuoshang_xinxi;
        delete Fgonghuoshang_add;
        delete Fwanglai_zhangwu;
        delete Fdanjv_fukuan;
        Fcaigou_jinhuo = nullptr;
        Fcaigou_tuihuo = nullptr;
        Fbaoshun = nullptr;
        Fkucun_zongbiao = nullptr;
        Fpeiliao_guqing = nullptr;
        Fgonghuoshang_xinxi = nullptr;
        Fgonghuoshang_add = nullptr;
        Fwanglai_zhangwu = nullptr;
        Fdanjv_fukuan = nullptr;
    }
    TADOConnection& db() { return dm.ADOConnection1; }
    QString value(const QString& sql, const QVariantHash& params = {}) {
        const QVariant v = db().Scalar(sql, params);
        // Floating-point results go through Currency, so a whole amount reads \"25\" on both
        // engines whatever form the driver returns.
        return v.metaType().id() == QMetaType::Double ? Currency::fromVariant(v).toString() : v.toString();
    }
    // Another workstation's connection to the main database.
    std::unique_ptr<TADOConnection> station(const QString& name) {
        // Either a further PostgreSQL connection or a second one to the same SQLite file. The
        // caller owns it.
        if (pg) return pg->connect(name);
        auto c = std::make_unique<TADOConnection>(name);
        c->OpenSqlite(db().fileName());
        return c;
    }
    // A table name cannot be a bound parameter, so it is joined into the text; the tests pass
    // fixed names.
    int count(const QString& table) { return db().Scalar("select count(*) from " + table).toInt(); }
    void addItem(const QString& name, const QString& code, const QString& pinyin, const QString& category,
                 const QString& kept, const QString& stock, const QString& value, const QString& cost) {
        // Unit and price are the same for every item, as these tests look at stock and cost.
        db().Execute(
            "insert into 服务项目 (项目名称, 项目编号, 项目拼音, 项目类别, 参与库存计算, 当前库存, 库存总额, 单位成本, "
            "计量单位, 项目价格) values (:n, :c, :p, :k, :b, :s, :v, :u, '斤', 8)",
            {{"n", name},
             {"c", code},
             {"p", pinyin},
             {"k", category},
             {"b", kept},
             {"s", stock},
             {"v", value},
             {"u", cost}});
    }
    // 当前库存/库存总额/单位成本 of an item.
    QString stock(const QString& item) {
        TADOQuery q(&db());
        q.setSQL("select 当前库存, 库存总额, 单位成本 from 服务项目 where 项目名称 = :n");
        q.ParamByName("n") = item;
        q.Open();
        return q.FieldByName("当前库存").AsCurrency().toString() + "/" +
               q.FieldByName("库存总额").AsCurrency().toString() + "/" +
               q.FieldByName("单位成本").AsCurrency().toString();
    }
    static void setCell(TDBGridEh* grid, int row, const QString& field, const QVariant& v) {
        // The value goes through the model with the edit role, as a cell editor would deliver it,
        // and the column is found by field name, so column order does not matter.
        grid->model()->setData(grid->model()->index(row, grid->columnOf(field)), v, Qt::EditRole);
    }
    // Receipt window: finds an item by code or pinyin and picks the first candidate.
    static void pick(TStockDocumentForm* w, const QString& search) {
        // Typing the search text brings up the candidate box when something matches. The box must
        // be visible before its first row can be taken.
        w->Edit5->setText(search);
        ASSERT_TRUE(w->GroupBox1->isVisibleTo(w)) << search.toStdString();
        w->DBGridEh4->setCurrentIndex(w->DBGridEh4->model()->index(0, 0));
        w->DBGridEh4DblClick();
    }
    // Appends a line and sets its cost and quantity (the amount follows).
    static void line(TStockDocumentForm* w, const QString& search, const QString& cost, const QString& quantity) {
        pick(w, search);
        // A picked item is appended, so the new line is the last row.
        const int row = w->ADOQuery1.RecordCount() - 1;
        setCell(w->DBGridEh1, row, "单位成本", cost);
        setCell(w->DBGridEh1, row, "数量", quantity);
    }
    // Return and breakage windows: a category, an item, 添加产品.
    static void add(TStockDocumentForm* w, const QString& category, const QString& item, const QString& quantity) {
        // The category has to be handled before the item is set, because its handler fills the
        // item combo.
        w->ComboBox2->setCurrentText(category);
        w->ComboBox2Change();
        w->ComboBox3->setCurrentText(item);
        w->Button5Click();
        setCell(w->DBGridEh1, w->ADOQuery1.RecordCount() - 1, "数量", quantity);
    }
    StockDocument receiptDoc(const QString& item, const char* quantity, const char* cost, const char* paid) {
        // Builds a one-line receipt for saving without a window. The line amount is quantity times
        // cost: 100 at 3 gives 300.
        StockDocument d;
        d.kind = DocKind::Receipt;
        d.date = Clock::today();
        d.supplier = "粮油公司";
        d.paid = Currency::fromString(paid);
        d.handler = "admin";
        const Currency q = Currency::fromString(quantity), c = Currency::fromString(cost);
        d.lines.push_back({item, c, q, q * c});
        return d;
    }

    // Destruction runs from the last member to the first, so the data module goes before the
    // PostgreSQL database and the folder.
    TempProgramFolder folder;
    std::unique_ptr<PgDatabase> pg;
    DialogRecorder dialogs;
    ModalScripts scripts;
    // The fixed day appears in the document numbers: 1 May 2024 gives JH20240501 followed by a
    // two-digit counter.
    ClockGuard clock{QDateTime(QDate(2024, 5, 1), QTime(10, 0))};
    TDM dm;
};

TEST_P(Purchasing, ReceiptWritesHeadLinesValuationAndLedger) {
    scripts.expect<TFcaigou_jinhuo>([&](TFcaigou_jinhuo* w) {
        // The number is a proposal shown on opening; the final one is settled when the document is
        // saved.
        EXPECT_EQ(w->Edit1->text(), "JH2024050101");
        EXPECT_TRUE(w->Edit1->isReadOnly());
        EXPECT_EQ(w->Edit3->text(), "0");
        EXPECT_EQ(w->ComboBox1->currentText(), "admin");
        line(w, "MF", "2.5", "10");  // 面粉 by pinyin
        line(w, "102", "4", "2");    // 鸡蛋 by code: an ingredient that is not stock-kept
        // 10 at 2.5 is 25 and 2 at 4 is 8, together 33.
        EXPECT_EQ(w->Edit2->text(), "33");
        // 可乐 is not offered (neither stock-kept nor an ingredient); typed over a line it is stored
        // without moving stock.
        w->Edit5->setText("KL");
        EXPECT_FALSE(w->GroupBox1->isVisibleTo(w));
        line(w, "BT", "1", "1");
        // The third line is renamed after it was picked as 白糖. Its 1 at 1 still counts, which
        // brings the total to 34.
        setCell(w->DBGridEh1, 2, "项目名称", "可乐");
        EXPECT_EQ(w->Edit2->text(), "34");
        w->DBLookupComboBox1->setEditText("粮油公司");
        // Less than the total of 34, so the amount owed and the amount paid can be told apart in
        // the head and in the ledger.
        w->Edit3->setText("30");
        w->Edit4->setText("早市");
        w->Button1Click();
        EXPECT_EQ(dialogs.lastText(), "入库完毕！！");
        EXPECT_EQ(w->Edit1->text(), "JH2024050101");
    });
    Fcaigou_jinhuo->ShowModal();
    EXPECT_TRUE(scripts.allUsed());

    EXPECT_EQ(value("select 应付货款 from 采购进货主表"), "34");
    EXPECT_EQ(value("select 实付货款 from 采购进货主表"), "30");
    EXPECT_EQ(value("select 单据类型 || 供货商 || 经手员工 || 采购备注 || 货单辅助编号 from 采购进货主表"),
              "进货粮油公司admin早市2024050101");
    EXPECT_EQ(value("select count(*) from 采购进货明细表 where 货单编号 = 'JH2024050101'"), "3");
    EXPECT_EQ(value("select 金额 from 采购进货明细表 where 项目名称 = '面粉'"), "25");
    // Stock 10 + 10 = 20, value 30 + 25 = 55, and unit cost 55 / 20 = 2.75: the cost becomes the
    // average over old and new stock.
    EXPECT_EQ(stock("面粉"), "20/55/2.75");
    // Starting from nothing, the item takes over the receipt's 2 at 4. Being an ingredient is
    // enough for its stock to move.
    EXPECT_EQ(stock("鸡蛋"), "2/8/4");
    // Unchanged from the seed, although the document holds a line for it.
    EXPECT_EQ(stock("可乐"), "5/10/2");
    // The ledger row, counted by the next hand-over.
    EXPECT_EQ(value("select 类型 || ':' || 类型2 || ':' || 单据编号 || ':' || 交班完毕 from 消费主表"),
              "采购进货:面粉,鸡蛋,可乐:JH2024050101:否");
    // The ledger takes the 30 paid, as a negative amount, and not the 34 owed.
    EXPECT_EQ(value("select 现金收取 from 消费主表"), "-30");
    // The day is tested as a half-open range, which matches whether or not the stored value
    // carries a time.
    EXPECT_EQ(value("select count(*) from 消费主表 where 交款完毕 and 结帐日期 >= '2024-05-01' and "
                    "结帐日期 < '2024-05-02' and 流水号 is null"),
              "1");
}

TEST_P(Purchasing, RefusedReceiptsWriteNothing) {
    // Taken before the window opens, to be compared after all the refused saves.
    const QString before = stock("面粉");
    scripts.expect<TFcaigou_jinhuo>([&](TFcaigou_jinhuo* w) {
        line(w, "MF", "2.5", "10");
        line(w, "BT", "1", "1");
        // The name is overtyped in the grid, which skips the candidate box, so the check has to
        // happen on saving.
        setCell(w->DBGridEh1, 1, "项目名称", "不存在");
        w->Button1Click();
        EXPECT_EQ(dialogs.lastText(), "不存在没有在商品资料里设置，不能入库,请打开基础资料设置进行菜品设置");
        setCell(w->DBGridEh1, 1, "项目名称", "白糖");

        struct Bad {
            const char* paid;
            const char* cost;
        };
        // One fault at a time: a payment that is no number, a negative payment, and a negative
        // cost beside a valid payment.
        for (const Bad& b : {Bad{"abc", "1"}, Bad{"-5", "1"}, Bad{"1", "-1"}}) {
            w->Edit3->setText(b.paid);
            setCell(w->DBGridEh1, 1, "单位成本", b.cost);
            w->Button1Click();
            EXPECT_EQ(dialogs.lastText(), "入库数据不正确！！") << b.paid << " " << b.cost;
        }
        setCell(w->DBGridEh1, 1, "单位成本", "1");
        // A line value that is not a number (typed into the scratch table).
        DM->ADObendi.Execute("update 采购进货临时表 set 数量 = 'x' where 项目名称 = '白糖'");
        // The scratch table was changed behind the grid, so the query is opened again to take up
        // the value.
        w->ADOQuery1.Open();
        w->Edit3->setText("");
        w->Button1Click();
        EXPECT_EQ(dialogs.lastText(), "入库数据不正确！！");
        setCell(w->DBGridEh1, 1, "数量", "1");

        // The ledger refuses: the whole save rolls back.
        createFailingTrigger(db(), "no_ledger", "before insert", "消费主表", "", "ledger refused");
        w->Button1Click();
        EXPECT_EQ(dialogs.lastText(), "入库数据不正确！！");
        dropFailingTrigger(db(), "no_ledger", "消费主表");
        EXPECT_EQ(w->ADOQuery1.RecordCount(), 2);  // the lines stay for another try
    });
    Fcaigou_jinhuo->ShowModal();
    EXPECT_EQ(count("采购进货主表"), 0);
    EXPECT_EQ(count("采购进货明细表"), 0);
    EXPECT_EQ(count("消费主表"), 0);
    EXPECT_EQ(stock("面粉"), before);
}

TEST_P(Purchasing, AnEmptyDocumentSavesHeadAndLedger) {
    scripts.expect<TFcaigou_jinhuo>([&](TFcaigou_jinhuo* w) {
        w->Button3Click();  // 删除产品 on an empty grid does nothing
        w->Button1Click();
        EXPECT_EQ(dialogs.lastText(), "入库完毕！！");
    });
    Fcaigou_jinhuo->ShowModal();
    EXPECT_EQ(value("select 应付货款 from 采购进货主表"), "0");
    // The ledger row is written even though nothing was paid.
    EXPECT_EQ(value("select 现金收取 from 消费主表"), "0");
    EXPECT_EQ(count("采购进货明细表"), 0);
}

TEST_P(Purchasing, TwoSavesWithOneProposalGetTwoNumbers) {
    scripts.expect<TFcaigou_jinhuo>([&](TFcaigou_jinhuo* w) {
        EXPECT_EQ(w->Edit1->text(), "JH2024050101");
        // Another workstation saves first, with the same proposal on its screen.
        const auto other = station("other");
        TADOConnection& o = *other;
        // This save takes number 01 while the open window still shows it.
        EXPECT_EQ(SaveStockDocument(o, receiptDoc("白糖", "1", "1", "0")), "JH2024050101");
        line(w, "MF", "2", "1");
        w->Button1Click();
        EXPECT_EQ(dialogs.lastText(), "入库完毕！！");
        // The window's own save must move on to 02 and show the number it really received.
        EXPECT_EQ(w->Edit1->text(), "JH2024050102");
    });
    Fcaigou_jinhuo->ShowModal();
    EXPECT_EQ(value("select count(distinct 货单编号) from 采购进货主表"), "2");
    // The lines have to carry the final number too, not the one first proposed.
    EXPECT_EQ(value("select 货单编号 from 采购进货明细表 where 项目名称 = '面粉'"), "JH2024050102");
}

TEST_P(Purchasing, ReturnAndBreakage) {
    scripts.expect<TFcaigou_tuihuo>([&](TFcaigou_tuihuo* w) {
        EXPECT_EQ(w->Edit1->text(), "TH2024050101");
        // The combo offers categories with goods that can be returned. 饮料 is missing because 可乐 is
        // neither stock-kept nor an ingredient.
        EXPECT_EQ(w->ComboBox2->itemText(0), "配料");
        EXPECT_EQ(w->ComboBox2->findText("原料"), 1);
        EXPECT_EQ(w->ComboBox2->findText("饮料"), -1);
        add(w, "原料", "面粉", "4");  // at the item's cost 3
        EXPECT_EQ(w->Edit2->text(), "12");
        // The cost of 鸡蛋 is 0, so this line leaves the total at 12.
        add(w, "配料", "鸡蛋", "1");  // an ingredient: listed, and its stock moves
        w->Edit3->setText("10");
        w->Button1Click();
        EXPECT_EQ(dialogs.lastText(), "退货完毕！！");
    });
    Fcaigou_tuihuo->ShowModal();
    EXPECT_EQ(value("select 单据类型 from 采购进货主表"), "退货");
    EXPECT_EQ(value("select 应收帐款 from 采购进货主表"), "12");
    EXPECT_EQ(value("select 实收帐款 from 采购进货主表"), "10");
    // A return fills the receivable columns and leaves the payable ones null, not zero.
    EXPECT_EQ(value("select count(*) from 采购进货主表 where 应付货款 is null and 实付货款 is null"), "1");
    // Money received back is positive, the opposite sign to a receipt's payment.
    EXPECT_EQ(value("select 现金收取 from 消费主表 where 类型 = '采购退货'"), "10");
    EXPECT_EQ(value("select count(*) from 采购退货明细表"), "2");
    // 10 - 4 = 6 in stock and 30 - 12 = 18 in value, so the unit cost stays at 3.
    EXPECT_EQ(stock("面粉"), "6/18/3");
    // Stock may fall below zero; the return is not refused for lack of goods.
    EXPECT_EQ(stock("鸡蛋"), "-1/0/0");

    scripts.expect<TFbaoshun>([&](TFbaoshun* w) {
        EXPECT_EQ(w->Edit1->text(), "BS2024050101");
        add(w, "原料", "面粉", "2");
        add(w, "原料", "面粉", "-1");  // an overage
        // 2 x 3 = 6 lost and 1 x 3 = 3 found leave 3.
        EXPECT_EQ(w->Edit2->text(), "3");
        w->Button1Click();
        EXPECT_EQ(dialogs.lastText(), "报损完毕！！");
    });
    Fbaoshun->ShowModal();
    EXPECT_EQ(value("select 报损金额 from 报损主表"), "3");
    EXPECT_EQ(value("select 经手员工 from 报损主表"), "admin");
    EXPECT_EQ(count("报损明细表"), 2);
    // The net loss of 1 takes stock from 6 to 5 and value from 18 to 15.
    EXPECT_EQ(stock("面粉"), "5/15/3");
    EXPECT_EQ(value("select count(*) from 消费主表"), "1");  // breakage writes no ledger row

    // Page 2 of the return window: heads of returns only, lines with footer sums.
    SaveStockDocument(db(), receiptDoc("白糖", "2", "1.5", "0"));
    scripts.expect<TFcaigou_tuihuo>([&](TFcaigou_tuihuo* w) {
        w->PageControl1->setCurrentIndex(1);
        w->Button4Click();
        EXPECT_EQ(w->ADOQuery2.RecordCount(), 1);
        EXPECT_EQ(w->DBGridEh2->footerText(w->DBGridEh2->columnOf("应收帐款")), "12");
        // The second radio button swaps the grid of heads for the grid of lines.
        w->RadioButton2->setChecked(true);
        EXPECT_FALSE(w->DBGridEh2->isVisibleTo(w));
        w->Button4Click();
        // The two return lines: 12 for 面粉 and 0 for 鸡蛋.
        EXPECT_EQ(w->DBGridEh3->footerText(w->DBGridEh3->columnOf("金额")), "12");
    });
    Fcaigou_tuihuo->ShowModal();
}

TEST_P(Purchasing, ReceiptQueriesByDateAndItem) {
    SaveStockDocument(db(), receiptDoc("面粉", "10", "2", "5"));
    // The clock moves along with the second document's date, then returns to 1 May before the
    // window opens.
    Clock::setFixed(QDateTime(QDate(2024, 5, 3), QTime(23, 0)));
    StockDocument d = receiptDoc("白糖", "2", "1.5", "0");
    d.date = QDate(2024, 5, 3);
    SaveStockDocument(db(), d);
    Clock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    scripts.expect<TFcaigou_jinhuo>([&](TFcaigou_jinhuo* w) {
        w->PageControl1->setCurrentIndex(1);
        EXPECT_EQ(w->ComboBox4->itemText(0), "全部");
        // The range now runs from 1 May to 3 May, the days of the two receipts.
        w->DateTimePicker3->setDate(QDate(2024, 5, 3));  // both ends included
        w->Button4Click();
        // 10 at 2 is 20 and 2 at 1.5 is 3, so 23 is owed; 5 was paid on the first receipt and
        // nothing on the second.
        EXPECT_EQ(w->DBGridEh2->footerText(w->DBGridEh2->columnOf("应付货款")), "23");
        EXPECT_EQ(w->DBGridEh2->footerText(w->DBGridEh2->columnOf("实付货款")), "5");
        w->RadioButton2->setChecked(true);
        w->ComboBox4->setCurrentText("白糖");
        w->Button4Click();
        EXPECT_EQ(w->ADOQuery3.RecordCount(), 1);
        EXPECT_EQ(w->DBGridEh3->footerText(w->DBGridEh3->columnOf("金额")), "3");
        // With the end moved to 2 May, the 白糖 receipt of 3 May must drop out.
        w->DateTimePicker3->setDate(QDate(2024, 5, 2));
        w->Button4Click();
        EXPECT_EQ(w->ADOQuery3.RecordCount(), 0);
    });
    Fcaigou_jinhuo->ShowModal();
}

TEST_P(Purchasing, PaymentsAndDeletionInTheAccounts) {
    SaveStockDocument(db(), receiptDoc("面粉", "100", "3", "200"));  // 应付 300, 实付 200
    // 110 in stock worth 330. Deleting the later return has to lead back to exactly this.
    const QString afterReceipt = stock("面粉");
    // 10 at 3 makes 30 receivable, with nothing received yet.
    StockDocument ret = receiptDoc("面粉", "10", "3", "0");
    ret.kind = DocKind::Return;
    ret.supplier = "别家";
    SaveStockDocument(db(), ret);
    // A ledger row of another kind that carries the receipt's number; deleting the receipt must
    // leave it alone.
    db().Execute("insert into 消费主表 (类型, 单据编号) values ('手工', 'JH2024050101')");

    auto selectRow = [](TFwanglai_zhangwu* w, const QString& number) {
        ASSERT_TRUE(w->ADOQuery1.Locate("货单编号", number));
        // RecNo counts from 1 and model rows from 0, hence the minus one.
        w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(w->ADOQuery1.RecNo() - 1, 0));
    };
    {
        // Shown as the user has it open; the payment dialog is shown modally from it.
        TFwanglai_zhangwu* w = Fwanglai_zhangwu;
        w->show();
        EXPECT_FALSE(w->ADOQuery1.Active());  // nothing until the first 查询
        w->Button2Click();                    // nothing to pay on an empty list
        // The supplier condition alone finds the receipt, because the return was saved under 别家.
        w->CheckBox2->setChecked(true);
        w->DBLookupComboBox1->setEditText("粮油公司");
        w->Button1Click();
        ASSERT_EQ(w->ADOQuery1.RecordCount(), 1);
        w->CheckBox2->setChecked(false);
        // With the supplier box off and this one on, both documents are listed.
        w->CheckBox1->setChecked(true);
        w->Button1Click();
        ASSERT_EQ(w->ADOQuery1.RecordCount(), 2);
        EXPECT_EQ(w->DBGridEh1->footerText(w->DBGridEh1->columnOf("应收帐款")), "30");
        // The receipt as both engines show it: its day without a time, the return's columns empty.
        auto shown = [w](const char* column) {
            return w->DBGridEh1->model()
                ->data(w->DBGridEh1->model()->index(0, w->DBGridEh1->columnOf(column)))
                .toString();
        };
        EXPECT_EQ(shown("填表日期"), Clock::todayText());
        EXPECT_EQ(shown("应付货款"), "300");
        EXPECT_EQ(shown("应收帐款"), "");
        EXPECT_EQ(shown("实收帐款"), "");

        // The proposal, a payment that is not a number, then the payment.
        selectRow(w, "JH2024050101");
        scripts.expect<TFdanjv_fukuan>([&](TFdanjv_fukuan* d) {
            EXPECT_EQ(d->Label5->text(), "应付金额");
            EXPECT_EQ(d->Label2->text(), "粮油公司");
            // The proposal is what remains: 300 owed less 200 paid.
            EXPECT_EQ(d->Edit1->text(), "100");
            // Two letters O in place of zeros. The refusal must leave the dialog open, since the
            // corrected amount is entered in the same one.
            d->Edit1->setText("1OO");
            d->Button1Click();
            EXPECT_EQ(dialogs.lastText(), "金额请输入数字");
            d->Edit1->setText("100");
            d->Button1Click();
        });
        w->Button2Click();
        // The payment is added to the 200 already paid and does not replace it.
        EXPECT_EQ(value("select 实付货款 from 采购进货主表 where 货单编号 = 'JH2024050101'"), "300");

        // A payment made elsewhere after the dialog showed: refused, nothing written.
        selectRow(w, "TH2024050101");
        scripts.expect<TFdanjv_fukuan>([&](TFdanjv_fukuan* d) {
            EXPECT_EQ(d->Label5->text(), "应 收 金额：");
            EXPECT_EQ(d->Edit1->text(), "30");
            const auto other = station("other");
            // The other workstation settles the full 30 while this dialog still proposes it.
            EXPECT_TRUE(PayPurchaseDocument(*other, "TH2024050101", "退货", Currency(), 30));
            d->Button1Click();
            EXPECT_EQ(dialogs.lastText(), "该单据已被修改或删除，请重新查询！！");
        });
        w->Button2Click();
        // 30 and not 60: the late payment was not added on top.
        EXPECT_EQ(value("select 实收帐款 from 采购进货主表 where 货单编号 = 'TH2024050101'"), "30");

        // Deleting the return puts its stock back; Cancel first stops silently.
        selectRow(w, "TH2024050101");
        // Holds for the next question; the second delete below is accepted without a queued
        // answer.
        dialogs.answer(false);
        w->Button3Click();
        EXPECT_EQ(count("采购进货主表"), 2);
        selectRow(w, "TH2024050101");
        w->Button3Click();
        // The 10 returned are back in stock with their value, 110 and 330.
        EXPECT_EQ(stock("面粉"), afterReceipt);
        EXPECT_EQ(w->ADOQuery1.RecordCount(), 1);

        // Deleting the receipt: stock as before it; only its purchase ledger rows go.
        selectRow(w, "JH2024050101");
        w->Button3Click();
        // 110 - 100 = 10 and 330 - 300 = 30, the seeded state with unit cost 3.
        EXPECT_EQ(stock("面粉"), "10/30/3");
        EXPECT_EQ(count("采购进货主表"), 0);
        EXPECT_EQ(count("采购进货明细表"), 0);
        EXPECT_EQ(count("采购退货明细表"), 0);
        EXPECT_EQ(value("select 类型 from 消费主表"), "手工");
        w->hide();
    }
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_FALSE(DeletePurchaseDocument(db(), "JH2024050101"));  // gone: nothing to undo
}

TEST_P(Purchasing, StockSummaryFilters) {
    // Stock-kept but with no stock, so it should be missing from the lists below.
    addItem("清水", "301", "QS", "饮料", "是", "0", "0", "1");
    // 房间费 gets stock, so that its absence is due to its name and not to a zero quantity.
    db().Execute("update 服务项目 set 当前库存 = 3 where 项目名称 = '房间费'");
    db().Execute("insert into 美容类别 (类别) values ('原料')");
    auto names = [](TFkucun_zongbiao* w) {
        QStringList out;
        for (int r = 0; r < w->ADOQuery1.RecordCount(); ++r) out << w->ADOQuery1.valueAt(r, 0).toString();
        return out.join(',');
    };
    scripts.expect<TFkucun_zongbiao>([&](TFkucun_zongbiao* w) {
        // 可乐 has stock but is not stock-kept, while 白糖 and 清水 are stock-kept with none.
        EXPECT_EQ(names(w), "面粉");  // stock-kept, not zero, never 房间费
        EXPECT_EQ(w->DBGridEh1->footerText(w->DBGridEh1->columnOf("库存总额")), "30");
        // Unticking lifts the stock-kept condition and lets 可乐 in; items without stock stay out.
        w->CheckBox1->setChecked(false);
        w->Button1Click();
        EXPECT_EQ(names(w), "面粉,可乐");
        w->RadioButton2->setChecked(true);
        w->Button1Click();
        EXPECT_EQ(dialogs.lastText(), "请选择详细类别");
        EXPECT_EQ(names(w), "面粉,可乐");  // left as it was
        w->ComboBox1->setCurrentText("原料");
        w->Button1Click();
        EXPECT_EQ(names(w), "面粉");
        w->RadioButton3->setChecked(true);
        w->Button1Click();
        EXPECT_EQ(dialogs.lastText(), "请填写商品名称");
        // K is the start of KL, the pinyin of 可乐, and the handler puts the name found into Edit2.
        w->Edit1->setText("K");
        w->Edit1Change();
        EXPECT_EQ(w->Edit2->text(), "可乐");
        w->Edit1->setText("JD");  // an ingredient is not looked up
        w->Edit1Change();
        EXPECT_EQ(w->Edit2->text(), "");
        // The quotes must be treated as part of a name. Read as SQL, the condition would be true
        // for every row; as a name it matches nothing.
        w->Edit2->setText("可乐' or '1'='1");
        w->Button1Click();
        EXPECT_EQ(names(w), "");
    });
    Fkucun_zongbiao->ShowModal();
}

TEST_P(Purchasing, IngredientCounts) {
    addItem("葱", "104", "C", "配料", "是", "1", "2", "2");
    scripts.expect<TFpeiliao_guqing>([&](TFpeiliao_guqing* w) {
        // 鸡蛋 and 葱, the two items in the category 配料.
        ASSERT_EQ(w->ADOQuery1.RecordCount(), 2);
        // Another workstation books 葱 meanwhile; the grid writes only the count it changes.
        const auto other = station("other");
        other->Execute("update 服务项目 set 库存总额 = 99, 单位成本 = 7 where 项目名称 = '葱'");
        ASSERT_TRUE(w->ADOQuery1.Locate("项目名称", "葱"));
        setCell(w->DBGridEh1, w->ADOQuery1.RecNo() - 1, "当前库存", "6");
        // The 6 comes from this grid, 99 and 7 from the other workstation. Writing the whole row
        // back would have restored the old 2 and 2.
        EXPECT_EQ(stock("葱"), "6/99/7");
        // A count that is not a number is refused by the cell editor.
        const int column = w->DBGridEh1->columnOf("当前库存");
        // The text goes straight to the column's delegate, as happens when a cell editor is
        // committed, so no real editor has to be opened.
        QLineEdit editor("很多");
        w->DBGridEh1->itemDelegateForColumn(column)->setModelData(
            &editor, w->DBGridEh1->model(), w->DBGridEh1->model()->index(w->ADOQuery1.RecNo() - 1, column));
        EXPECT_EQ(dialogs.lastText(), "'很多'不是有效的数值");
        EXPECT_EQ(stock("葱"), "6/99/7");

        // Part of a code is enough: 102 and 104 both contain it.
        w->Edit2->setText("10");  // by code
        EXPECT_EQ(w->ADOQuery1.RecordCount(), 2);
        w->Edit2->setText("JD");  // by pinyin
        EXPECT_EQ(w->ADOQuery1.RecordCount(), 1);
        // The search is cleared so that both ingredients are listed again before the common count
        // is set.
        w->Edit2->clear();

        w->Edit1->setText("很多");
        w->Button2Click();
        EXPECT_EQ(dialogs.lastText(), "统一估清值请输入数字");
        EXPECT_EQ(stock("葱"), "6/99/7");
        // Larger than a 32-bit integer can hold, so the value must pass through without being cut.
        w->Edit1->setText("9999999999999");
        w->Button2Click();
        EXPECT_EQ(value("select count(*) from 服务项目 where 当前库存 = 9999999999999"), "2");
        // The common count goes to ingredients; the raw material 面粉 keeps its stock.
        EXPECT_EQ(stock("面粉"), "10/30/3");

        const QString path = folder.file("配料.xlsx");
        dialogs.pickPath(path);
        auto previous = Xlsx::openWorkbook;
        // Keeps the finished workbook from being opened during the test; the former function is
        // restored after the export.
        Xlsx::openWorkbook = [](const QString&) {};
        w->Button1Click();
        Xlsx::openWorkbook = previous;
        const auto sheet = Xlsx::readSheet(path);
        ASSERT_TRUE(sheet.has_value());
        EXPECT_TRUE(sheet->rows.value(0).contains("库存总额"));
        // A heading row and the two ingredients.
        EXPECT_EQ(sheet->rows.size(), 3);
    });
    Fpeiliao_guqing->ShowModal();
}

TEST_P(Purchasing, SuppliersAndThePicker) {
    {
        TFgonghuoshang_xinxi* w = Fgonghuoshang_xinxi;
        w->show();
        w->Button2Click();  // nothing to change on an empty list
        EXPECT_TRUE(scripts.allUsed());
        scripts.expect<TFgonghuoshang_add>([](TFgonghuoshang_add* e) {
            e->Edit1->setText("G01");
            e->Edit2->setText("粮油公司");
            e->Edit3->setText("老李");
            e->Memo1->setPlainText("第一行\n第二行");
            e->Button1Click();
        });
        w->Button1Click();
        scripts.expect<TFgonghuoshang_add>([](TFgonghuoshang_add* e) {
            // Button2 leaves the dialog without saving, so the list below still has one supplier.
            e->Edit2->setText("不要的");
            e->Button2Click();
        });
        w->Button1Click();
        EXPECT_EQ(w->ADOQuery1.RecordCount(), 1);
        scripts.expect<TFgonghuoshang_add>([](TFgonghuoshang_add* e) {
            EXPECT_EQ(e->Edit2->text(), "粮油公司");
            // Just the phone number is changed; the query after the window closes shows that the
            // other fields, with the line break in the remark, survive.
            e->Edit4->setText("555");
            e->Button1Click();
        });
        w->Button2Click();
        // Taken literally, since no supplier's name contains a percent sign; as a wildcard it
        // would list the supplier.
        w->Edit1->setText("%");
        w->Button4Click();
        EXPECT_EQ(w->ADOQuery1.RecordCount(), 0);
        w->Edit1->setText("油");
        w->Button4Click();
        EXPECT_EQ(w->ADOQuery1.RecordCount(), 1);
        w->hide();
    }
    EXPECT_EQ(value("select 单位编号 || 单位全称 || 联系人 || 联系电话 || 备注 from 供货商信息"),
              "G01粮油公司老李555第一行\n第二行");

    scripts.expect<TFcaigou_jinhuo>([&](TFcaigou_jinhuo* w) {
        ASSERT_EQ(w->DBLookupComboBox1->count(), 1);
        w->DBLookupComboBox1->setCurrentIndex(0);
        EXPECT_EQ(w->DBLookupComboBox1->text(), "粮油公司");
        // A supplier picked from the list brings its key along with the name.
        EXPECT_TRUE(w->DBLookupComboBox1->key().isValid());
        w->Button1Click();
    });
    Fcaigou_jinhuo->ShowModal();
    EXPECT_EQ(value("select 供货商 from 采购进货主表"), "粮油公司");

    scripts.expect<TFgonghuoshang_xinxi>([&](TFgonghuoshang_xinxi* w) {
        // No answer is queued, so the question counts as confirmed and the supplier is deleted.
        w->Button3Click();
        EXPECT_EQ(dialogs.lastText(), "确实要删除该供货商吗？");
    });
    Fgonghuoshang_xinxi->ShowModal();
    EXPECT_EQ(count("供货商信息"), 0);
    EXPECT_EQ(value("select 供货商 from 采购进货主表"), "粮油公司");  // documents keep the text
}

// Several workstations receive the same item at once: every quantity and amount counts.
TEST_P(Purchasing, ConcurrentReceiptsAddUp) {
    constexpr int PerStation = 10;
    std::mutex lock;
    QStringList errors, numbers;
    // Each worker opens its own connection and saves ten receipts, so the three compete for
    // document numbers and for the stock of one item.
    auto work = [&](int id) {
        std::unique_ptr<TADOConnection> c;
        // An exception leaving a thread function would end the whole program, so database errors
        // are collected and checked after the joins.
        try {
            c = station(QStringLiteral("station%1").arg(id));
            for (int i = 0; i < PerStation; ++i) {
                const QString n = SaveStockDocument(*c, receiptDoc("白糖", "2", "1.5", "0"));
                // Both lists are shared by the three threads, so each append is made under the
                // lock.
                std::lock_guard<std::mutex> g(lock);
                numbers << n;
            }
        } catch (const DbError& e) {
            std::lock_guard<std::mutex> g(lock);
            errors << e.message();
        }
    };
    std::thread a(work, 1), b(work, 2), c(work, 3);
    a.join();
    b.join();
    c.join();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The set removes duplicates, so its size reaches 30 only if every save got a number of its
    // own.
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 3 * PerStation);
    // 30 receipts of 2 make 60, worth 60 x 1.5 = 90. A lost update would leave both figures lower.
    EXPECT_EQ(stock("白糖"), "60/90/1.5");
}

TEST_P(Purchasing, MenuItemsOpenTheWindows) {
    mainForm = new Tmain;
    // SetUp wired the windows when there was no main window to connect to. They are deleted and
    // wired again now that its actions exist.
    deleteWindows();
    WirePurchasing();
    struct Item {
        // A pointer to member, so the table can name an action and the loop can read it from
        // mainForm.
        QAction* Tmain::*action;
        const char* window;
    };
    const Item items[] = {
        {&Tmain::miShangpinCaigou, "Fcaigou_jinhuo"},    {&Tmain::tbCaigou, "Fcaigou_jinhuo"},
        {&Tmain::miCaigouTuihuo, "Fcaigou_tuihuo"},      {&Tmain::miShangpinBaosun, "Fbaoshun"},
        {&Tmain::miKucunChaxun, "Fkucun_zongbiao"},      {&Tmain::miPeiliaoGuqing, "Fpeiliao_guqing"},
        {&Tmain::miGonghuoshang, "Fgonghuoshang_xinxi"}, {&Tmain::miWanglaiZhangwu, "Fwanglai_zhangwu"},
    };
    for (const Item& i : items) {
        QString shown;
        // The script accepts any form and notes its name, so a wrong window shows up in the
        // comparison. The action is enabled first because Qt ignores a trigger on a disabled one.
        scripts.expect<TForm>([&](TForm* f) { shown = f->objectName(); });
        (mainForm->*(i.action))->setEnabled(true);
        (mainForm->*(i.action))->trigger();
        EXPECT_EQ(shown, i.window);
    }
    delete mainForm;
    mainForm = nullptr;
}

// A new user's round: a supplier, a receipt with part payment, the stock summary, a return, a
// breakage, ingredient counts, paying the rest and deleting the return.
TEST_P(Purchasing, ANewUsersRound) {
    TFgonghuoshang_xinxi* suppliers = Fgonghuoshang_xinxi;
    suppliers->show();
    scripts.expect<TFgonghuoshang_add>([](TFgonghuoshang_add* e) {
        e->Edit2->setText("粮油公司");
        e->Button1Click();
    });
    suppliers->Button1Click();
    suppliers->hide();

    scripts.expect<TFcaigou_jinhuo>([&](TFcaigou_jinhuo* w) {
        w->DBLookupComboBox1->setCurrentIndex(0);
        // 10 at 3 is 30 and 4 at 2.5 is 10, so 40 is owed, of which 20 is paid here.
        line(w, "MF", "3", "10");
        line(w, "BT", "2.5", "4");
        w->Edit3->setText("20");
        w->Button1Click();
    });
    Fcaigou_jinhuo->ShowModal();
    scripts.expect<TFkucun_zongbiao>([&](TFkucun_zongbiao* w) {
        ASSERT_EQ(w->ADOQuery1.RecordCount(), 2);
        // 面粉 is worth 30 + 30 = 60 and 白糖 10.
        EXPECT_EQ(w->DBGridEh1->footerText(w->DBGridEh1->columnOf("库存总额")), "70");
    });
    Fkucun_zongbiao->ShowModal();
    EXPECT_EQ(stock("面粉"), "20/60/3");
    EXPECT_EQ(stock("白糖"), "4/10/2.5");

    scripts.expect<TFcaigou_tuihuo>([&](TFcaigou_tuihuo* w) {
        w->DBLookupComboBox1->setCurrentIndex(0);
        add(w, "原料", "面粉", "2");
        // The refund covers the whole return, 2 at 3.
        w->Edit3->setText("6");
        w->Button1Click();
    });
    Fcaigou_tuihuo->ShowModal();
    scripts.expect<TFbaoshun>([&](TFbaoshun* w) {
        add(w, "原料", "白糖", "1");
        w->Button1Click();
    });
    Fbaoshun->ShowModal();
    // Row 0 is 鸡蛋, the only ingredient here. Setting a count leaves value and cost alone, hence
    // 12/0/0 below.
    scripts.expect<TFpeiliao_guqing>([&](TFpeiliao_guqing* w) { setCell(w->DBGridEh1, 0, "当前库存", "12"); });
    Fpeiliao_guqing->ShowModal();
    EXPECT_EQ(stock("面粉"), "18/54/3");
    // One unit lost at 2.5 leaves 3 worth 7.5.
    EXPECT_EQ(stock("白糖"), "3/7.5/2.5");
    EXPECT_EQ(stock("鸡蛋"), "12/0/0");

    TFwanglai_zhangwu* accounts = Fwanglai_zhangwu;
    accounts->show();
    accounts->CheckBox2->setChecked(true);
    accounts->DBLookupComboBox1->setCurrentIndex(0);
    accounts->Button1Click();
    ASSERT_EQ(accounts->ADOQuery1.RecordCount(), 2);
    ASSERT_TRUE(accounts->ADOQuery1.Locate("单据类型", "进货"));
    accounts->DBGridEh1->setCurrentIndex(accounts->DBGridEh1->model()->index(accounts->ADOQuery1.RecNo() - 1, 0));
    scripts.expect<TFdanjv_fukuan>([](TFdanjv_fukuan* d) {
        // 40 owed less the 20 paid on receipt.
        EXPECT_EQ(d->Edit1->text(), "20");
        d->Button1Click();
    });
    accounts->Button2Click();
    EXPECT_EQ(accounts->DBGridEh1->footerText(accounts->DBGridEh1->columnOf("实付货款")), "40");
    ASSERT_TRUE(accounts->ADOQuery1.Locate("单据类型", "退货"));
    accounts->DBGridEh1->setCurrentIndex(accounts->DBGridEh1->model()->index(accounts->ADOQuery1.RecNo() - 1, 0));
    accounts->Button3Click();
    accounts->hide();
    // Deleting the return puts 2 worth 6 back: 18 + 2 = 20 and 54 + 6 = 60.
    EXPECT_EQ(stock("面粉"), "20/60/3");
    EXPECT_EQ(value("select count(*) from 消费主表"), "1");
    // The return's ledger row went with it. The receipt's row still shows the 20 first paid, so
    // the later payment neither changed it nor added another.
    EXPECT_EQ(value("select 现金收取 from 消费主表"), "-20");
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_TRUE(scripts.unexpected().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, Purchasing, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
