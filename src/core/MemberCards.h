#pragma once
// The money rules of member cards, shared by the customer dialog, the top-up and the query:
// amounts typed by the operator, card look-up, the unique card number, the ledger row of a
// card's cash, and the top-up itself (one transaction, relative update of the balances).
#include "Currency.h"
#include "Dataset.h"

#include <QString>

#include <optional>

namespace MemberCards {

inline const QString IssueKind = QStringLiteral("会员卡办理");  // 消费主表.类型 of a card issue
inline const QString TopUpKind = QStringLiteral("会员卡充值");  // 消费主表.类型 of a top-up

// An amount typed by the operator: a number of zero or more ("" counts as 0 when
// `emptyIsZero`). nullopt for anything else.
std::optional<Currency> parseAmount(const QString& text, bool emptyIsZero);
// The message for an amount that parseAmount refused.
QString amountError(const QString& text);

// The month and day of a birth date written "yyyy-mm-dd" (its five characters from the sixth
// on), and that day in `year` ("2010-03-05").
QString birthdayMonthDay(const QString& birthDate);
QString birthdayInYear(int year, const QString& monthDay);

// True when another customer (not `exceptId`) already holds the card number. An empty number
// is never taken.
bool cardNumberTaken(TADOConnection& db, const QString& cardNo, qint64 exceptId = 0);

// A card as the top-up and query windows show it.
struct Card {
    qint64 id = 0;
    QString cardNo, name, sex, phone, birthDate, cardType;
    QString discountRate;  // 折扣率, tenths as stored
    Currency balance;      // 储值金额
};
// The card with this number, or nullopt.
std::optional<Card> findCard(TADOConnection& db, const QString& cardNo);

// The ledger row of a card's cash in 消费主表 (no bill numbers: ledger rows carry none).
// Runs inside the caller's transaction.
void bookCardMoney(TADOConnection& db, const QString& kind, Currency cash);

// A payment from the card's stored value, inside the caller's transaction: takes `amount` from
// 储值金额 and adds it to 当前积分 in one relative update that applies only while the balance
// covers it, so two workstations never spend the same balance twice. False (nothing changed)
// when no card has the number or its balance is below `amount`. Throws DbError.
bool payFromBalance(TADOConnection& db, const QString& cardNo, Currency amount);
// The same payment with `points` added to 当前积分 in place of the amount (the combined
// settlements give points on the whole bill, whatever part the card paid). Throws DbError.
bool payWithPoints(TADOConnection& db, const QString& cardNo, Currency amount, Currency points);

// Puts `credited` on card `id` and adds `paid` to what it was paid in, and books `paid` as a
// top-up, all in one transaction. Returns the card as credited. Throws DbError (nothing
// written) when the card is gone or the database fails.
Card topUp(TADOConnection& db, qint64 id, Currency paid, Currency credited);

// A customer row (会员卡表) made from what a takeout order or a phone booking knows of the
// caller; the id comes from the insert. Runs in the caller's transaction. Throws DbError.
struct NewCustomer {
    QString name;      // 姓名
    QString phone;     // 联系电话
    QString address;   // 联系地址
    QString district;  // 客户地区
    QString position;  // 职位
};
QString insertCustomer(TADOConnection& db, const NewCustomer& c);

}  // namespace MemberCards
