#pragma once
// Settling a bill: the one transaction behind the checkout and the combined checkout (an open
// bill becomes a 消费主表 row with its 消费详细 lines), and behind both settlements of a
// suspended bill (its 消费主表 row is rewritten in place). Each commits first, then prints,
// refreshes the floor and says "结帐完毕！！".
#include "BillNumbers.h"
#include "Currency.h"
#include "Dataset.h"

#include <QList>
#include <QString>
#include <QVariantHash>
#include <QVariantMap>

#include <functional>

// What a settlement does to the member card, inside its transaction.
struct CardCharge {
    enum class Kind {
        None,    // the card is not charged and earns nothing
        Points,  // earns `points` (a card that does not exist is left alone)
        Pay,     // pays `amount` from its balance and earns `points`, only while the balance
                 // covers it; otherwise the settlement is refused and rolled back
    };
    Kind kind = Kind::None;
    QString cardNo;  // 最后消费时间 is set whenever it is not empty
    Currency amount;
    Currency points;
};

// One open line as the checkout shows it: what the settle copies, deletes and takes from stock.
struct ShownLine {
    qint64 id = 0;
    QString item;       // 消费项目
    Currency quantity;  // 消费数量
};

// One tag of the group as the checkout shows it.
struct ShownTag {
    QString tag;       // 手牌号
    Currency deposit;  // 押金
};

// The open bill of a tag group as the checkout shows it, and what its settlement writes.
struct OpenBillSettle {
    QString tagNo;
    QString mainTag;
    QString arrival;         // 进店时间 as read when the window opened
    QList<ShownTag> group;   // the group's tags with their deposits, in 手牌号 order
    QList<ShownLine> lines;  // the open lines shown
    // The 消费主表 columns besides 流水号, 总流水号, 时间, 结帐日期 and 押金 (filled here).
    QVariantHash columns;
    bool deductStock = false;  // 库存减少模式 "结帐": every line leaves stock
    CardCharge card;
    // The guest bill, after the commit; false when printing failed. Unset: nothing printed.
    std::function<bool(const BillNumbers&)> print;
    // The error box: "结帐信息错误：" with the error's text, or "结帐信息错误！！" alone.
    bool errorWithText = true;
};

// Settles the bill, in one transaction taking its locks in the order of WriteLocks.h: the
// group's tags, re-read under lock, must be the group shown (the same tags with the same
// deposits, the settled tag still "占用" by the same main tag since the same arrival), and the
// lines shown must still be open in it; then it numbers the bill, writes the row (押金: the
// deposits of every tag of the group) and the lines, deducts stock in mode "结帐", deletes
// exactly the lines shown, frees the tags (deposit 0; tags with lines ordered meanwhile stay
// occupied) and charges the card. Contention with another workstation is retried once. Then it
// prints, refreshes the floor view and shows "结帐完毕！！" (and a notice when printing failed).
// A refusal or an error rolls everything back and is shown (errors are logged). True when
// settled.
bool SettleOpenBill(const OpenBillSettle& settle);

// Every line that takes stock has its quantity in stock (服务项目.当前库存; a missing item
// counts as 0).
bool StockCoversLines(TADOConnection& db, const QList<ShownLine>& lines);

// A suspended bill (a 消费主表 row whose 类型 contains "挂单") settled in place.
struct SuspendedBillSettle {
    QString billNo;        // 流水号
    QVariantHash columns;  // the columns rewritten
    CardCharge card;
    // The guest bill, after the commit; false when printing failed. Unset: nothing printed.
    std::function<bool()> print;
};

enum class SettleResult {
    Settled,
    Refused,  // stopped on purpose (a card that can no longer pay); nothing written
    Gone,     // the bill was settled elsewhere meanwhile; nothing written
    Failed,   // an error; rolled back and logged
};

// Rewrites the row only while it is still suspended (two workstations, a double click: one
// wins, the other is told "该挂单已经结帐，请重新查询！！"), charges the card, commits; then
// prints, refreshes the floor view and shows "结帐完毕！！". Errors show "结帐信息错误！！".
SettleResult SettleSuspendedBill(const SuspendedBillSettle& settle);
