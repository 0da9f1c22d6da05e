/*
 * Writes the back office's stock documents to the database, changes the paid amount of stored
 * purchases, and deletes them again. A save runs in one transaction that takes a number, then
 * stores head and lines and moves the stock of each line; receipts and returns share one head
 * table and also get a ledger row, while breakage has its own head table and none. Deleting goes
 * the other way: it reads the stored lines back, undoes their stock movement and only then removes
 * the rows. Paying touches a single column of the head, guarded by the amount the payer saw.
 */
#include "StockDocuments.h"

#include "BillNumbers.h"
#include "Dataset.h"
#include "WriteLocks.h"

#include <QStringList>

// The last branch takes whatever is neither receipt nor return, so a kind added to DocKind needs
// its own branch here and in LinesTable, or it is numbered and stored as breakage.
DocumentSeries SeriesOf(DocKind kind) {
    return kind == DocKind::Receipt  ? DocumentSeries::Receipt
           : kind == DocKind::Return ? DocumentSeries::Return
                                     : DocumentSeries::Breakage;
}

QString LinesTable(DocKind kind) {
    return kind == DocKind::Receipt  ? QStringLiteral("采购进货明细表")
           : kind == DocKind::Return ? QStringLiteral("采购退货明细表")
                                     : QStringLiteral("报损明细表");
}

