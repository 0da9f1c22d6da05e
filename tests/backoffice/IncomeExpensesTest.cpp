// Other income and expenses: the entry dialogs, the list and its conditions, change and
// deletion of manual rows, the export and the category editors, through the windows' controls.
#include "Harness.h"
#include "Udm.h"
#include "Ufeiyong_chaxun.h"
#include "Ufeiyong_dengji.h"
#include "Ushouru_lb.h"
#include "Uzhichu_dengji.h"
#include "Uzhichu_lb.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Text typed into a data-aware edit, as the user types it.
void type(QLineEdit* e, const QString& text) {
    // setText does not emit textEdited, which Qt reserves for user input, so the signal is sent by
    // hand. Without it, code listening for edits would not see the text.
    e->setText(text);
    emit e->textEdited(text);
}

// Gives each test a fresh database on one engine, the two entry dialogs, the list and the two
// category editors. The tests call the windows' handlers directly, then compare what the controls
// show with what the ledger table 消费主表 holds. Message texts are read back from dialogs, and modal
// windows are driven by scripts.
class IncomeExpenses : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        // TearDown still runs after this early return. The window owners are then empty, so
        // resetting them does nothing.
        if (!prepareDataModuleEngine(folder, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        // Small seed data that later counts rely on: one employee, two expense categories with
        // subcategories under 房租 alone, and one income category with one subcategory.
        db().Execute("insert into 服务员列表 (姓名) values ('小王')");
        db().Execute("insert into 支出类别 (支出类别) values ('房租'), ('水电')");
        db().Execute("insert into 支出小类 (支出类别, 支出小类) values ('房租', '仓库'), ('房租', '门面')");
        db().Execute("insert into 收入类别 (收入类别) values ('利息')");
        db().Execute("insert into 收入小类 (收入类别, 收入小类) values ('利息', '银行')");
        list = std::make_unique<Tfeiyong_chaxun>();
        income = std::make_unique<Tfeiyong_dengji>();
        expense = std::make_unique<Tzhichu_dengji>();
        incomeCategories = std::make_unique<TFshouru_lb>();
        expenseCategories = std::make_unique<TFzhichu_lb>();
        // The program's global pointers are aimed at the fixture's own windows, so code that
        // reaches a window through its global meets the same object the test drives.
        feiyong_chaxun = list.get();
        feiyong_dengji = income.get();
        zhichu_dengji = expense.get();
        Fshouru_lb = incomeCategories.get();
        Fzhichu_lb = expenseCategories.get();
    }
    void TearDown() override {
        // The globals are cleared before their owners are reset, so none of them is left pointing
        // at a destroyed window.
        feiyong_chaxun = nullptr;
        feiyong_dengji = nullptr;
        zhichu_dengji = nullptr;
        Fshouru_lb = nullptr;
        Fzhichu_lb = nullptr;
        // The windows go while DM is still set and the connection is still open, in case their
        // destruction touches a query.
        list.reset();
        income.reset();
        expense.reset();
        incomeCategories.reset();
        expenseCategories.reset();
        DM = nullptr;
        dm.ADOConnection1.Close();  // before the PostgreSQL database is dropped
    }
    TADOConnection& db() { return dm.ADOConnection1; }
    QString value(const QString& sql, const QVariantHash& p = {}) { return db().Scalar(sql, p).toString(); }
    int rows() { return db().Scalar("select count(*) from 消费主表").toInt(); }
    // A ledger row as other parts of the program write it; returns its id.
    qint64 addRow(const QString& type, const QString& sub, const QString& cash, const QString& card,
                  const QVariant& day, const QString& remark, const QString& entry) {
        // 交款完毕 and 交班完毕 are not named here, so they take whatever the table gives by default.
        db().Execute(
            "insert into 消费主表 (类型, 类型2, 现金收取, 信用卡收取, 结帐日期, 备注, 录入类型) values "
            "(:t, :s, :c, :k, :d, :r, :e)",
            {{"t", type}, {"s", sub}, {"c", cash}, {"k", card}, {"d", day}, {"r", remark}, {"e", entry}});
        // The highest id is the new row's, because no other connection inserts between the two
        // statements.
        return db().Scalar("select max(id) from 消费主表").toLongLong();
    }
    // A second workstation on the same database.
    std::unique_ptr<TADOConnection> secondWorkstation() {
        // Without a PostgreSQL database the second connection opens the same SQLite file, so both
        // connections see one set of rows.
        if (pg) return pg->connect("second");
        auto c = std::make_unique<TADOConnection>("second");
        c->OpenSqlite(db().fileName());
        return c;
    }
    // The listed remarks, top to bottom.
    QStringList listedRemarks() {
        QStringList out;
        // This walks the list's own query, so the cursor ends past the last row. A test that needs
        // a current row must select it afterwards.
        for (list->ADOQuery1.First(); !list->ADOQuery1.Eof(); list->ADOQuery1.Next())
            out << list->ADOQuery1.FieldByName("备注").AsString();
        return out;
    }
    void selectRowWithRemark(const QString& remark) {
        // The position in the query is also the grid row. The first match wins, so remarks should
        // be unique within a test. A failed ASSERT leaves this helper, not the calling test.
        const int row = listedRemarks().indexOf(remark);
        ASSERT_GE(row, 0) << remark.toStdString();
        list->DBGridEh1->setCurrentIndex(list->DBGridEh1->model()->index(row, 0));
    }

    // Members are destroyed in reverse order, so the data module goes before the PostgreSQL
    // database and the folder that hold its data.
    TempProgramFolder folder;
    std::unique_ptr<PgDatabase> pg;
    DialogRecorder dialogs;
    ModalScripts scripts;
    // Today is fixed at 1 June 2010, which is the date the list's date picker is expected to show.
    ClockGuard clock{QDateTime(QDate(2010, 6, 1), QTime(10, 0))};
    TDM dm;
    std::unique_ptr<Tfeiyong_chaxun> list;
    std::unique_ptr<Tfeiyong_dengji> income;
    std::unique_ptr<Tzhichu_dengji> expense;
    std::unique_ptr<TFshouru_lb> incomeCategories;
    std::unique_ptr<TFzhichu_lb> expenseCategories;
};

