#pragma once
// The money ledger's manual rows (other income and expenses in 消费主表): the entry checks, the
// statements that add, change and delete them, and the list query of the income and expense
// window. Plain functions, no window.
#include "Currency.h"
#include "Dataset.h"

#include <QDate>
#include <QString>
#include <QVariantHash>

#include <optional>

namespace Ledger {

// 录入类型 of a row booked by hand.
inline const QString Manual = QStringLiteral("手工录入");

enum class Kind { Income, Expense };

// The entry dialog's checks, in the order the user meets them. Either the message to show or
// the amount to store.
struct EntryCheck {
    QString refusal;  // empty when the entry may be written
    Currency amount;
};
EntryCheck checkEntry(Kind kind, const QString& category, const QString& amountText);

// A manual row as the dialogs write it.
struct ManualRow {
    QString category;     // 类型
    QString subcategory;  // 类型2
    Currency amount;      // 现金收取
    QDate date;           // 结帐日期
    QString remark;       // 备注
};
// Inserts a manual row (交款完毕 true; 交班完毕 keeps its default, so the next hand-over counts it).
void addManual(TADOConnection& db, const ManualRow& row);
// Changes the five columns of the manual row `id`. False when there is no such manual row.
bool changeManual(TADOConnection& db, qint64 id, const ManualRow& row);
// Deletes the manual row `id`. False when there is no such manual row.
bool deleteManual(TADOConnection& db, qint64 id);

// The list's conditions.
struct Conditions {
    enum class Sign { Any, Expense, Income };
    Sign sign = Sign::Any;
    bool byCategory = false;
    QString category;     // 类型, exactly
    QString subcategory;  // anywhere in 类型2, when not empty
    bool byDate = false;
    QDate from, to;  // both days included
    bool byRemark = false;
    QString remark;  // anywhere in 备注
};
// The seven listed columns, in the list's (and the export's) order.
QStringList listedColumns();
// The list statement (the seven columns and, last, the row's id; newest id first) and its
// parameters.
QString listSql(const SqlDialect& dialect, const Conditions& c, QVariantHash& params);

}  // namespace Ledger
