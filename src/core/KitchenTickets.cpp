/*
 * Ends a round of ordering for a tag: the new lines are printed for the kitchen, optionally
 * billed, and then marked as old, with stock deducted if the stock rule says so. EndOrdering reads
 * the tag's lines once and passes that snapshot through all the steps, printing before the
 * database is changed. MarkLinesSent then checks under locks which of those lines are still new,
 * since another workstation may have ended them meanwhile. PrintHurryTicket stands apart: it
 * reprints one line on request and leaves its state alone.
 */
#include "KitchenTickets.h"

#include "Clock.h"
#include "Currency.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "FloorRefresh.h"
#include "GuestBill.h"
#include "PrintForms.h"
#include "PrintSpooler.h"
#include "ReportTemplate.h"
#include "Stock.h"
#include "Udiancai_dayin.h"
#include "Udm.h"
#include "WriteLocks.h"

#include <QSet>

#include <algorithm>

#include <optional>
#include <vector>

namespace {

// The two values of column 新老 used here: a line counts as new until MarkLinesSent changes it to
// 老单.
const QString kNew = QStringLiteral("新单");
const QString kOld = QStringLiteral("老单");
// Serves both as the value in column 退菜 that marks a returned line and as the type printed on its
// ticket.
const QString kReturn = QStringLiteral("退菜");
const QString kOrder = QStringLiteral("点菜");
const QString kNoPrinter = QStringLiteral("没有找到打印机");

// The most copies of a ticket, whatever the setting says.
constexpr int kMostTicketCopies = 99;

// A column the row does not have reads as empty text, so a misspelt name gives a blank and no
// error.
QString field(const BillLine& line, const char* name) { return line.value(QString::fromUtf8(name)).toString(); }
Currency quantity(const BillLine& line) { return Currency::fromVariant(line.value(QStringLiteral("消费数量"))); }
bool isReturn(const BillLine& line) { return field(line, "退菜") == kReturn; }
QString typeOf(const BillLine& line) { return isReturn(line) ? kReturn : kOrder; }

QString notFoundMessage(const QString& printer) {
    return QStringLiteral("该打印机") + printer +
           QStringLiteral("没有找到，请检查是否有该打印机，现在以默认打印机打印");
}

// Copies the rows into maps keyed by column name, so the lines stay usable after the query is gone
// and can go to a report as its rows.
QList<BillLine> readLines(TADOConnection& db, const QString& sql, const QVariantHash& params) {
    TADOQuery q(&db);
    q.setSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()) = it.value();
    q.Open();
    QList<BillLine> lines;
    const QStringList names = q.FieldNames();
    for (q.First(); !q.Eof(); q.Next()) {
        BillLine line;
        for (int c = 0; c < names.size(); ++c) line.insert(names[c], q.Fields(c).Value());
        lines << line;
    }
    return lines;
}

// One ticket of the print form for `lines` (at least one) on `printer`, in the layout of
// `paperWidth`. The job's title names the tag and the first line. False when the width has
// no layout (nothing printed).
bool printFormTicket(const QString& tag, const QList<BillLine>& lines, const QString& type, const QString& printer,
                     const QString& paperWidth, const QString& titlePrefix) {
    const std::optional<Report::Document> doc = TFdiancai_dayin::Layout(paperWidth);
    if (!doc) return false;
    Report::Data data;
    data.set(QStringLiteral("餐台"), tag);
    data.set(QStringLiteral("类型"), type);
    data.set(QStringLiteral("时间"), Clock::nowText());
    data.rows = lines;
    PrintSpooler::Job job(*doc, data, PrintSpooler::Output::Direct, printer,
                          CopiesSetting(KitchenCopies, kMostTicketCopies));
    const BillLine& first = lines.first();
    // Only the first line's item and quantity go into the title, even when the ticket holds a
    // whole group.
    job.title = titlePrefix + tag + QStringLiteral(",菜品:") + field(first, "消费项目") + QStringLiteral(",份：") +
                quantity(first).toString();
    job.notFoundMessage = notFoundMessage(printer);
    job.noPrinterMessage = kNoPrinter;
    job.failureMessage = kNoPrinter;
    // The result is not passed on: true from this function means that the width had a layout and
    // the job was submitted.
    PrintSpooler::submit(job);
    return true;
}

