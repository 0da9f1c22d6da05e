#pragma once
// Writing open bill lines (店内消费记录): an ordered item, the return of a sent line, and the fee
// lines of an opened tag. The counter's ordering and opening windows and the handheld host
// write them through these functions only.
#include "Currency.h"

#include <QString>
#include <QStringList>

#include <optional>

class TADOConnection;

// An ordered item as it becomes a "新单" line ("即起", not a gift, not printed).
struct OrderLine {
    QString tag;      // 手牌号
    QString mainTag;  // 主牌
    QString item;     // 消费项目
    QString code;     // 项目编号
    Currency price;   // 单价
    Currency quantity;
    Currency commission;  // 提成 of the whole line
    QString technician;
    QString taste;      // 口味
    QString discount;   // 参与打折 ("是"/"否")
    QString printer;    // 打印机
    Currency unitCost;  // 库存金额 = quantity × unitCost (0 for a dish that is not an item)
};

// The category columns an ordered item takes over (参与打折, 后厨打印机 of the 美容类别 row), and
// whether its services need a technician (是否需要服务生).
struct LineCategory {
    QString discount = QStringLiteral("是");
    QString printer;
    QString needsTechnician;
};
// The category named `category` (the first row of that name); the defaults when there is none.
// Throws DbError.
LineCategory ReadLineCategory(TADOConnection& db, const QString& category);

// Inserts the line in one transaction (joining the caller's), under the tag lock of the line's
// group, and returns its id as the insert gave it. Throws WriteLocks::TagClosed (nothing
// written) when the tag is no longer occupied under the line's 主牌; DbError.
qint64 InsertOrderLine(TADOConnection& db, const OrderLine& line);

// The return of `quantity` (above 0) of the sent line `lineId`.
struct ReturnRequest {
    qint64 lineId = 0;
    Currency quantity;
    QString reason;  // the reason text, kept in 口味 and 退菜原因 of the return line
    QString tag;     // 手牌号 of the return line; empty: the returned line's
    // The technician's commission per unit; the returned line keeps it for what is left.
    Currency commissionPerUnit;
    // When set, the returned line must be an open line of this bill (主牌) ...
    QString requireMainTag;
    // ... and of this item code.
    QString requireCode;
};

// In one transaction, under the tag lock of the line's group (and of `tag`): lowers the
// returned line's 可退数量 by the quantity (a conditional, relative update: a line that has less
// left, or that does not match, is refused) and inserts
// the return line ("退菜", negative quantity, amount and 库存金额 at the item's unit cost now,
// the category's printer as it is now). Returns the new line's id, or nothing when refused
// (nothing written). Throws WriteLocks::TagClosed when the line's tag (or `tag`) is no longer
// occupied under the line's 主牌; DbError (rolled back).
std::optional<qint64> ReturnOrderLine(TADOConnection& db, const ReturnRequest& request);

// The fee lines of a newly opened tag, by its area: the bath fee "浴资" when the area charges
// one, and the room-fee line "房间费" when the area has a timing standard. Runs in the caller's
// transaction, which holds the tag's lock already. Throws DbError.
void AddOpeningFeeLines(TADOConnection& db, const QString& tag, const QString& now);

// Opens the free `tag` (its 主牌 itself, arrival `now`, the guest count, and the deposit when
// given) with the tags of `group` under it (same arrival and guests, deposits left as they
// are), then the tag's fee lines, in one transaction that first locks every one of the tags.
// Returns the first tag (in the order given) that is no longer free, nothing written; empty
// when opened. Throws DbError.
QString OpenTags(TADOConnection& db, const QString& tag, const QStringList& group, int guests,
                 std::optional<Currency> deposit, const QString& now);