TEST_P(IncomeExpenses, EntryChecksOfBothDialogs) {
    // One attempt to store an entry. Exactly one of message and stored is set: a refused amount
    // has a message, an accepted one has the value to find in the table.
    struct Case {
        bool isIncome;
        const char* category;
        const char* amount;
        const char* message;  // the refusal, or nullptr when the amount is stored
        const char* stored;
    };
    // The sign rule differs by dialog: income may not be below 0, expenses may not be above 0, and
    // both take 0. A blank counts as missing, while the lone \"-\" that the expense dialog starts
    // with counts as not a number. A missing category is reported even when the amount is valid.
    const Case cases[] = {
        {true, "", "100", "请选择资金名称", nullptr},
        {false, "", "-100", "请选择资金名称", nullptr},
        {true, "利息", "", "请填写金额", nullptr},
        {false, "房租", " ", "请填写金额", nullptr},
        {true, "利息", "-5", "收入金额不能小于0", nullptr},
        {false, "房租", "5", "支出金额请填写负数", nullptr},
        {false, "房租", "-", "金额请输入数字", nullptr},
        {true, "利息", "12元", "金额请输入数字", nullptr},
        {true, "利息", "0", nullptr, "0"},
        {false, "房租", "0", nullptr, "0"},
        {false, "房租", "-120", nullptr, "-120"},
        {true, "利息", "88.5", nullptr, "88.5"},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.category) + " [" + c.amount + "]";
        // The cast gives both branches of the conditional the common base type, so one loop can
        // drive either dialog.
        TLedgerEntry* w = c.isIncome ? static_cast<TLedgerEntry*>(income.get()) : expense.get();
        // An empty EntryId makes this a new entry and not a change of an existing row.
        w->EntryId.clear();
        w->show();
        w->ComboBox1->setCurrentText(c.category);
        w->Edit1->setText(c.amount);
        // Earlier cases leave their rows in the table, so the count is compared with the one just
        // before the click.
        const int before = rows();
        dialogs.clear();
        w->Button1Click();
        if (c.message) {
            EXPECT_EQ(dialogs.lastText(), c.message) << label;
            EXPECT_EQ(rows(), before) << label;
            EXPECT_EQ(w->Edit1->text(), c.amount) << label;  // the input stays
        } else {
            EXPECT_EQ(dialogs.lastText(), "费用录入完毕！！") << label;
            ASSERT_EQ(rows(), before + 1) << label;
            // Compared as Currency and not as text, so the way an engine formats a number does not
            // matter.
            EXPECT_EQ(Currency::fromVariant(db().Scalar("select 现金收取 from 消费主表 order by id desc limit 1")),
                      Currency::fromString(c.stored))
                << label;
        }
        // Showing a visible window again does nothing in Qt, so it is hidden to make the next case
        // a real opening.
        w->hide();
    }
}

