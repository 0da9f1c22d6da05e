#pragma once
// The stock rule. Selling an item takes the item and the ingredients it is made of out of stock
// (服务项目.当前库存 and 库存总额 at the item's 单位成本); taking a sold line back puts them back.
// Every sale, edit and deletion of sold lines goes through DeductStock and RestoreStock, and
// every caller asks the stock rule's mode (库存减少模式) where a line is deducted.
#include "Currency.h"

#include <QHash>
#include <QList>
#include <QString>

class TADOConnection;

// The one row of 库存减少模式.
struct StockRule {
    QString mode = QStringLiteral("点单");  // "点单" or "结帐"
    bool allowNegative = true;              // 允许负数 other than "否"

    // Each line is deducted exactly once: with "结帐" by the checkout (inside its settle
    // transaction) and not at the end of ordering; with any other mode at the end of ordering
    // (counter and handheld) and not at the checkout.
    bool deductsAtCheckout() const { return mode == QStringLiteral("结帐"); }
    bool deductsAtEndOfOrdering() const { return !deductsAtCheckout(); }
    // Ordering refuses a quantity above the item's stock.
    bool refusesAboveStock() const { return mode == QStringLiteral("点单") && !allowNegative; }
};

// Reads 库存减少模式 (the defaults above when the table is empty). Throws DbError.
StockRule ReadStockRule(TADOConnection& db);

// False for the fee lines "房间费" and "浴资", which take no stock, and for an empty name.
bool TakesStock(const QString& itemName);

// Takes `quantity` of the item out of stock (a negative quantity, a return line, puts it back),
// then its ingredients: `ingredientMode` "按配料表" reads the recipes (菜品配料表), any other
// value ("按菜品名称") takes every ingredient whose name occurs in the item's name. A name that
// is not in the item table gets a row of its own with the negative quantity. Stock may go
// negative; the rule never refuses. Changes are relative (当前库存 = 当前库存 - n), so two
// workstations never lose each other's deductions; one call is one transaction (joining the
// caller's when it runs in one). Throws DbError.
void DeductStock(TADOConnection& db, const QString& itemName, Currency quantity, const QString& ingredientMode);
// The inverse: every subtraction of DeductStock becomes an addition.
void RestoreStock(TADOConnection& db, const QString& itemName, Currency quantity, const QString& ingredientMode);

// 单位成本 of those of `names` that have a row in 服务项目 (a missing name has no entry), in one
// statement. Throws DbError.
QHash<QString, Currency> ReadUnitCosts(TADOConnection& db, const QStringList& names);
// 当前库存 of those of `names` that have a row in 服务项目, in one statement. Throws DbError.
QHash<QString, Currency> ReadCurrentStock(TADOConnection& db, const QStringList& names);

// One sold line for the stock rule: the item and its quantity.
struct StockQuantity {
    QString item;
    Currency quantity;
};
// DeductStock and RestoreStock of many lines, with the same result as one call per line in
// their order, in one transaction and a fixed number of statements whatever the number of lines.
void DeductStock(TADOConnection& db, const QList<StockQuantity>& lines, const QString& ingredientMode);
void RestoreStock(TADOConnection& db, const QList<StockQuantity>& lines, const QString& ingredientMode);

// The program's use: the main database and the setting IngredientDeductionMode.
void DeductStock(const QString& itemName, Currency quantity);
void RestoreStock(const QString& itemName, Currency quantity);

// a × b × c rounded once to four decimals, halves to even.
Currency ProductRoundedOnce(Currency a, Currency b, Currency c);

// ---- Stock documents: receipts, returns, breakage and the undo of a deleted document --------

// Whether stock documents move an item: stock-kept (参与库存计算 "是") or an ingredient
// (项目类别 "配料"). Every movement and its undo asks this one rule.
bool BooksStock(const QString& stockKept, const QString& category);

enum class StockMovement {
    Receipt,      // in at the line's cost: moving average over the stock and the line
    Return,       // out at the line's amount: the average of what stays
    Breakage,     // out (an overage in) at the unchanged unit cost
    UndoReceipt,  // deleting a receipt: as a return of its lines
    UndoReturn,   // deleting a return: as a receipt of its lines
};

// An item's stock columns of 服务项目.
struct StockValue {
    Currency stock;     // 当前库存 (S)
    Currency value;     // 库存总额 (V)
    Currency unitCost;  // 单位成本
};

// One line of a stock document.
struct StockLine {
    QString item;       // 项目名称
    Currency unitCost;  // 单位成本 (c)
    Currency quantity;  // 数量 (Q)
    Currency amount;    // 金额 (A)
};

// The item's stock after the line. In and out of stock: stock S ± Q, unit cost (V ± A) / (S ± Q),
// or the line's unit cost c where that stock is zero or the quotient would be negative (a
// receipt into a deficit, a return above the booked value); value = unit cost × stock. Breakage
// keeps the unit cost: stock S − Q, value = unit cost × (S − Q). Each result rounded to four
// decimals, halves to even.
StockValue ValueStockLine(StockMovement movement, const StockValue& before, const StockLine& line);

// Applies one line to its item inside the caller's transaction: reads the item's row under a row
// lock, values the line, writes 当前库存 relatively and 单位成本, 库存总额 from the row as read.
// Returns false (and changes nothing) when the item is missing or does not book stock
// (BooksStock). Throws DbError; std::logic_error outside a transaction.
bool ApplyStockLine(TADOConnection& db, StockMovement movement, const StockLine& line);
