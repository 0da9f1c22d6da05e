#pragma once
// The rules behind the item and category pages: codes, the save checks of an item, sold-out
// counts, category renames and the spreadsheet import. Plain functions over a connection.
#include "Currency.h"
#include "Dataset.h"
#include "XlsxReader.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ItemRules {

// The reserved item (code "9999") and the reserved category.
QString roomFee();      // "房间费"
QString roomFeeCode();  // "9999"
QString ingredients();  // "配料"

// The first free item code: for n = 1, 2, … the first "%.4d" of n that no item has.
QString FirstFreeCode(TADOConnection& db);

// Gives every item whose code is null or empty a code: one counter from 1 for the whole run;
// for each item, in order of id, the counter moves past the codes already taken and the item
// takes that code. One transaction. Returns the number of items numbered.
int NumberUncodedItems(TADOConnection& db);

// What an item save checks.
struct ItemDraft {
    qint64 id = 0;  // 0 for a new item
    QString name;   // 项目名称
    QString code;   // 项目编号
    QString price;  // 项目价格 as typed
    QString cost;   // 单位成本 as typed (empty: 0)
};
// The message that refuses the save, or empty. Checks in order: the reserved name, an empty
// name, an empty or malformed price, a malformed cost, a name that another item has, a
// non-empty code that another item has.
QString SaveRefusal(TADOConnection& db, const ItemDraft& item);

// Sets the sold-out count of every item outside stock counting (参与库存计算 "否" or empty),
// except the reserved item. Returns the rows changed.
int UnifySoldOut(TADOConnection& db, Currency count);

// A money value typed by the user; nullopt (and the message shown) when it does not parse.
std::optional<Currency> typedMoney(const QString& text, const QString& what);

// Category checks before a save: an empty name, a name that another category (other id) has,
// an empty 是否需要服务生. The message or empty.
QString CategoryRefusal(TADOConnection& db, qint64 id, const QString& name, const QString& waiter);

// The columns of the item sheet, in order (the import reads the first eleven).
QStringList SheetColumns();

// The rows of an import sheet, checked. Row 2 on, up to the first row whose first cell is blank.
struct ImportRow {
    QString name, code, category, description, counted, pinyin;
    Currency price, commission, cost, stock, stockValue;
};
// Reads and checks every row before anything is written; on a fault returns the message that
// names the row and the column, and fills nothing.
QString ParseImport(TADOConnection& db, const Xlsx::ReadSheet& sheet, QVector<ImportRow>& rows);
// Inserts the checked rows in one transaction (all or none). Throws DbError.
void InsertImported(TADOConnection& db, const QVector<ImportRow>& rows);

}  // namespace ItemRules
