#pragma once
// The end of ordering: the new lines ("新单") of a tag go to the kitchens as tickets on the
// printer of each line (店内消费记录.打印机, copied from its category), optionally as a
// new-items bill for the guest; then their stock is deducted and they are marked "老单".
//
// The lines are read once; exactly those lines are printed, and after printing exactly those
// are deducted and marked, in one transaction. A database error leaves every line new (it is
// printed again at the next end of ordering), and a line added meanwhile (from a handheld, say)
// stays new. Printing never happens inside the transaction.
//
// A return line (退菜 "退菜") is labelled "退菜" on every ticket; returns never share a ticket
// with ordered lines, so the type of a ticket always holds for all of its lines.
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

class TADOConnection;

using BillLine = QVariantMap;  // a row of 店内消费记录 by column name

// Whether one-dish tickets ("一菜一单") may use the templates of OneDishTicketLayout.
enum class KitchenTemplates {
    BySetting,  // "默认" the print form, "自定义" 后厨一菜一单.frf, "自定义58" 后厨一菜一单58.frf
    FormOnly,   // always the print form (the way to checkout)
};

// Every line of the tag in id order. Throws DbError.
QList<BillLine> ReadTagLines(TADOConnection& db, const QString& tag);
// The new lines among them, in the same order.
QList<BillLine> NewLines(const QList<BillLine>& tagLines);

// Prints the tickets of the new lines among `tagLines` (all lines of the tag, which the
// one-dish templates total) by KitchenTicketMode: "多菜一单" one ticket per printer (ordered
// lines and returns apart), any other value one per line. Lines without a printer are never
// printed. Copies: KitchenCopies. A printer that is not installed prints on the default one
// after a message; a failed ticket shows "没有找到打印机" and the others still print.
// Returns the number of tickets handed to the spooler.
int PrintKitchenTickets(const QString& tag, const QList<BillLine>& tagLines, KitchenTemplates templates);

// The new-items bill of `newLines` through PrintGuestBill (one job): total and amount due
// their sum, discount, write-off, change, cash and card payment "0". Nothing without lines.
void PrintNewItemsBill(const QString& tag, const QList<BillLine>& newLines);

// In one transaction: marks each of `newLines` "老单" if it is still new and, when the stock
// rule deducts at the end of ordering, deducts its stock. A line that is no longer new (ended
// on another workstation, or deleted) is left alone. Returns the number of lines marked.
// Throws DbError, having changed nothing.
int MarkLinesSent(TADOConnection& db, const QList<BillLine>& newLines);

// The whole end of ordering of a tag on the main database: read, tickets, the new-items bill
// when asked, deduct and mark. False after a database error was shown (every line stays new).
bool EndOrdering(const QString& tag, KitchenTemplates templates, bool newItemsBill);

// How a hurry or hold ticket picks its layout from KitchenPaperWidth.
enum class HurryWidth {
    Counter,  // "58" the 58 mm layout, any other value the 76 mm one
    Exact,    // "58" or "76"; any other value prints nothing
};

// A ticket of `type` ("催菜" hurry, "叫起" hold) for the line `lineId` of the tag (any tag when
// empty; the ticket then names the line's own tag): one ticket on the kitchen printer of the
// item's category as it is now. Changes no data. False when nothing was printed: the line is
// gone, the width has no layout, or a database error was shown.
bool PrintHurryTicket(const QString& tag, qint64 lineId, const QString& type = QStringLiteral("催菜"),
                      HurryWidth width = HurryWidth::Counter);