// One ticket of a one-dish template for `line`; `tagLines` are all lines of its tag.
void printTemplateTicket(const Report::Document& doc, const BillLine& line, const QList<BillLine>& tagLines) {
    // Totals over old and new lines alike. With 鱼 2, 鱼 1 and 茶 3 on the tag, a ticket for 鱼 gets 6
    // for the whole bill and 3 for the dish. This is why the caller must pass all of the tag's
    // lines and not just the new ones.
    Currency all, same;
    const QString item = field(line, "消费项目");
    for (const BillLine& l : tagLines) {
        all += quantity(l);
        if (field(l, "消费项目") == item) same += quantity(l);
    }
    Report::Data data;
    data.set(QStringLiteral("餐台号"), field(line, "手牌号"));
    data.set(QStringLiteral("份数"), quantity(line).toString());
    data.set(QStringLiteral("菜品"), item);
    data.set(QStringLiteral("口味"), field(line, "口味"));
    data.set(QStringLiteral("订餐时间"), line.value(QStringLiteral("消费时间")));
    data.set(QStringLiteral("类型"), typeOf(line));
    data.set(QStringLiteral("该账单所有菜品总数"), all.toString());
    data.set(QStringLiteral("该账单该菜品总数"), same.toString());
    const QString printer = field(line, "打印机");
    // KitchenCopies is not handed over here, unlike in printFormTicket.
    PrintSpooler::Job job(doc, data, PrintSpooler::Output::Direct, printer);
    job.notFoundMessage = notFoundMessage(printer);
    job.noPrinterMessage = QStringLiteral("该电脑未连接打印机，不能进行后厨一菜一单打印");
    PrintSpooler::submit(job);
}

// The lines of one grouped ticket: one printer, ordered lines or returns.
struct TicketGroup {
    QString printer;
    bool returns = false;
    QList<BillLine> lines;
};

// Groups keep the order in which they first appear, and lines keep theirs within a group. An order
// for printer A, one for B, a return for A and another order for A give three groups: A with two
// orders, B with one, and A with the return.
std::vector<TicketGroup> groupByPrinter(const QList<BillLine>& lines) {
    std::vector<TicketGroup> groups;
    for (const BillLine& line : lines) {
        const QString printer = field(line, "打印机");
        const bool ret = isReturn(line);
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const TicketGroup& g) { return g.printer == printer && g.returns == ret; });
        // insert may move the vector's storage; the iterator it returns is the valid one.
        if (it == groups.end()) it = groups.insert(groups.end(), TicketGroup{printer, ret, {}});
        it->lines << line;
    }
    return groups;
}

}  // namespace

QList<BillLine> ReadTagLines(TADOConnection& db, const QString& tag) {
    // Sorting by id fixes the order of the lines on tickets and of the printer groups.
    return readLines(db, QStringLiteral("select * from 店内消费记录 where 手牌号 = :手牌号 order by id"),
                     {{QStringLiteral("手牌号"), tag}});
}

QList<BillLine> NewLines(const QList<BillLine>& tagLines) {
    QList<BillLine> out;
    for (const BillLine& line : tagLines)
        if (field(line, "新老") == kNew) out << line;
    return out;
}