TEST_P(IncomeExpenses, NewEntryWritesTheManualRowAndStaysOpenForTheNext) {
    expense->EntryId.clear();
    expense->show();
    EXPECT_EQ(expense->windowTitle(), "其他支出登记");
    // The minus sign is already there because an expense is entered as a negative amount.
    EXPECT_EQ(expense->Edit1->text(), "-");
    EXPECT_EQ(expense->ComboBox1->count(), 2);
    EXPECT_EQ(expense->ComboBox2->itemText(0), "小王");
    expense->ComboBox1->setCurrentText("房租");
    // The choice is made by code, so the handler is called directly to fill the subcategories,
    // here 仓库 and 门面 for 房租.
    expense->ComboBox1Change();
    ASSERT_EQ(expense->ComboBox3->count(), 2);
    expense->ComboBox3->setCurrentText("仓库");
    expense->Edit1->setText("-120");
    expense->ComboBox2->setCurrentText("小王");
    expense->DateTimePicker1->setDate(QDate(2010, 5, 30));
    expense->Edit2->setText("五月");
    expense->Button1Click();
    EXPECT_EQ(dialogs.lastText(), "费用录入完毕！！");
    EXPECT_TRUE(expense->isVisible());

    TADOQuery q(&db());
    // The database is new for this test, so the single row needs no condition to be found.
    q.setSQL("select * from 消费主表");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("类型").AsString(), "房租");
    EXPECT_EQ(q.FieldByName("类型2").AsString(), "仓库");
    EXPECT_EQ(q.FieldByName("现金收取").AsCurrency(), Currency(-120));
    // The chosen day is stored at midnight, without the clock's 10:00.
    EXPECT_EQ(q.FieldByName("结帐日期").AsDateTime(), QDateTime(QDate(2010, 5, 30), QTime(0, 0)));
    EXPECT_EQ(q.FieldByName("录入类型").AsString(), "手工录入");
    EXPECT_TRUE(q.FieldByName("交款完毕").AsBoolean());
    EXPECT_EQ(q.FieldByName("交班完毕").AsString(), "否");  // the next hand-over counts it
    EXPECT_EQ(q.FieldByName("备注").AsString(), "五月");
    // Null and an empty string are both accepted, since a manual entry belongs to no bill.
    EXPECT_TRUE(q.FieldByName("流水号").IsNull() || q.FieldByName("流水号").AsString().isEmpty());

    // Cleared for the next entry.
    EXPECT_EQ(expense->ComboBox3->currentText(), "");
    EXPECT_EQ(expense->Edit1->text(), "-");
    // The employee list itself is emptied, not just its selection.
    EXPECT_EQ(expense->ComboBox2->count(), 0);
    EXPECT_EQ(expense->Edit2->text(), "");
    // The category stays, so several entries of one kind can follow each other.
    EXPECT_EQ(expense->ComboBox1->currentText(), "房租");
}

