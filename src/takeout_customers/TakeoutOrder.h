#pragma once
// A takeout order as the entry windows take it: the cart (销售临时表 in the workstation's
// bendi.mdb, one cart key per window), the amount due, the checks of what was typed and the
// save into the main database. The counter entry and the phone-order windows share it.
#include "Currency.h"
#include "Dataset.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// 折后金额: cart sum × 打折 / 10 − 抹零, rounded once to four decimals (halves to even). No
// rounding to whole yuan.
Currency TakeoutDue(Currency cartSum, Currency rate, Currency writeOff);

// 打折: a number from 0 to 10 ("" counts as "10"). nullopt for anything else.
std::optional<Currency> ParseTakeoutRate(const QString& text);
// 抹零: a number of 0 or more ("" counts as "0"). nullopt for anything else.
std::optional<Currency> ParseTakeoutWriteOff(const QString& text);
// 数量 of a cart line: a whole number of 1 or more.
std::optional<int> ParseCartQuantity(const QString& text);

// The messages for refused input.
inline const QString kRateError = QStringLiteral("打折必须是0到10之间的数字");
inline const QString kWriteOffError = QStringLiteral("抹零必须是大于等于0的数字");
inline const QString kQuantityError = QStringLiteral("数量必须是大于0的数字");
inline const QString kPriceError = QStringLiteral("单价必须是大于等于0的数字");
inline const QString kDeliveryTimeError = QStringLiteral("送餐时间格式不正确");
inline const QString kEmptyCart = QStringLiteral("购物车不能空！！");
inline const QString kEmptyPhone = QStringLiteral("客户电话不能空！！");
// 客户编号 of a customer not yet in 会员卡表.
inline const QString kNewCustomer = QStringLiteral("空");

// What the entry window holds besides the cart, as typed.
struct TakeoutOrderFields {
    QString customerId = kNewCustomer;       // 客户编号: 会员卡表.id, or "空"
    QString name;                            // 客户姓名
    QString district;                        // 客户区域
    QString address;                         // 送餐地址
    QString phone;                           // 电话
    QString deliveryTime;                    // 送餐时间, "yyyy-MM-dd hh:mm:ss"
    QString rate = QStringLiteral("10");     // 打折
    QString writeOff = QStringLiteral("0");  // 抹零
    bool paidInCash = false;                 // 直接收现金
    QString company;                         // 客户单位 (the phone-order window; empty here)
    bool fromCall = false;                   // a phone order: its lines get 提成 = 0
};

// What a save wrote.
struct SavedTakeoutOrder {
    QString orderNo;     // 流水号
    qint64 running = 0;  // 总流水号
    QString customerId;  // 会员卡表.id of the customer written
    Currency due;        // 应收
};

// What a save writes into 消费主表 for one takeout order (结帐日期 today).
struct TakeoutOrderRow {
    QString orderNo;        // 流水号
    qint64 running = 0;     // 总流水号
    QString type;           // 类型
    QString name;           // 会员姓名
    QString company;        // 客户单位 (empty: null)
    QVariant called;        // 时间
    Currency sum;           // 消费金额
    Currency due;           // 应收
    Currency writeOff;      // 抹零
    QString rate;           // 打折比率 as typed ("10" when empty)
    Currency received;      // 实收 and 现金收取
    QDateTime delivery;     // 送餐日期 and 送餐时间
    QString address;        // 地址
    QString phone;          // 电话
    QVariant customerId;    // 客户自动编号 (null: none)
    bool paid = false;      // 交款完毕
    bool fromCall = false;  // a phone order: the lines' 提成 is 0 (else null)
};

// Inserts the 消费主表 row and the lines (消费详细, 消费日期 today, 参与打折 "否") in one
// statement each, taking each line's stock out whatever the stock rule's mode, 库存金额 at the
// unit costs as they stood before. `lines` as TakeoutOrder::lines() gives them. Runs in the
// caller's transaction. Throws DbError.
void InsertTakeoutOrderRows(TADOConnection& db, const TakeoutOrderRow& row, const QList<QVariantMap>& lines);

class TakeoutOrder {
public:
    // `local` holds the cart table (DM->ADObendi in the program): 销售临时表, whose rows `rowId`
    // and whose cart key column `keyColumn` are given, unless another table is named.
    explicit TakeoutOrder(TADOConnection* local, const QString& table = QStringLiteral("销售临时表"),
                          const QString& rowId = QStringLiteral("ID"),
                          const QString& keyColumn = QStringLiteral("时间"));

    TADOQuery Cart;   // the lines of CartKey, editable, in the order added
    QString CartKey;  // 销售临时表.时间 (the key column) of this window's lines

    // A fresh cart key: the tick count, above every key handed out before in this run, so two
    // windows never share one.
    static QString NewCartKey();
    // Starts a new, empty cart under a new key (the rows of the old key are deleted first).
    void start();
    // Re-reads the cart's rows. Throws DbError.
    void reopen();
    // Deletes every row of the cart key (closing the window). Throws DbError.
    void discard();

    // Appends a line for the 服务项目 row `itemId` of `main`: quantity 1 at the item's price.
    // False when there is no such item. Throws DbError.
    bool addItem(TADOConnection& main, qint64 itemId);
    // Deletes the line at `row` (display order); nothing when there is none. Throws DbError.
    void deleteLine(int row);
    // Sets 数量 and 单价 of the line at `row` and 应付货款 = 单价 × 数量. The message when the
    // text is refused (nothing changed), else empty. Throws DbError.
    QString setLine(int row, const QString& quantityText, const QString& priceText);
    // Sets the taste of the line at `row`. Throws DbError.
    void setTaste(int row, const QString& taste);

    // The sum of 应付货款 over the cart.
    Currency sum() const;
    // The lines as the receipts read them: 产品名称, 口味, 数量, 单价, 应付货款.
    QList<QVariantMap> lines() const;

    // Why the order cannot be saved (empty cart, empty telephone, refused numbers or delivery
    // time), or empty.
    QString refusal(const TakeoutOrderFields& fields) const;
    // Saves the order in one transaction on `db`: the numbers, the customer (updated, or inserted
    // when new or gone), the 消费主表 row, the stock of each line and the 消费详细 rows. Check
    // refusal() first. Throws DbError having written nothing.
    SavedTakeoutOrder save(TADOConnection& db, const TakeoutOrderFields& fields) const;

private:
    QString table_;      // the cart table
    QString rowId_;      // its row id
    QString keyColumn_;  // its cart key column
};