namespace {

// These two words are stored in 单据类型 and compared again when a document is paid or deleted, so
// changing them would make stored receipts count as returns.
const QString kReceiptType = QStringLiteral("进货");
const QString kReturnType = QStringLiteral("退货");

// Inserts the document's lines in one statement.
void insertLines(TADOConnection& db, const QString& number, const StockDocument& doc) {
    // With no lines the statement would end after "values", which is not valid SQL.
    if (doc.lines.isEmpty()) return;
    QString sql = QStringLiteral("insert into ") + LinesTable(doc.kind) +
                  QStringLiteral(" (货单编号, 项目名称, 单位成本, 数量, 金额, 填表日期) values ");
    // Number and date are bound once and shared by all rows; the other parameters carry the line's
    // index in their names.
    QVariantHash params{{QStringLiteral("编号"), number}, {QStringLiteral("日期"), doc.date}};
    QStringList rows;
    for (int i = 0; i < doc.lines.size(); ++i) {
        const StockLine& l = doc.lines[i];
        const QString n = QString::number(i);
        rows << QStringLiteral("(:编号, :名称%1, :成本%1, :数量%1, :金额%1, :日期)").arg(n);
        params.insert(QStringLiteral("名称") + n, l.item);
        params.insert(QStringLiteral("成本") + n, QVariant::fromValue(l.unitCost));
        params.insert(QStringLiteral("数量") + n, QVariant::fromValue(l.quantity));
        params.insert(QStringLiteral("金额") + n, QVariant::fromValue(l.amount));
    }
    db.Execute(sql + rows.join(QStringLiteral(", ")), params);
}

// Must run inside the caller's transaction, since head, lines, stock and ledger are separate
// statements. Only a receipt has its items checked beforehand.
void writeReceiptOrReturn(TADOConnection& db, const StockDocument& doc, const DocumentNumber& no) {
    const bool receipt = doc.kind == DocKind::Receipt;
    if (receipt) {
        // The first line whose item is missing stops the save before anything is written.
        for (const StockLine& l : doc.lines) {
            if (!db.Scalar(QStringLiteral("select 1 from 服务项目 where 项目名称 = :名称"),
                           {{QStringLiteral("名称"), l.item}})
                     .isValid())
                throw MissingItem(l.item);
        }
    }
    // Receipts and returns use different column pairs of the same head row and leave the other
    // pair null. A receipt totalling 120 with 100 paid stores 应付货款 120 and 实付货款 100; a return with
    // the same figures stores them in 应收帐款 and 实收帐款.
    const QVariant total = QVariant::fromValue(doc.total());
    const QVariant paid = QVariant::fromValue(doc.paid);
    db.Execute(QStringLiteral("insert into 采购进货主表 (货单编号, 货单辅助编号, 单据类型, 填表日期, 供货商, 应付货款, "
                              "实付货款, 应收帐款, 实收帐款, 经手员工, 采购备注) values (:编号, :辅助, :类型, :日期, "
                              ":供货商, :应付, :实付, :应收, :实收, :经手, :备注)"),
               {{QStringLiteral("编号"), no.number},
                {QStringLiteral("辅助"), no.auxiliary},
                {QStringLiteral("类型"), receipt ? kReceiptType : kReturnType},
                {QStringLiteral("日期"), doc.date},
                {QStringLiteral("供货商"), doc.supplier},
                {QStringLiteral("应付"), receipt ? total : QVariant()},
                {QStringLiteral("实付"), receipt ? paid : QVariant()},
                {QStringLiteral("应收"), receipt ? QVariant() : total},
                {QStringLiteral("实收"), receipt ? QVariant() : paid},
                {QStringLiteral("经手"), doc.handler},
                {QStringLiteral("备注"), doc.remark}});
    insertLines(db, no.number, doc);
    for (const StockLine& l : doc.lines)
        ApplyStockLine(db, receipt ? StockMovement::Receipt : StockMovement::Return, l);

    // The ledger row: a receipt's payment leaves the till (negative), a return's refund comes in.
    QStringList names;
    // The joined item names go into 类型2 for receipts only; a return stores null there.
    for (const StockLine& l : doc.lines) names << l.item;
    db.Execute(QStringLiteral("insert into 消费主表 (类型, 现金收取, 结帐日期, 单据编号, 交款完毕, 类型2) "
                              "values (:类型, :现金, :日期, :编号, :交款, :类型2)"),
               {{QStringLiteral("类型"), receipt ? QStringLiteral("采购进货") : QStringLiteral("采购退货")},
                {QStringLiteral("现金"), QVariant::fromValue(receipt ? -doc.paid : doc.paid)},
                {QStringLiteral("日期"), doc.date},
                {QStringLiteral("编号"), no.number},
                {QStringLiteral("交款"), true},
                {QStringLiteral("类型2"), receipt ? QVariant(names.join(u',')) : QVariant()}});
}

// The counterpart of writeReceiptOrReturn for breakage: no supplier, no paid amount, no item check
// and no ledger row. It too relies on the caller's transaction.
void writeBreakage(TADOConnection& db, const StockDocument& doc, const DocumentNumber& no) {
    db.Execute(QStringLiteral("insert into 报损主表 (货单编号, 货单辅助编号, 填表日期, 报损金额, 经手员工, 报损备注) "
                              "values (:编号, :辅助, :日期, :金额, :经手, :备注)"),
               {{QStringLiteral("编号"), no.number},
                {QStringLiteral("辅助"), no.auxiliary},
                {QStringLiteral("日期"), doc.date},
                {QStringLiteral("金额"), QVariant::fromValue(doc.total())},
                {QStringLiteral("经手"), doc.handler},
                {QStringLiteral("备注"), doc.remark}});
    insertLines(db, no.number, doc);
    for (const StockLine& l : doc.lines) ApplyStockLine(db, StockMovement::Breakage, l);
}

}  // namespace

// Adds up the stored line amounts and does not recompute quantity times cost; a document without
// lines totals 0.
Currency StockDocument::total() const {
    Currency sum;
    for (const StockLine& l : lines) sum += l.amount;
    return sum;
}

std::optional<Currency> ParseDocumentAmount(const QString& text) {
    if (text.trimmed().isEmpty()) return Currency();
    return Currency::parse(text);
}

// Null counts as 0, like blank text. Types not listed in the switch and not already Currency are
// converted to text and parsed, so nullopt can come only from that last path.
std::optional<Currency> ParseLineValue(const QVariant& value) {
    if (value.isNull()) return Currency();
    switch (value.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return Currency::fromDouble(value.toDouble());
        case QMetaType::Int:
        case QMetaType::LongLong:
            // A whole number is scaled straight to raw units without passing through double: 3
            // becomes 3 × Scale.
            return Currency::fromRaw(value.toLongLong() * Currency::Scale);
        default:
            if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>();
            return ParseDocumentAmount(value.toString());
    }
}

