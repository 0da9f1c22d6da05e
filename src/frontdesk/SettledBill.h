#pragma once
// Editing a settled bill: the amounts of the editor window as plain values (D and N, the totals
// after a line command or a new write-off, the overall discount, the 挂单/免单 toggles, the
// tender check), the copy of the bill's lines into the working copy and back, and the save,
// which writes the bill, its lines, the stock and the member card in one transaction. The
// window only maps its fields to it.
#include "Currency.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class TADOConnection;
class TADOQuery;

class SettledBillEdit {
public:
    // ---- The amounts as the window shows them --------------------------------------------------
    // Loaded from the bill as stored; recomputed only by a line command, a new write-off, the
    // overall discount and the toggles.
    Currency discountable;     // D: 金额 of the working lines with 参与打折 "是"
    Currency nonDiscountable;  // N: 金额 of the lines with "否"
    Currency total;            // 消费金额
    Currency discount;         // 会员优惠
    Currency writeOff;         // 抹零
    Currency due;              // 应收金额
    Currency received;         // 实收金额
    Currency deposit;          // 押金
    QString roundingMode;      // 计算精度

    // ---- Tenders --------------------------------------------------------------------------------
    Currency cash;     // 现金支付
    Currency voucher;  // 代金卷
    Currency card;     // 储值支付
    Currency credit;   // 信用卡
    Currency change;   // 找零
    Currency cheque;   // 支票支付: no box of its own; kept as stored and written back

    bool suspended = false;  // 挂单
    bool free = false;       // 免单
    bool held() const { return suspended || free; }

    // D and N from the working lines' 金额 and 参与打折.
    void setLines(const QList<QVariantMap>& lines);
    // After a line command or a change of the write-off: 消费金额 = D + N, 应收 = 消费金额 −
    // 会员优惠 − 抹零 (not rounded), 实收 = 应收 − 押金 (0 while held).
    void recompute();
    // 整体打折 with `rate` tenths: 会员优惠 = (10 − rate) × D / 10, 应收 rounded by 计算精度,
    // 实收 = 应收 − 押金 (0 while held), 现金支付 = 实收 (0 when negative), 找零 0.
    void applyOverallDiscount(Currency rate);
    // Ticks 挂单 (true) or 免单 (false): nothing is taken now (实收 and every tender 0) and the
    // write-off goes; clearing a write-off that was not 0 recomputes the totals.
    void hold(bool suspend);
    // Unticks both: 实收 = 应收 − 押金.
    void release();

    // The tenders pay exactly 实收: 现金 + 代金卷 + 储值 + 信用卡 + 支票 − 找零 = 应收 − 押金.
    // Always true while held.
    bool tendersMatch() const;

    // 消费主表.类型 of the saved bill: dine-in when the bill has a tag or its type contains
    // "堂食", takeout otherwise; then 结账, 挂单 or 免单.
    static QString kind(const QString& storedKind, const QString& tag, bool suspended, bool free);

    // ---- The bill -------------------------------------------------------------------------------
    // The 消费主表 row as the window fills its fields.
    struct Bill {
        qint64 id = 0;
        QString billNo;                                          // 流水号
        qint64 running = 0;                                      // 总流水号
        QString kind;                                            // 类型
        QString tag;                                             // 手牌号
        QString arrival;                                         // 进店时间
        QString cardNo;                                          // 会员卡号
        QString memberName, memberGrade, discountRate, company;  // 会员姓名, 会员级别, 打折比率, 客户单位
        Currency total, discount, writeOff, due, received, deposit, invoice;
        Currency cash, voucher, card, credit, change, cheque;  // 收现金 … 找零, 支票支付
    };
    // Reads the bill with this 流水号. A refusal (no such bill, a ledger row, an unpaid takeout
    // order) comes back as its message. Throws DbError.
    static std::optional<Bill> readBill(TADOConnection& db, const QString& billNo, QString* refusal);
    // Loads the amounts and tenders of the bill as stored (D and N come from the lines).
    void load(const Bill& bill);

    // The columns a bill line keeps in 消费详细 and in the working copy.
    static const QStringList& lineColumns();
    // Replaces the working copy of the bill (`work`, the local database) by its stored lines
    // (`db`). Throws DbError.
    static void copyLinesToWork(TADOConnection& db, TADOConnection& work, const QString& billNo);
    // The working lines of the bill, first to last, with every column of the working copy.
    static QList<QVariantMap> workLines(TADOConnection& work, const QString& billNo);
    // The current row of a line query in the form the save and the line commands take (money
    // as Currency, dates as text, null kept).
    static QVariantMap row(TADOQuery& q);

    // ---- Line commands ----------------------------------------------------------------------------
    // A quantity typed by the operator: a number above 0, else nullopt.
    static std::optional<Currency> parseQuantity(const QString& text);
    // A line is a gift: 赠单 "是", or 金额 0 while 单价 is not.
    static bool isGift(const QVariantMap& line);
    // A return line (退菜 "退菜") keeps its quantity.
    static bool isReturn(const QVariantMap& line);
    // A line re-counted to `quantity`: 金额 = 单价 × quantity (0 for a gift), 提成 scaled by
    // the new quantity over the old one (kept when the old quantity is 0), and, when
    // `scaleStockCost`, 库存金额 the same way.
    struct Recount {
        Currency amount, commission, stockCost;
    };
    static Recount recount(const QVariantMap& line, Currency quantity, bool scaleStockCost);
    // Writes the recount of the working line (by its id) to the working copy. Throws DbError.
    static void writeRecount(TADOConnection& work, const QVariantMap& line, Currency quantity, bool scaleStockCost);

    // ---- Save -------------------------------------------------------------------------------------
    // What the save writes besides the amounts: the card number (kept from the bill), the
    // discount rate, the bill's type as shown and its tag.
    struct Target {
        qint64 billId = 0;
        QString billNo;
        QString storedKind;
        QString tag;
        QString cardNo;
        QString discountRate;  // 打折比率
    };
    // Why the save must stop before writing anything; empty when it may go on. A negative
    // tender (现金支付, 代金卷, 储值支付, 信用卡 or 找零) is refused with the checkout's message.
    QString refusal(const Target& target) const;
    // The save, in one transaction on `db`: refunds the card charge stored on the bill, puts
    // back the stock of its stored lines, replaces them by `lines` (each deducted from stock),
    // updates the bill and charges the card with 储值支付. Any failure rolls everything back and
    // throws DbError with the message to show; the bill deleted meanwhile and a card that cannot
    // pay are refused that way too.
    void save(TADOConnection& db, const Target& target, const QList<QVariantMap>& lines,
              const QString& ingredientMode) const;
};