TEST_P(IncomeExpenses, ChangeLoadsTheRowsSubcategoryAndRemarkAndChecksTheSign) {
    const qint64 id = addRow("利息", "银行", "30", "0", QDate(2010, 5, 3), "存款利息", "手工录入");
    // An earlier new entry left typed text behind.
    income->EntryId.clear();
    income->show();
    income->ComboBox3->setCurrentText("旧小类");
    income->Edit2->setText("旧备注");
    income->hide();

    list->show();
    list->Button1Click();
    // The script must be queued before Button5Click, which does not return until the dialog has
    // closed. This row of 30 opens the income dialog; the row of -80 in the next test opens the
    // expense one.
    scripts.expect<Tfeiyong_dengji>([&](Tfeiyong_dengji* w) {
        EXPECT_EQ(w->EntryId, QString::number(id));
        EXPECT_EQ(w->ComboBox1->currentText(), "利息");
        EXPECT_EQ(w->Edit1->text(), "30");
        EXPECT_EQ(w->DateTimePicker1->date(), QDate(2010, 5, 3));
        EXPECT_EQ(w->ComboBox3->currentText(), "银行");
        EXPECT_EQ(w->Edit2->text(), "存款利息");
        // A refused amount must leave the dialog open on the same row, so that correcting it to 50
        // still changes that row.
        w->Edit1->setText("-3");
        w->Button1Click();
        EXPECT_EQ(dialogs.lastText(), "收入金额不能小于0");
        w->Edit1->setText("50");
        w->Button1Click();
        EXPECT_EQ(dialogs.lastText(), "费用修改完毕！！");
    });
    list->Button5Click();
    EXPECT_TRUE(scripts.allUsed());
    // The dialog writes the whole entry back. Had it failed to load the subcategory or the remark,
    // the change of amount would have overwritten them.
    EXPECT_EQ(value("select 类型2 from 消费主表 where id = :id", {{"id", id}}), "银行");
    EXPECT_EQ(value("select 备注 from 消费主表 where id = :id", {{"id", id}}), "存款利息");
    EXPECT_EQ(Currency::fromVariant(db().Scalar("select 现金收取 from 消费主表 where id = :id", {{"id", id}})),
              Currency(50));
    // The list was read again and stands on the changed row.
    EXPECT_EQ(list->ADOQuery1.FieldByName("id").AsLargeInt(), id);
    EXPECT_EQ(list->ADOQuery1.FieldByName("现金收取").AsCurrency(), Currency(50));

    // What the change loaded is not carried into the next new entry.
    income->EntryId.clear();
    // Opening with an empty EntryId has to reset the fields the change had filled.
    income->show();
    EXPECT_EQ(income->ComboBox3->currentText(), "");
    EXPECT_EQ(income->Edit2->text(), "");
    EXPECT_EQ(income->Edit1->text(), "");
}

TEST_P(IncomeExpenses, SettledBillsAreRefusedManualRowsChangeAndDelete) {
    // The empty 录入类型 is what sets this bill apart from the manual row below.
    addRow("堂食", "", "100", "0", QDate(2010, 5, 3), "账单", "");
    const qint64 manual = addRow("房租", "", "-80", "0", QDate(2010, 5, 3), "手工", "手工录入");
    list->show();
    list->Button1Click();

    selectRowWithRemark("账单");
    list->Button5Click();
    EXPECT_EQ(dialogs.lastText(), "该记录是业务自动产生的不能修改！！");
    dialogs.clear();
    list->Button6Click();
    // Delete asks first and looks at the kind of row afterwards, so a bill yields two entries.
    // With no answer queued, the confirmation counts as yes.
    ASSERT_EQ(dialogs.entries().size(), 2u);
    EXPECT_EQ(dialogs.entries()[0].kind, Dialogs::Kind::Confirm);
    EXPECT_EQ(dialogs.entries()[0].text, "确实要删除数据吗？");
    EXPECT_EQ(dialogs.lastText(), "此数据不是业务产生的，不能删除！！");
    EXPECT_EQ(rows(), 2);

    // Cancel stops silently.
    selectRowWithRemark("手工");
    dialogs.clear();
    // This answer holds for one question; later confirmations are accepted again.
    dialogs.answer(false);
    list->Button6Click();
    EXPECT_EQ(dialogs.entries().size(), 1u);
    EXPECT_EQ(rows(), 2);

    // Deleted meanwhile on another workstation: the change is reported, nothing is written.
    auto other = secondWorkstation();
    // The row disappears while the dialog is open, after the list has read it. The save must
    // notice that no row was changed and must not insert a new one.
    scripts.expect<Tzhichu_dengji>([&](Tzhichu_dengji* w) {
        other->Execute("delete from 消费主表 where id = :id", {{"id", manual}});
        w->Edit1->setText("-90");
        w->Button1Click();
        EXPECT_EQ(dialogs.lastText(), "该记录已不存在！！");
    });
    list->Button5Click();
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_EQ(rows(), 1);
    // The list is read again even after the failed change, so the vanished row is gone from it
    // too.
    EXPECT_EQ(listedRemarks(), QStringList{"账单"});

    // A manual row is deleted from the list and the table.
    addRow("水电", "", "-10", "0", QDate(2010, 5, 4), "电费", "手工录入");
    // The row was inserted directly into the table, so the list has to query again before it can
    // be selected.
    list->Button1Click();
    selectRowWithRemark("电费");
    list->Button6Click();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(listedRemarks(), QStringList{"账单"});

    // On an empty list both do nothing.
    db().Execute("delete from 消费主表");
    list->Button1Click();
    dialogs.clear();
    list->Button5Click();
    list->Button6Click();
    // Not even the delete question may appear when there is no row.
    EXPECT_TRUE(dialogs.entries().empty());
    other->Close();
}