Currency LineAmount(Currency quantity, Currency unitCost) { return quantity * unitCost; }

// The sign checks come before the transaction, so a refused document does not even take a number.
// Inside it, an exception from any step skips Commit.
QString SaveStockDocument(TADOConnection& db, const StockDocument& doc) {
    if (doc.paid < Currency()) throw std::invalid_argument("negative amount paid");
    for (const StockLine& l : doc.lines)
        if (l.unitCost < Currency()) throw std::invalid_argument("negative unit cost");
    return WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
        const DocumentNumber no = NextDocumentNumber(db, SeriesOf(doc.kind));
        if (doc.kind == DocKind::Breakage)
            writeBreakage(db, doc, no);
        else
            writeReceiptOrReturn(db, doc, no);
        tx.Commit();
        return no.number;
    });
}

// Example: with 100 shown and a payment of 50, the column becomes 150 only while it still holds
// 100. If it holds 130 by then, no row matches, the count is 0 and the result is false. A null
// amount counts as 0. Only the head changes here; no ledger row is written.
bool PayPurchaseDocument(TADOConnection& db, const QString& number, const QString& docType, Currency shownPaid,
                         Currency payment) {
    const QString column = docType == kReceiptType ? QStringLiteral("实付货款") : QStringLiteral("实收帐款");
    // The new amount is computed here, exactly, and written only while the stored amount is the
    // one shown (within the storage's rounding): a payment made elsewhere meanwhile refuses it.
    return db.Execute(QStringLiteral("update 采购进货主表 set ") + column +
                          QStringLiteral(" = :新值 where 货单编号 = :编号 "
                                         "and abs(coalesce(") +
                          column + QStringLiteral(", 0) - :原值) < 0.00005"),
                      {{QStringLiteral("新值"), QVariant::fromValue(shownPaid + payment)},
                       {QStringLiteral("编号"), number},
                       {QStringLiteral("原值"), QVariant::fromValue(shownPaid)}}) == 1;
}

bool DeletePurchaseDocument(TADOConnection& db, const QString& number) {
    const QVariantHash key{{QStringLiteral("编号"), number}};
    return WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
        // The head is read first, with the dialect's for-update clause, because its type decides
        // which lines table and which undo movement apply. An invalid result means there is no
        // such head, and the function returns before changing anything.
        const QVariant type = db.Scalar(
            QStringLiteral("select 单据类型 from 采购进货主表 where 货单编号 = :编号") + db.dialect().forUpdate(), key);
        if (!type.isValid()) return false;
        const bool receipt = type.toString() == kReceiptType;
        const QString lines = LinesTable(receipt ? DocKind::Receipt : DocKind::Return);
        TADOQuery q(&db);
        q.setSQL(QStringLiteral("select 项目名称, 单位成本, 数量, 金额 from ") + lines +
                 QStringLiteral(" where 货单编号 = :编号 order by id"));
        q.ParamByName(QStringLiteral("编号")) = number;
        q.Open();
        // The stored lines are the only record of what was moved, so the undo has to run before
        // they are deleted.
        for (q.First(); !q.Eof(); q.Next()) {
            StockLine l{q.FieldByName(QStringLiteral("项目名称")).AsString(),
                        q.FieldByName(QStringLiteral("单位成本")).AsCurrency(),
                        q.FieldByName(QStringLiteral("数量")).AsCurrency(),
                        q.FieldByName(QStringLiteral("金额")).AsCurrency()};
            ApplyStockLine(db, receipt ? StockMovement::UndoReceipt : StockMovement::UndoReturn, l);
        }
        // The type filter limits the delete to the two purchase types; other ledger rows bearing
        // the same number stay.
        db.Execute(QStringLiteral("delete from 消费主表 where 单据编号 = :编号 and 类型 in ('采购进货', '采购退货')"),
                   key);
        db.Execute(QStringLiteral("delete from ") + lines + QStringLiteral(" where 货单编号 = :编号"), key);
        db.Execute(QStringLiteral("delete from 采购进货主表 where 货单编号 = :编号"), key);
        tx.Commit();
        return true;
    });
}
