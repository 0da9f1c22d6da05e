// The end of ordering: kitchen tickets by mode, layout and template, return labels, copies and
// printer fall-back; the new-items bill; stock and "老单" in one transaction that an error
// undoes whole; closing the ordering window, "结帐F5" and "催菜"; one ticket drawn to PDF.
#include "Dataset.h"
#include "FloorRefresh.h"
#include "FrontDesk.h"
#include "Harness.h"
#include "KitchenTickets.h"
#include "SpoolerCapture.h"
#include "Udm.h"
#include "Uxiaofei.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

namespace {

using testing_support::ClockGuard;
using testing_support::DialogRecorder;
using testing_support::SpoolerCapture;
using testing_support::TempProgramFolder;

// Follows bill lines from the end of ordering to the kitchen, the stock and the new-items bill.
// The tests insert lines as ordering would, then either print tickets directly or press the
// ordering window's buttons. A spooler capture records each print job in place of real printers,
// and the checks compare those jobs, the stock and the 新老 mark of the lines. The settings are
// globals that SetUp puts back to a common base, so a test states only what it changes. The clock
// is fixed, which makes printed times exact.
QString templatesDir() {
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../../data/templates"));
}

// On the embedded SQLite files and on the network edition's PostgreSQL server.
class Kitchen : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        if (!prepareDataModuleEngine(dir, GetParam(), pg)) return;
        DM = &dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        xiaofei = TForm::Create<Txiaofei>();
        ConnectKitchen();
        VenueType = "餐饮";
        VenueName = "海景";
        ItemListStyle = "列表";
        ShowTechnician = "显示";
        PrintBillAfterOrdering = "不打印";
        // Globals keep their values from one test to the next, so each setting a test may change
        // is set again here.
        KitchenTicketMode = "多菜一单";
        KitchenPaperWidth = "76";
        KitchenCopies = "1";
        OneDishTicketLayout = "默认";
        DineInPrintMode = "默认";
        BillPaperWidth = "120";
        BillCopies = "1";
        PrintOutputMode = "直接打印";
        IngredientDeductionMode = "按配料表";
        // Each test gets its own copy of the templates, so one of them can delete a template
        // without touching the source tree.
        for (const QString& f : QDir(templatesDir()).entryList({"*.frf"}))
            QFile::copy(templatesDir() + "/" + f, dir.file(f));
        // Drinks have no kitchen printer, which gives the tests a line that is deducted and billed
        // but never ticketed.
        exec("insert into 美容类别 (类别, 后厨打印机) values ('热菜', '厨房A'), ('主食', '厨房B'), ('饮料', '')");
        // The stock value is unit cost times stock, 10 × 10 = 100 for the first dish. Each dish
        // starts at 10, the base for the stock checks.
        exec(
            "insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 单位成本, 当前库存, 库存总额) values "
            "('宫保鸡丁', '01', '热菜', 28, 10, 10, 100), ('鱼香肉丝', '02', '热菜', 20, 5, 10, 50), "
            "('米饭', '03', '主食', 2, 1, 10, 10), ('茶', '04', '饮料', 5, 1, 10, 10)");
    }
    void TearDown() override {
        delete xiaofei;
        xiaofei = nullptr;
        // These hooks outlive the fixture, and one test's checkout hook refers to a local list.
        // Clearing them keeps a later test from calling into a test that has ended.
        Txiaofei::EndOfOrdering = {};
        OpenCheckout = nullptr;
        DM = nullptr;
    }
    void exec(const QString& sql, const QVariantHash& p = {}) { dm.ADOConnection1.Execute(sql, p); }
    QVariant scalar(const QString& sql) { return dm.ADOConnection1.Scalar(sql); }
    // Goes through Currency so that both engines give the same text for the same number.
    QString stock(const QString& item) {
        return Currency::fromVariant(
                   dm.ADOConnection1.Scalar("select 当前库存 from 服务项目 where 项目名称 = :n", {{"n", item}}))
            .toString();
    }
    // Counts over all tags, so a new line left on another tag is included.
    int newLines() { return scalar("select count(*) from 店内消费记录 where 新老 = '新单'").toInt(); }
    // A line of tag A1 as ordering writes it; a return line has a negative quantity.
    qint64 line(const QString& item, const QString& printer, int qty, const QString& age = "新单",
                bool isReturn = false, const QString& taste = QString(), const QString& tag = "A1") {
        // Price and amount come from the dish's own row: two 宫保鸡丁 at 28 give 56, and a return of
        // one 鱼香肉丝 gives -20. A name missing from that table would insert nothing.
        exec(
            "insert into 店内消费记录 (手牌号, 主牌, 消费项目, 单价, 消费数量, 可退数量, 金额, 口味, 退菜, 状态, 新老, "
            "打印机, 消费时间) "
            "select :tag, :tag, :item, 项目价格, :qty, :qty, 项目价格 * :qty, :taste, :ret, :ret, :age, :printer, "
            "'2024-05-01 12:00:00' "
            "from 服务项目 where 项目名称 = :item",
            {{"tag", tag},
             {"item", item},
             {"qty", qty},
             {"taste", taste},
             {"ret", isReturn ? "退菜" : "否"},
             {"age", age},
             {"printer", printer}});
        // The highest id is the row just inserted, since only this test writes here.
        return scalar("select max(id) from 店内消费记录").toLongLong();
    }
    void showOrdering(const QString& tag = "A1", const QString& mainTag = "A1") {
        // Both tags are set before the window is shown. The same window is closed and shown again
        // within a test, so they are set anew each time.
        xiaofei->TagNo = tag;
        xiaofei->MainTag = mainTag;
        xiaofei->show();
    }
    int printTickets(KitchenTemplates templates = KitchenTemplates::BySetting) {
        // Reads the lines afresh and only prints. It neither marks nor deducts, so a test can
        // print the same new lines again under other settings.
        return PrintKitchenTickets("A1", ReadTagLines(dm.ADOConnection1, "A1"), templates);
    }
    // The ticket types in the order of printing. They are read from the report's data rather than
    // its drawn text, where the 58 form adds a prefix.
    QStringList types() const {
        QStringList out;
        for (const auto& job : cap.jobs()) out << job.report.data.values.value("类型").toString();
        return out;
    }

    TempProgramFolder dir;
    std::unique_ptr<testing_support::PgDatabase> pg;  // outlives the data module's connections
    TDM dm;
    DialogRecorder dialogs;
    // Three printers are known and the last one is the default. Any other name, such as 厨房X, has
    // to fall back to it.
    SpoolerCapture cap{{"厨房A", "厨房B", "收银台"}, "收银台"};
    // Half an hour after the time stored in the lines, so a printed time shows whether it is the
    // time of printing or of ordering.
    ClockGuard clock{QDateTime(QDate(2024, 5, 1), QTime(12, 30, 0))};
};