TEST_P(IncomeExpenses, QueryConditions) {
    // The underscore in the subcategory and the percent sign in the remark are LIKE wildcards.
    // They are here to show that search text is matched literally.
    addRow("房租", "办公室_1", "-100", "0", QDate(2010, 5, 1), "五月 100%", "手工录入");
    // 18:30 on the last day of May: an upper limit of 31 May at midnight would lose this row.
    addRow("房租", "仓库", "-50", "0", QDateTime(QDate(2010, 5, 31), QTime(18, 30)), "仓库租金", "手工录入");
    addRow("利息", "银行", "20", "0", QDate(2010, 6, 1), "abc", "手工录入");
    // Paid by card with no cash, so income has to be judged on both amounts and not on cash alone.
    addRow("堂食", "", "0", "80", QDate(2010, 5, 15), "账单", "");
    // Both amounts are zero, so this row belongs neither to income nor to expenses.
    addRow("利息", "", "0", "0", QDate(2010, 5, 20), "零", "手工录入");
    list->show();
    struct Case {
        const char* label;
        std::function<void()> set;
        QStringList expected;
    };
    // The expected lists run from the newest row to the oldest by insertion, not by date: 零 of 20
    // May comes before abc of 1 June.
    const Case cases[] = {
        {"收支类型", [] {}, {"零", "账单", "abc", "仓库租金", "五月 100%"}},
        {"支出", [&] { list->RadioButton2->setChecked(true); }, {"仓库租金", "五月 100%"}},
        {"收入", [&] { list->RadioButton3->setChecked(true); }, {"账单", "abc"}},
        {"类型",
         [&] {
             list->CheckBox1->setChecked(true);
             list->ComboBox1->setCurrentText("房租");
         },
         {"仓库租金", "五月 100%"}},
        {"小类 anywhere",
         [&] {
             list->CheckBox1->setChecked(true);
             list->ComboBox1->setCurrentText("房租");
             // A fragment is enough: 库 stands at the end of 仓库 and does not occur in 办公室_1.
             list->ComboBox2->setCurrentText("库");
         },
         {"仓库租金"}},
        {"小类 _ literal",
         [&] {
             list->CheckBox1->setChecked(true);
             list->ComboBox1->setCurrentText("房租");
             // Taken as a wildcard, the underscore would match 仓库 as well.
             list->ComboBox2->setCurrentText("_");
         },
         {"五月 100%"}},
        {"dates with the last day",
         [&] {
             // The range leaves out abc, dated 1 June, and keeps the row from the evening of 31
             // May.
             list->CheckBox3->setChecked(true);
             list->DateTimePicker1->setDate(QDate(2010, 5, 1));
             list->DateTimePicker2->setDate(QDate(2010, 5, 31));
         },
         {"零", "账单", "仓库租金", "五月 100%"}},
        {"备注 %",
         [&] {
             list->CheckBox4->setChecked(true);
             // As a wildcard this would list all five remarks.
             list->Edit1->setText("%");
         },
         {"五月 100%"}},
        {"经手人 takes no part",
         [&] {
             list->CheckBox2->setChecked(true);
             list->ComboBox3->setCurrentText("小王");
         },
         {"零", "账单", "abc", "仓库租金", "五月 100%"}},
    };
    for (const Case& c : cases) {
        // Clears what the previous case set. ComboBox1 and Edit1 keep their text, which must have
        // no effect while their boxes are unticked.
        list->RadioButton1->setChecked(true);
        for (QCheckBox* b : {list->CheckBox1, list->CheckBox2, list->CheckBox3, list->CheckBox4}) b->setChecked(false);
        list->ComboBox2->setCurrentText("");
        c.set();
        list->Button1Click();
        EXPECT_EQ(listedRemarks(), c.expected) << c.label;
    }
    // Footer sums over the listed rows.
    list->RadioButton1->setChecked(true);
    list->CheckBox4->setChecked(false);
    list->Button1Click();
    // Cash is -100 - 50 + 20 + 0 + 0 = -130; the card column holds just the bill's 80.
    EXPECT_EQ(list->DBGridEh1->footerText(2), "-130");
    EXPECT_EQ(list->DBGridEh1->footerText(3), "80");
    EXPECT_EQ(list->DBGridEh1->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "小类");
}

