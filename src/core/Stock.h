#pragma once
// The stock rule. Selling an item takes the item and the ingredients it is made of out of stock
// (服务项目.当前库存 and 库存总额 at the item's 单位成本); taking a sold line back puts them back.
// Every sale, edit and deletion of sold lines goes through DeductStock and RestoreStock, and
// every caller asks the stock rule's mode (库存减少模式) where a line is deducted.
#include "Currency.h"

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

// The program's use: the main database and the setting IngredientDeductionMode.
void DeductStock(const QString& itemName, Currency quantity);
void RestoreStock(const QString& itemName, Currency quantity);

// a × b × c rounded once to four decimals, halves to even.
Currency ProductRoundedOnce(Currency a, Currency b, Currency c);