TEST_P(Kitchen, TicketsAreGroupedByModeOverThePrintersOfTheNewLines) {
    line("宫保鸡丁", "厨房A", 2);
    line("鱼香肉丝", "厨房A", 1);
    line("米饭", "厨房B", 3);
    line("茶", "", 1);                     // no printer: never printed
    line("宫保鸡丁", "厨房A", 5, "老单");  // already sent
    KitchenCopies = "2";
    struct Ticket {
        const char* printer;
        int rows;
    };
    struct Case {
        const char* mode;
        const char* width;
        std::vector<Ticket> tickets;
    };
    // Grouping puts both dishes for 厨房A on one ticket of two rows; one ticket per dish makes three
    // of one row. A mode that is neither name behaves like one ticket per dish.
    for (const Case& c : {Case{"多菜一单", "76", {{"厨房A", 2}, {"厨房B", 1}}},
                          Case{"一菜一单", "58", {{"厨房A", 1}, {"厨房A", 1}, {"厨房B", 1}}},
                          Case{"别的值", "76", {{"厨房A", 1}, {"厨房A", 1}, {"厨房B", 1}}}}) {
        SCOPED_TRACE(c.mode);
        KitchenTicketMode = c.mode;
        KitchenPaperWidth = c.width;
        cap.clear();
        EXPECT_EQ(printTickets(), static_cast<int>(c.tickets.size()));
        ASSERT_EQ(cap.jobs().size(), c.tickets.size());
        for (size_t i = 0; i < c.tickets.size(); ++i) {
            const auto& job = cap.jobs()[i];
            EXPECT_EQ(job.asked, c.tickets[i].printer);
            EXPECT_EQ(job.used, c.tickets[i].printer);
            EXPECT_EQ(job.report.rowCount, c.tickets[i].rows);
            EXPECT_EQ(job.copies, 2);
            EXPECT_EQ(job.output, PrintSpooler::Output::Direct);
            EXPECT_EQ(job.report.text("餐台"), "餐台：A1");
            EXPECT_EQ(job.report.text("时间"), "2024-05-01 12:30:00");
            // The page is lengthened by one row per further line.
            const int base = QString(c.width) == "58" ? 140 : 71;
            // For the 76 form with two rows this is 71 + 16 × 1 = 87 pixels, converted to
            // millimetres. The tolerance covers floating-point rounding.
            EXPECT_NEAR(job.report.lengthMm, (base + 16 * (c.tickets[i].rows - 1)) * Report::PixelMm, 1e-6);
        }
        const auto& first = cap.jobs()[0];
        // The job title names the first dish and its quantity, even when the ticket holds more
        // than one.
        EXPECT_EQ(first.title, "点菜餐台:A1,菜品:宫保鸡丁,份：2");
        // The two forms label the type differently, and only the 58 form has the ruled header, so
        // the text shows which one was drawn.
        if (QString(c.width) == "58") {
            EXPECT_EQ(first.report.text("类型"), "类型：点菜");
            EXPECT_TRUE(first.report.contains("项目名称"));  // the ruled header
        } else {
            EXPECT_EQ(first.report.text("类型"), "点菜");
            EXPECT_FALSE(first.report.contains("项目名称"));
        }
    }
    // A paper width without a layout prints no form tickets.
    KitchenPaperWidth = "80";
    cap.clear();
    // The result is the number of tickets printed, here none.
    EXPECT_EQ(printTickets(), 0);
    EXPECT_TRUE(cap.jobs().empty());
}

