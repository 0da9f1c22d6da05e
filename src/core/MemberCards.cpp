/*
 * Checks typed amounts, and reads and writes rows of 会员卡表 with the matching cash rows in 消费主表.
 * Payments subtract from the balance in one conditional update, so its row count tells whether the
 * card covered the amount. The top-up opens its own transaction and updates, books and rereads the
 * card before committing; the other writers leave the transaction to their caller.
 */
#include "MemberCards.h"

#include "Clock.h"
#include "WriteLocks.h"

namespace MemberCards {

std::optional<Currency> parseAmount(const QString& text, bool emptyIsZero) {
    const QString t = text.trimmed();
    // Blank input, spaces included, is settled before parsing: 0 or a refusal, as the caller
    // chose.
    if (t.isEmpty()) return emptyIsZero ? std::optional<Currency>(Currency()) : std::nullopt;
    const auto v = Currency::parse(t);
    if (!v || *v < Currency()) return std::nullopt;
    return v;
}

// Parses the refused text again to tell the causes apart: "-5" is a number below zero, while blank
// text gets the message asking for a number.
QString amountError(const QString& text) {
    const auto v = Currency::parse(text.trimmed());
    return v && *v < Currency() ? QStringLiteral("金额不能为负数") : QStringLiteral("金额请输入数字");
}

// "1985-03-05" gives "03-05"; text of five characters or fewer gives an empty string.
QString birthdayMonthDay(const QString& birthDate) { return birthDate.mid(5, 5); }

QString birthdayInYear(int year, const QString& monthDay) { return QString::number(year) + u'-' + monthDay; }

bool cardNumberTaken(TADOConnection& db, const QString& cardNo, qint64 exceptId) {
    if (cardNo.isEmpty()) return false;
    // Leaving out the customer's own row lets an edited card keep its number.
    return db.Scalar(QStringLiteral("select count(*) from 会员卡表 where 卡号 = :卡号 and id <> :id"),
                     {{QStringLiteral("卡号"), cardNo}, {QStringLiteral("id"), exceptId}})
               .toLongLong() > 0;
}

namespace {
// `where` goes into the SQL text as it stands, so callers pass a fixed condition and put the
// values in `params`. Only the first row found is read.
std::optional<Card> readCard(TADOConnection& db, const QString& where, const QVariantHash& params) {
    TADOQuery q(&db);
    q.setSQL(QStringLiteral(
                 "select id, 卡号, 姓名, 性别, 联系电话, 出生日期, 会员卡类型, 折扣率, 储值金额 from 会员卡表 where ") +
             where);
    for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()) = it.value();
    q.Open();
    if (q.IsEmpty()) return std::nullopt;
    Card c;
    c.id = q.FieldByName(QStringLiteral("id")).AsLargeInt();
    c.cardNo = q.FieldByName(QStringLiteral("卡号")).AsString();
    c.name = q.FieldByName(QStringLiteral("姓名")).AsString();
    c.sex = q.FieldByName(QStringLiteral("性别")).AsString();
    c.phone = q.FieldByName(QStringLiteral("联系电话")).AsString();
    c.birthDate = q.FieldByName(QStringLiteral("出生日期")).AsString();
    c.cardType = q.FieldByName(QStringLiteral("会员卡类型")).AsString();
    c.discountRate = q.FieldByName(QStringLiteral("折扣率")).AsString();
    c.balance = q.FieldByName(QStringLiteral("储值金额")).AsCurrency();
    return c;
}
}  // namespace

std::optional<Card> findCard(TADOConnection& db, const QString& cardNo) {
    if (cardNo.isEmpty()) return std::nullopt;
    return readCard(db, QStringLiteral("卡号 = :卡号"), {{QStringLiteral("卡号"), cardNo}});
}

bool payFromBalance(TADOConnection& db, const QString& cardNo, Currency amount) {
    return payWithPoints(db, cardNo, amount, amount);
}

bool payWithPoints(TADOConnection& db, const QString& cardNo, Currency amount, Currency points) {
    if (cardNo.isEmpty()) return false;
    // With a balance of 50, a payment of 30 leaves 20; a second one of 30 then matches no row and
    // returns false. A NULL balance fails the comparison too.
    return db.Execute(
               QStringLiteral("update 会员卡表 set 储值金额 = 储值金额 - :额, 当前积分 = coalesce(当前积分, 0) + :积分 "
                              "where 卡号 = :卡号 and 储值金额 >= :额"),
               {{QStringLiteral("额"), QVariant::fromValue(amount)},
                {QStringLiteral("积分"), QVariant::fromValue(points)},
                {QStringLiteral("卡号"), cardNo}}) == 1;
}

void bookCardMoney(TADOConnection& db, const QString& kind, Currency cash) {
    db.Execute(
        QStringLiteral("insert into 消费主表 (类型, 现金收取, 结帐日期, 交款完毕) values (:类型, :现金, :日期, :完毕)"),
        {{QStringLiteral("类型"), kind},
         {QStringLiteral("现金"), QVariant::fromValue(cash)},
         {QStringLiteral("日期"), Clock::todayText()},
         {QStringLiteral("完毕"), true}});
}

Card topUp(TADOConnection& db, qint64 id, Currency paid, Currency credited) {
    return WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
        // Paying 100 for a credit of 120 adds 120 to 储值金额 and 100 to 支付金额. Without coalesce a NULL
        // column would stay NULL after the addition.
        const int n = db.Execute(QStringLiteral("update 会员卡表 set 储值金额 = coalesce(储值金额, 0) + :入卡, "
                                                "支付金额 = coalesce(支付金额, 0) + :支付 where id = :id"),
                                 {{QStringLiteral("入卡"), QVariant::fromValue(credited)},
                                  {QStringLiteral("支付"), QVariant::fromValue(paid)},
                                  {QStringLiteral("id"), id}});
        // Throwing here leaves before the ledger row and the commit.
        if (n != 1) throw DbError(QStringLiteral("没有该卡信息！！"));
        bookCardMoney(db, TopUpKind, paid);
        // Read inside the transaction, so the card returned already includes this update.
        auto card = readCard(db, QStringLiteral("id = :id"), {{QStringLiteral("id"), id}});
        tx.Commit();
        return *card;
    });
}

QString insertCustomer(TADOConnection& db, const NewCustomer& c) {
    TADOQuery row(&db);
    // The condition matches no row: the query only supplies the columns for the appended one.
    row.setSQL(QStringLiteral("select * from 会员卡表 where 1 = 0"));
    row.setEditTable(QStringLiteral("会员卡表"));
    row.Open();
    row.Append();
    row.FieldByName(QStringLiteral("姓名")) = c.name;
    row.FieldByName(QStringLiteral("联系电话")) = c.phone;
    row.FieldByName(QStringLiteral("联系地址")) = c.address;
    row.FieldByName(QStringLiteral("客户地区")) = c.district;
    row.FieldByName(QStringLiteral("职位")) = c.position;
    row.Post();
    return row.FieldByName(QStringLiteral("id")).AsString();
}

}  // namespace MemberCards