// Returns the number of tickets submitted. A ticket whose paper width has no layout adds 0,
// because printFormTicket's bool is added as a number.
int PrintKitchenTickets(const QString& tag, const QList<BillLine>& tagLines, KitchenTemplates templates) {
    QList<BillLine> printed;  // lines without a printer are never printed
    for (const BillLine& line : NewLines(tagLines))
        if (!field(line, "打印机").isEmpty()) printed << line;
    const QString order = QStringLiteral("点菜餐台:");
    int tickets = 0;
    // Grouping by printer comes first and uses the built-in form, so `templates` and
    // OneDishTicketLayout matter only for one ticket per dish.
    if (KitchenTicketPerPrinter()) {
        for (const TicketGroup& g : groupByPrinter(printed))
            tickets += printFormTicket(tag, g.lines, g.returns ? kReturn : kOrder, g.printer, KitchenPaperWidth, order);
        return tickets;
    }
    const bool useTemplate = templates == KitchenTemplates::BySetting && OneDishTicketLayout != QStringLiteral("默认");
    std::optional<Report::Document> oneDish;
    // With nothing to print the template is not opened, so a missing file raises no message then.
    if (useTemplate && !printed.isEmpty()) {
        // Read once for this end of ordering; a missing or foreign file is reported once.
        oneDish = Report::openTemplate(OneDishTicketLayout == QStringLiteral("自定义")
                                           ? QStringLiteral("后厨一菜一单.frf")
                                           : QStringLiteral("后厨一菜一单58.frf"));
        // There is no fallback to the built-in form when the chosen template cannot be opened.
        if (!oneDish) return 0;
    }
    for (const BillLine& line : printed) {
        if (oneDish) {
            printTemplateTicket(*oneDish, line, tagLines);
            ++tickets;
        } else {
            tickets += printFormTicket(tag, {line}, typeOf(line), field(line, "打印机"), KitchenPaperWidth, order);
        }
    }
    return tickets;
}

void PrintNewItemsBill(const QString& tag, const QList<BillLine>& newLines) {
    if (newLines.isEmpty()) return;
    Currency total;
    for (const BillLine& line : newLines) total += Currency::fromVariant(line.value(QStringLiteral("金额")));
    GuestBillRequest request;
    request.lines = newLines;
    // `s` refers to the texts inside the request, so the assignments below fill the request
    // itself.
    GuestBillSlots& s = request.texts = StandardGuestBillSlots();
    s.tag = tag;
    s.total = s.due = total.toString();
    // The standard slots leave these blank; the zeros make the bill show figures for a round that
    // is not being settled.
    s.discount = s.writeOff = s.change = s.cash = s.cardPayment = QStringLiteral("0");
    // GuestBillVariables copies the slot texts, so it has to run after the slots are filled or a
    // template would print blanks.
    request.variables = GuestBillVariables(s);
    request.output = GuestBillOutput::OneJob;
    PrintGuestBill(request);
}

// Returns how many lines were really changed to 老单, which is less than newLines holds when some
// were ended elsewhere. With ids 5, 6 and 7 and 6 already old, 5 and 7 are locked, deducted and
// marked, and the result is 2.
int MarkLinesSent(TADOConnection& db, const QList<BillLine>& newLines) {
    if (newLines.isEmpty()) return 0;
    const bool deduct = ReadStockRule(db).deductsAtEndOfOrdering();
    QVariantList ids;
    for (const BillLine& line : newLines) ids << line.value(QStringLiteral("id"));
    const SqlDialect& d = db.dialect();
    // Conditional: a line ended meanwhile elsewhere is neither marked nor deducted twice.
    const QString stillNew = d.idIn(QStringLiteral("id"), QStringLiteral("ids")) + QStringLiteral(" and 新老 = :新单");
    const QVariantHash params{{QStringLiteral("ids"), SqlDialect::idListValue(ids)}, {QStringLiteral("新单"), kNew}};
    // Each tag is listed once, however many of the lines belong to it.
    QStringList tags;
    for (const BillLine& line : newLines)
        if (!tags.contains(field(line, "手牌号"))) tags << field(line, "手牌号");
    return WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
        // The lines' tags first, as every writer of lines takes them (a settle of the tag waits
        // or went before, and then its lines are gone), then the lines this workstation marks.
        WriteLocks::LockTags(db, tags, {});
        // Uses the same condition and parameters as the update below, so the lines deducted are
        // the lines marked.
        const QList<qint64> locked = WriteLocks::LockLines(db, stillNew, params);
        if (deduct) {
            QSet<qint64> toDeduct(locked.cbegin(), locked.cend());
            // The quantity the kitchen was sent.
            QList<StockQuantity> sent;
            // remove succeeds once per id, so a line is deducted only if it was locked, and only
            // once even if newLines lists it twice.
            for (const BillLine& line : newLines)
                if (toDeduct.remove(line.value(QStringLiteral("id")).toLongLong()))
                    sent << StockQuantity{field(line, "消费项目"), quantity(line)};
            DeductStock(db, sent, IngredientDeductionMode);
        }
        QVariantHash mark = params;
        mark.insert(QStringLiteral("老单"), kOld);
        const int marked = db.Execute(QStringLiteral("update 店内消费记录 set 新老 = :老单 where ") + stillNew, mark);
        // Deduction and marking share this one commit, so stock is not taken for lines left as
        // new.
        tx.Commit();
        return marked;
    });
}

