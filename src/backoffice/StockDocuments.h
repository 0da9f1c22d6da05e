#pragma once
// The stock documents of the back office: purchase receipts ("JH"), purchase returns ("TH") and
// breakage ("BS"). Saving one writes its head, its lines, the stock valuation of its items and
// (receipts and returns) its ledger row in 消费主表, in one transaction; the supplier accounts
// pay and delete receipts and returns.
#include "BillNumbers.h"
#include "Currency.h"
#include "Stock.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>
#include <stdexcept>

class TADOConnection;

enum class DocKind { Receipt, Return, Breakage };

// The numbering series of a kind of document.
DocumentSeries SeriesOf(DocKind kind);
// The table of its lines: 采购进货明细表, 采购退货明细表 or 报损明细表.
QString LinesTable(DocKind kind);

struct StockDocument {
    DocKind kind = DocKind::Receipt;
    QDate date;                // 填表日期
    QString supplier;          // 供货商 (receipts and returns)
    Currency paid;             // 实付货款 (receipt) or 实收帐款 (return): the amount paid now
    QString handler;           // 经手员工
    QString remark;            // 采购备注 / 报损备注
    QVector<StockLine> lines;  // in entry order

    // 应付货款 / 应收帐款 / 报损金额: the sum of the line amounts.
    Currency total() const;
};

// A receipt line names an item that is not in 服务项目: nothing was written.
class MissingItem : public std::runtime_error {
public:
    explicit MissingItem(const QString& item) : std::runtime_error("missing item"), item(item) {}
    QString item;
};

// An amount typed into a document: empty counts as 0; otherwise a number, else nullopt.
std::optional<Currency> ParseDocumentAmount(const QString& text);
// A value of a line as the scratch table holds it (a number, or text typed into the grid).
std::optional<Currency> ParseLineValue(const QVariant& value);
// A line amount: 数量 × 单位成本, rounded to four decimals.
Currency LineAmount(Currency quantity, Currency unitCost);

// Saves the document in one transaction on `db`: allocates its number (NextDocumentNumber),
// checks (receipts) that every item exists, writes head, lines, valuation and ledger row.
// Returns the stored number. Throws MissingItem, DbError, std::invalid_argument for a negative
// amount paid or unit cost; on any of them nothing is written.
QString SaveStockDocument(TADOConnection& db, const StockDocument& doc);

// Pays `payment` on a receipt ("进货": 实付货款) or a return (any other type: 实收帐款), provided
// the stored paid amount is still `shownPaid`, the amount the payer saw. False when the document
// changed or went meanwhile; nothing was written then. Throws DbError.
bool PayPurchaseDocument(TADOConnection& db, const QString& number, const QString& docType, Currency shownPaid,
                         Currency payment);

// Deletes a receipt or return with its lines and ledger rows, undoing its stock movement, in one
// transaction. False when the head is gone (nothing written). Throws DbError.
bool DeletePurchaseDocument(TADOConnection& db, const QString& number);