TEST_P(IncomeExpenses, CategoryCombosFollowTheRadiosAndTheChosenCategory) {
    // Gives 房租 a subcategory on the income side too, so the same category name occurs on both
    // sides.
    db().Execute("insert into 收入小类 (收入类别, 收入小类) values ('房租', '转租')");
    list->show();
    QStringList items;
    for (int i = 0; i < list->ComboBox1->count(); ++i) items << list->ComboBox1->itemText(i);
    // With no side chosen, the expense categories come first and the income categories follow.
    EXPECT_EQ(items, (QStringList{"房租", "水电", "利息"}));
    EXPECT_EQ(list->DateTimePicker1->date(), QDate(2010, 6, 1));
    list->RadioButton3->setChecked(true);
    // setChecked does not emit clicked, so the click handler is called by hand.
    list->RadioButton3Click();
    EXPECT_EQ(list->ComboBox1->count(), 1);
    list->RadioButton2->setChecked(true);
    list->RadioButton2Click();
    EXPECT_EQ(list->ComboBox1->count(), 2);
    // Refilling the combo must not preselect a category, or the next query could be narrowed
    // without the user choosing anything.
    EXPECT_EQ(list->ComboBox1->currentText(), "");
    list->ComboBox1->setCurrentText("房租");
    list->ComboBox1Change();
    items.clear();
    for (int i = 0; i < list->ComboBox2->count(); ++i) items << list->ComboBox2->itemText(i);
    EXPECT_EQ(items, (QStringList{"转租", "仓库", "门面"}));  // income subcategories first
}