bool EndOrdering(const QString& tag, KitchenTemplates templates, bool newItemsBill) {
    TADOConnection& db = DM->ADOConnection1;
    try {
        // One read serves the tickets, the bill and the marking. A line entered after it is not in
        // `fresh`, stays 新单 and is picked up by the next end of ordering.
        const QList<BillLine> all = ReadTagLines(db, tag);
        const QList<BillLine> fresh = NewLines(all);
        PrintKitchenTickets(tag, all, templates);
        if (newItemsBill) PrintNewItemsBill(tag, fresh);
        MarkLinesSent(db, fresh);
        return true;
    } catch (const DbError& e) {
        // If the read failed, nothing was printed; if marking failed, the tickets have already
        // been submitted.
        Dialogs::error(e.message());
        return false;
    }
}

bool PrintHurryTicket(const QString& tag, qint64 lineId, const QString& type, HurryWidth width) {
    TADOConnection& db = DM->ADOConnection1;
    QList<BillLine> lines;
    QString printer;
    try {
        // An empty tag finds the line by id alone; otherwise the line must also belong to that
        // tag, or nothing prints.
        lines = tag.isEmpty()
                    ? readLines(db, QStringLiteral("select * from 店内消费记录 where id = :id"),
                                {{QStringLiteral("id"), lineId}})
                    : readLines(db, QStringLiteral("select * from 店内消费记录 where 手牌号 = :手牌号 and id = :id"),
                                {{QStringLiteral("手牌号"), tag}, {QStringLiteral("id"), lineId}});
        if (lines.isEmpty()) return false;
        // The printer is looked up from the item's category as it is set now, not taken from the
        // line's 打印机 column as PrintKitchenTickets does.
        printer = db.Scalar(QStringLiteral("select b.后厨打印机 from 服务项目 a join 美容类别 b on b.类别 = a.项目类别 "
                                           "where a.项目名称 = :名称"),
                            {{QStringLiteral("名称"), field(lines.first(), "消费项目")}})
                      .toString();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return false;
    }
    QString paper = KitchenPaperWidth;
    // Counter turns any width other than 58 into 76, while the other choice accepts only 58 and
    // 76. With a setting of 80 the first prints at 76 and the second returns false.
    if (width == HurryWidth::Counter)
        paper = KitchenPaperWidth == QLatin1String("58") ? QStringLiteral("58") : QStringLiteral("76");
    else if (paper != QLatin1String("58") && paper != QLatin1String("76"))
        return false;
    // Without a tag from the caller, the ticket shows the one stored in the line.
    const QString shownTag = tag.isEmpty() ? field(lines.first(), "手牌号") : tag;
    // The type also opens the job title: 催菜 gives 催菜餐台: followed by the tag.
    return printFormTicket(shownTag, lines, type, printer, paper, type + QStringLiteral("餐台:"));
}