TEST_P(Kitchen, AReturnLineIsLabelledAsReturnOnEveryPath) {
    struct Case {
        const char* label;
        const char* mode;
        const char* layout;  // OneDishTicketLayout
        QStringList types;
        std::function<void()> end;
    };
    // Both ways out of ordering are kept as functions so that the table can pair them with modes
    // and layouts. Each shows the window again, because the case before closed it.
    auto closeWindow = [this] {
        showOrdering();
        xiaofei->Button6Click();
    };
    auto checkout = [this] {
        showOrdering();
        xiaofei->Button5Click();
    };
    // The three lines make two tickets when grouped, orders and returns apart, and three in line
    // order when printed one by one.
    const Case cases[] = {
        {"grouped, closing", "多菜一单", "默认", {"点菜", "退菜"}, closeWindow},  // never on one ticket with orders
        {"grouped, 结帐F5", "多菜一单", "默认", {"点菜", "退菜"}, checkout},
        {"per line, closing", "一菜一单", "默认", {"点菜", "退菜", "点菜"}, closeWindow},
        {"per line, 结帐F5", "一菜一单", "自定义", {"点菜", "退菜", "点菜"}, checkout},  // form tickets
        {"template", "一菜一单", "自定义", {"点菜", "退菜", "点菜"}, closeWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The lines start afresh for each case, but the stock carries over. That is what gives the
        // total at the end its meaning.
        exec("delete from 店内消费记录");
        line("宫保鸡丁", "厨房A", 1);
        line("宫保鸡丁", "厨房A", -1, "新单", true, "太咸");
        line("鱼香肉丝", "厨房A", 1);
        KitchenTicketMode = c.mode;
        OneDishTicketLayout = c.layout;
        cap.clear();
        c.end();
        EXPECT_EQ(types(), c.types);
        // Whatever was printed, no line may stay new, or the next closing would send it again.
        EXPECT_EQ(newLines(), 0);
    }
    EXPECT_EQ(stock("宫保鸡丁"), "10");  // every path took one and put one back
}

TEST_P(Kitchen, ClosingTheOrderingPrintsDeductsMarksAndRefreshes) {
    line("宫保鸡丁", "厨房A", 2);
    line("鱼香肉丝", "厨房A", -1, "新单", true);
    line("米饭", "厨房B", 3);
    line("茶", "", 1);
    line("米饭", "厨房B", 4, "老单");
    line("宫保鸡丁", "厨房A", 7, "新单", false, "", "B9");  // another tag
    PrintBillAfterOrdering = "打印";
    BillCopies = "2";
    PrintOutputMode = "打印预览";  // the new-items bill prints directly anyway
    int refreshed = 0;
    SetFloorRefreshers([&] { ++refreshed; }, nullptr);
    showOrdering();
    xiaofei->Button6Click();
    EXPECT_FALSE(xiaofei->isVisible());
    // Tickets: 厨房A (order), 厨房A (return), 厨房B; then the new-items bill.
    ASSERT_EQ(cap.jobs().size(), 4u);
    // The three tickets come first, so index 3 is the bill.
    const auto& bill = cap.jobs()[3];
    // The bill names no printer of its own, unlike the tickets, which ask for the printer stored
    // in their lines.
    EXPECT_EQ(bill.asked, "");
    EXPECT_EQ(bill.copies, 2);
    EXPECT_EQ(bill.output, PrintSpooler::Output::Direct);
    EXPECT_EQ(bill.report.rowCount, 4);  // the new lines, the one without printer too
    EXPECT_EQ(bill.report.text("小票标题"), "海景帐单");
    EXPECT_EQ(bill.report.text("消费合计"), "合计：47");  // 56 - 20 + 6 + 5
    EXPECT_EQ(bill.report.text("应收"), "应收：47");
    EXPECT_EQ(bill.report.text("优惠"), "优惠：0");
    EXPECT_EQ(bill.report.text("总流水号"), "流水号：");
    // Stock of the new lines only; the return put its dish back.
    EXPECT_EQ(stock("宫保鸡丁"), "8");
    EXPECT_EQ(stock("鱼香肉丝"), "11");
    // 10 - 3. The 老单 line of 4 was dealt with earlier and is not deducted a second time.
    EXPECT_EQ(stock("米饭"), "7");
    EXPECT_EQ(scalar("select count(*) from 店内消费记录 where 手牌号 = 'A1' and 新老 = '新单'").toInt(), 0);
    // Another tag's line is neither marked nor deducted when A1 ends its ordering, which is also
    // why the first dish lost 2 and not 9.
    EXPECT_EQ(scalar("select 新老 from 店内消费记录 where 手牌号 = 'B9'").toString(), "新单");
    EXPECT_EQ(xiaofei->Label2->text(), "");
    // One refresh for the whole closing, not one per line.
    EXPECT_EQ(refreshed, 1);

    // Closing again: nothing new, nothing printed, no bill.
    cap.clear();
    showOrdering();
    xiaofei->Button6Click();
    EXPECT_TRUE(cap.jobs().empty());
    EXPECT_EQ(stock("宫保鸡丁"), "8");

    // With stock taken at checkout, the end of ordering marks without deducting; a paper width
    // without a layout prints no tickets but still ends the ordering.
    exec("update 库存减少模式 set 模式 = '结帐'");
    // Width 80 has no form, so this closing shows that the marking does not depend on a ticket
    // having been printed.
    KitchenPaperWidth = "80";
    PrintBillAfterOrdering = "不打印";
    line("宫保鸡丁", "厨房A", 1);
    showOrdering();
    xiaofei->Button6Click();
    EXPECT_TRUE(cap.jobs().empty());
    EXPECT_EQ(stock("宫保鸡丁"), "8");
    EXPECT_EQ(newLines(), 1);  // only tag B9's
    // The refresher refers to a local counter, so it is removed before the test returns.
    SetFloorRefreshers(nullptr, nullptr);
}

TEST_P(Kitchen, ADatabaseErrorLeavesEveryLineNewAndLinesAddedMeanwhileStayNew) {
    line("宫保鸡丁", "厨房A", 2);
    line("米饭", "厨房B", 3);
    // The trigger fires only for the dish of the second line. The deduction for the first line has
    // then already been made inside the transaction, which is what the rollback has to undo.
    createFailingTrigger(dm.ADOConnection1, "full_disk", "before update", "服务项目", "new.项目名称 = '米饭'",
                         "磁盘已满");
    showOrdering();
    xiaofei->Button6Click();
    EXPECT_EQ(cap.jobs().size(), 2u);  // printed before the transaction
    EXPECT_TRUE(dialogs.lastText().contains("磁盘已满")) << dialogs.lastText().toStdString();
    EXPECT_EQ(newLines(), 2);
    EXPECT_EQ(stock("宫保鸡丁"), "10");  // the first line's deduction was undone too
    // Removed so that the second half of the test runs on a working table.
    dropFailingTrigger(dm.ADOConnection1, "full_disk", "服务项目");

    // The lines read before printing are the ones marked: one added meanwhile (a handheld)
    // stays new, one ended meanwhile on another workstation is not deducted twice.
    const QList<BillLine> read = ReadTagLines(dm.ADOConnection1, "A1");
    // Inserted after the lines were read, so it is not in that list.
    const qint64 handheld = line("鱼香肉丝", "厨房A", 1);
    exec("update 店内消费记录 set 新老 = '老单' where 消费项目 = '米饭'");
    // Two new lines were read, but one was turned old in between. Only the line that is still new
    // is marked and deducted, and the result counts it: 1.
    EXPECT_EQ(MarkLinesSent(dm.ADOConnection1, NewLines(read)), 1);
    EXPECT_EQ(stock("宫保鸡丁"), "8");
    // Still full: the line that another workstation ended is skipped here, and its stock with it.
    EXPECT_EQ(stock("米饭"), "10");
    EXPECT_EQ(scalar(QString("select 新老 from 店内消费记录 where id = %1").arg(handheld)).toString(), "新单");
    EXPECT_EQ(stock("鱼香肉丝"), "10");
}

TEST_P(Kitchen, PrinterFallBackAndFailuresGoOnWithTheNextTicket) {
    line("宫保鸡丁", "厨房X", 1);
    line("米饭", "厨房B", 1);
    line("鱼香肉丝", "厨房A", 1);
    KitchenTicketMode = "一菜一单";
    // Affects only the next job. With one ticket per dish that is the first line's, the one with
    // the unknown printer.
    cap.failNext("离线");
    printTickets();
    // The unknown printer's ticket failed after the fall-back message; the others printed.
    EXPECT_TRUE(dialogs.saw("该打印机厨房X没有找到，请检查是否有该打印机，现在以默认打印机打印"));
    EXPECT_TRUE(dialogs.saw("没有找到打印机"));
    ASSERT_EQ(cap.jobs().size(), 2u);
    EXPECT_EQ(cap.jobs()[0].asked, "厨房B");
    cap.clear();
    // Nothing was marked, so the same three lines print again. Without the failure, the first
    // ticket shows the fall-back at work: 厨房X was asked for, 收银台 was used.
    printTickets();
    EXPECT_EQ(cap.jobs()[0].asked, "厨房X");
    EXPECT_EQ(cap.jobs()[0].used, "收银台");
}

TEST_P(Kitchen, OneDishTemplatesGetTheLineAndTheTagTotals) {
    line("宫保鸡丁", "厨房A", 2, "新单", false, "微辣");
    line("宫保鸡丁", "厨房A", 1, "老单");
    line("米饭", "厨房B", 3);
    KitchenTicketMode = "一菜一单";
    struct Case {
        const char* layout;
        double widthMm;
    };
    for (const Case& c : {Case{"自定义", 80}, Case{"自定义58", 58}}) {
        SCOPED_TRACE(c.layout);
        OneDishTicketLayout = c.layout;
        cap.clear();
        // Two tickets for three lines, as the 老单 line is not printed again.
        EXPECT_EQ(printTickets(), 2);
        ASSERT_EQ(cap.jobs().size(), 2u);
        const auto& job = cap.jobs()[0];
        EXPECT_EQ(job.asked, "厨房A");
        EXPECT_DOUBLE_EQ(job.report.widthMm, c.widthMm);
        const QVariantMap& v = job.report.data.values;
        EXPECT_EQ(v.value("餐台号").toString(), "A1");
        EXPECT_EQ(v.value("份数").toString(), "2");
        EXPECT_EQ(v.value("菜品").toString(), "宫保鸡丁");
        EXPECT_EQ(v.value("口味").toString(), "微辣");
        EXPECT_EQ(job.report.text("类型"), "点菜");
        // The template shows the time stored in the line, not the clock's 12:30 that the form
        // tickets carry.
        EXPECT_TRUE(job.report.contains("时间：2024-05-01 12:00:00"));
        // The totals run over all lines of the tag, sent ones too: 2 + 1 + 3 = 6 dishes, of which
        // 2 + 1 = 3 are this one.
        EXPECT_EQ(v.value("该账单所有菜品总数").toString(), "6");
        EXPECT_EQ(v.value("该账单该菜品总数").toString(), "3");
    }
    // The way to checkout always uses the print form.
    cap.clear();
    printTickets(KitchenTemplates::FormOnly);
    // The layout is still the custom one from the loop, so this text proves that the argument
    // overrides the setting.
    EXPECT_EQ(cap.jobs()[0].report.text("类型"), "点菜");
    EXPECT_EQ(cap.jobs()[0].report.text("餐台"), "餐台：A1");

    // Without printers (and no PDF folder) each line says so; a missing template is reported once.
    {
        // Lives in its own block, so the capture with printers is the one in use again afterwards.
        SpoolerCapture none(QStringList{});
        dialogs.clear();
        printTickets();
        // One message for each of the two new lines.
        EXPECT_EQ(dialogs.texts(), QStringList(2, "该电脑未连接打印机，不能进行后厨一菜一单打印"));
    }
    // The loop left the 58 layout selected, so this is the template the next print needs. Two
    // lines wait for it, yet only one message is expected.
    QFile::remove(dir.file("后厨一菜一单58.frf"));
    dialogs.clear();
    cap.clear();
    EXPECT_EQ(printTickets(), 0);
    EXPECT_EQ(dialogs.entries().size(), 1u);
    EXPECT_TRUE(cap.jobs().empty());
}

TEST_P(Kitchen, CheckoutEndsTheOrderingThenOpensTheCheckoutWindow) {
    line("宫保鸡丁", "厨房A", 2, "新单", false, "", "A2");
    PrintBillAfterOrdering = "打印";  // no new-items bill on this path
    QStringList opened;
    // Notes the window's state at the moment checkout is called. By then the ordering window must
    // be closed already, and its CloseState must say that checkout closed it.
    OpenCheckout = [&](const QString& tag, const QString& mainTag) {
        opened << tag << mainTag << xiaofei->CloseState << (xiaofei->isVisible() ? "visible" : "closed");
    };
    showOrdering("A2", "A1");
    xiaofei->Button5Click();
    EXPECT_EQ(opened, QStringList({"A2", "A1", "结帐关闭", "closed"}));
    EXPECT_EQ(cap.jobs().size(), 1u);  // the closing did not end the ordering a second time
    // 10 - 2, deducted once although the ordering window was also closed on this path.
    EXPECT_EQ(stock("宫保鸡丁"), "8");
    EXPECT_EQ(newLines(), 0);

    // A database error keeps the window open and opens no checkout.
    opened.clear();
    line("宫保鸡丁", "厨房A", 1, "新单", false, "", "A2");
    // The trigger now blocks updates of the bill lines, so it is the marking that fails.
    createFailingTrigger(dm.ADOConnection1, "full_disk", "before update", "店内消费记录", "", "磁盘已满");
    showOrdering("A2", "A1");
    xiaofei->Button5Click();
    EXPECT_TRUE(opened.isEmpty());
    // The user stays in ordering with the line still new and can try again; going on to checkout
    // would have left it unsent.
    EXPECT_TRUE(xiaofei->isVisible());
    EXPECT_EQ(newLines(), 1);
    dropFailingTrigger(dm.ADOConnection1, "full_disk", "店内消费记录");
}

TEST_P(Kitchen, HurryTicketForASentLine) {
    const qint64 fresh = line("米饭", "厨房B", 1);
    line("鱼香肉丝", "厨房A", 1, "老单");
    exec("update 店内消费记录 set 可退数量 = 0 where 消费项目 = '鱼香肉丝'");  // fully returned
    line("宫保鸡丁", "厨房A", 2, "老单");
    exec("update 美容类别 set 后厨打印机 = '厨房B' where 类别 = '热菜'");  // moved since it was ordered
    showOrdering();
    struct Case {
        qint64 row;
        const char* message;
    };
    // Grid rows follow the order of insertion: row 0 is the new line and row 1 the fully returned
    // one. Each is refused for its own reason and prints nothing.
    for (const Case& c : {Case{0, "新单未结束点菜，不能催单"}, Case{1, "可退数量为0，不能催单"}}) {
        dialogs.clear();
        xiaofei->DBGrid2->selectRow(static_cast<int>(c.row));
        xiaofei->Button4Click();
        EXPECT_EQ(dialogs.lastText(), c.message);
    }
    EXPECT_TRUE(cap.jobs().empty());
    // A hurry ticket is printed at width 80 too, where ordinary form tickets are not.
    for (const char* width : {"58", "80"}) {
        KitchenPaperWidth = width;
        xiaofei->DBGrid2->selectRow(2);
        xiaofei->Button4Click();
    }
    ASSERT_EQ(cap.jobs().size(), 2u);
    for (const auto& job : cap.jobs()) {
        // The line itself stores 厨房A. The ticket asks for the printer its category has now, so it
        // goes where the dish is cooked today.
        EXPECT_EQ(job.asked, "厨房B");
        EXPECT_EQ(job.title, "催菜餐台:A1,菜品:宫保鸡丁,份：2");
        EXPECT_EQ(job.report.rowCount, 1);
    }
    EXPECT_EQ(cap.jobs()[0].report.text("类型"), "类型：催菜");  // 58
    EXPECT_EQ(cap.jobs()[1].report.text("类型"), "催菜");        // any other width: 76
    // Hurrying one dish does not end the ordering: the new line stays new.
    EXPECT_EQ(newLines(), 1);
    EXPECT_EQ(scalar(QString("select 新老 from 店内消费记录 where id = %1").arg(fresh)).toString(), "新单");

    // An empty grid does nothing.
    exec("delete from 店内消费记录");
    // The rows were deleted behind the grid, so it has to read the table again before it is empty.
    xiaofei->OpenLines();
    dialogs.clear();
    xiaofei->Button4Click();
    EXPECT_TRUE(dialogs.entries().empty());
    EXPECT_EQ(cap.jobs().size(), 2u);
}

TEST_P(Kitchen, DrawsATicketToAPdfFileOnAMachineWithoutPrinters) {
    QTemporaryDir out;
    // No printers, but a folder for PDF files. With that folder the ticket is drawn to a file,
    // where the capture without one gave a message instead.
    SpoolerCapture none(QStringList{}, QString(), out.path());
    line("宫保鸡丁", "厨房A", 2, "新单", false, "微辣");
    KitchenPaperWidth = "58";
    EXPECT_EQ(printTickets(), 1);
    const QStringList files = QDir(out.path()).entryList({"*.pdf"});
    // An ASSERT, since the lines below take the first file of the list.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().contains("点菜餐台"));
    QFile pdf(out.filePath(files.first()));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file starts with these five bytes, so a file that is empty or in another format fails.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

// The suite runs on both engines. The failing triggers and the rollback are therefore tried on
// each.
INSTANTIATE_TEST_SUITE_P(Engines, Kitchen, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