TEST_P(IncomeExpenses, ExportWritesTheSevenColumnsWithoutId) {
    list->show();
    list->Button1Click();
    // With nothing listed the export stops at a message, before a path is needed.
    list->Button2Click();
    EXPECT_EQ(dialogs.lastText(), "没有查询结果");

    // The remark looks like a formula, to see how the export writes such text.
    addRow("房租", "仓库", "-50", "0", QDate(2010, 5, 31), "=1+1", "手工录入");
    list->Button1Click();
    const QString path = folder.file("收支.xlsx");
    dialogs.pickPath(path);
    auto previous = Xlsx::openWorkbook;
    // Opening the finished workbook is replaced by an empty function for this export. The previous
    // function is put back right after, because later tests share it.
    Xlsx::openWorkbook = [](const QString&) {};
    list->Button2Click();
    Xlsx::openWorkbook = previous;
    QString error;
    auto sheet = Xlsx::readSheet(path, 0, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    EXPECT_EQ(sheet->name, "收支明细");
    // The heading row and one data row.
    ASSERT_EQ(sheet->rows.size(), 2);
    EXPECT_EQ(sheet->rows[0], (QStringList{"类型", "现金收取", "信用卡收取", "结帐日期", "类型2", "录入类型", "备注"}));
    EXPECT_EQ(sheet->cell(1, 0), "房租");
    EXPECT_EQ(sheet->cell(1, 1), "-50");
    EXPECT_EQ(sheet->cell(1, 4), "仓库");
    EXPECT_EQ(sheet->cell(1, 5), "手工录入");
    EXPECT_EQ(sheet->cell(1, 6), "=1+1");  // text, not a formula
}

TEST_P(IncomeExpenses, CategoryEditorAddsSavesAndDeletes) {
    scripts.expect<TFzhichu_lb>([&](TFzhichu_lb* w) {
        EXPECT_EQ(w->windowTitle(), "支出类别设置");
        EXPECT_EQ(w->PageControl1->currentIndex(), 0);
        EXPECT_EQ(w->PageControl1->tabText(0), "支出类别设置");
        EXPECT_EQ(w->PageControl1->tabText(1), "支出小类设置");
        // 新增 shows the new row in the grid at once, with what is typed.
        w->Button1Click();
        QAbstractItemModel* rows = w->DBGridEh1->model();
        // The two seeded categories and the new row, which has not been saved yet.
        ASSERT_EQ(rows->rowCount(), 3);
        EXPECT_EQ(w->DBGridEh1->currentIndex().row(), 2);
        type(w->DBEdit1, "工资");
        EXPECT_EQ(rows->data(rows->index(2, 0)).toString(), "工资");
        w->Button2Click();
        EXPECT_EQ(w->ADOQuery1.RecordCount(), 3);
        EXPECT_EQ(rows->rowCount(), 3);

        // Delete asks first; Cancel keeps the row.
        w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(1, 0));
        dialogs.answer(false);
        w->Button3Click();
        EXPECT_EQ(dialogs.lastText(), "确实要删除吗？");
        EXPECT_EQ(w->ADOQuery1.RecordCount(), 3);
        w->Button3Click();
        EXPECT_EQ(w->ADOQuery1.RecordCount(), 2);

        // Tab 2 offers the categories of tab 1.
        w->PageControl1->setCurrentIndex(1);
        QStringList items;
        for (int i = 0; i < w->DBComboBox1->count(); ++i) items << w->DBComboBox1->itemText(i);
        // The combo must reflect the deletion and the addition made on the first tab moments ago.
        EXPECT_EQ(items, (QStringList{"房租", "工资"}));
        w->Button4Click();
        w->DBComboBox1->setCurrentIndex(1);
        // Setting the index by code does not emit textActivated, which Qt sends for a user's
        // choice, so it is emitted by hand.
        emit w->DBComboBox1->textActivated("工资");
        type(w->DBEdit2, "奖金");
        w->Button5Click();
        w->Close();
    });
    expense->EntryId.clear();
    expense->show();
    // Opens the category editor modally, so the script above runs inside this call.
    expense->Button3Click();
    EXPECT_TRUE(scripts.allUsed());
    EXPECT_EQ(value("select count(*) from 支出类别 where 支出类别 = '水电'"), "0");
    EXPECT_EQ(value("select 支出类别 from 支出小类 where 支出小类 = '奖金'"), "工资");
    // The category combo is filled again.
    QStringList items;
    for (int i = 0; i < expense->ComboBox1->count(); ++i) items << expense->ComboBox1->itemText(i);
    EXPECT_EQ(items, (QStringList{"房租", "工资"}));

    // Delete on an empty table does nothing.
    db().Execute("delete from 收入类别");
    incomeCategories->show();
    dialogs.clear();
    incomeCategories->Button3Click();
    EXPECT_TRUE(dialogs.entries().empty());
    EXPECT_EQ(incomeCategories->windowTitle(), "收入类别设置");
}

INSTANTIATE_TEST_SUITE_P(Engines, IncomeExpenses, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
