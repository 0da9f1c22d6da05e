/*
 * Edits a bill already stored in 消费主表 by working on copies until the save. readBill and load bring
 * in the stored amounts, copyLinesToWork puts the lines into 临时点单 of a second database, and the
 * line commands change them there. setLines then turns those lines into D and N, from which
 * recompute and applyOverallDiscount derive the totals, so it has to run before either of them.
 * save does not check the tenders itself: refusal must be asked first. Lines travel between the
 * databases as maps keyed by column name.
 */
#include "SettledBill.h"

#include "Dataset.h"
#include "MemberCards.h"
#include "Settlement.h"
#include "Stock.h"
#include "WriteLocks.h"

#include <QSet>

namespace {

// These texts are compared with stored column values and, for 堂食, also written into 类型, so
// changing one stops existing rows from matching.
const QString kYes = QStringLiteral("是");
const QString kReturn = QStringLiteral("退菜");
const QString kDineIn = QStringLiteral("堂食");

// Keeps the value a Currency inside the QVariant, so it is bound without a detour through floating
// point or text; moneyOf reads it back.
QVariant money(Currency c) { return QVariant::fromValue(c); }

// The columns of a line by how they travel between the two databases.
const QSet<QString>& moneyColumns() {
    // A column missing here, and not an integer column in portable, travels as text, so a new
    // money column has to be added to the set as well.
    static const QSet<QString> set{QStringLiteral("单价"), QStringLiteral("消费数量"), QStringLiteral("金额"),
                                   QStringLiteral("提成"), QStringLiteral("库存金额")};
    return set;
}

// A value read from either engine in the form both bind the same way: money as Currency,
// the running number as an integer, dates and text as text; null stays null.
QVariant portable(TField f) {
    // Tested before the typed getters, which return plain values and would turn a null into
    // something like 0 or an empty text.
    if (f.IsNull()) return QVariant();
    const QString name = f.FieldName();
    if (moneyColumns().contains(name)) return money(f.AsCurrency());
    if (name == QStringLiteral("总流水号") || name == QStringLiteral("id")) return f.AsLargeInt();
    return f.AsString();
}

// Keyed by field name, so lookups do not depend on the column order of the query; with two fields
// of the same name the later one wins.
QVariantMap rowOf(TADOQuery& q) {
    QVariantMap row;
    for (int i = 0; i < q.FieldCount(); ++i) row.insert(q.Fields(i).FieldName(), portable(q.Fields(i)));
    return row;
}

Currency moneyOf(const QVariantMap& line, const char* column) {
    return Currency::fromVariant(line.value(QString::fromUtf8(column)));
}

// Inserts one line into `table` with the line columns taken from `line`; `running`, when
// given, replaces the line's own 总流水号.
void insertLine(TADOConnection& db, const QString& table, const QVariantMap& line, const QVariant* running) {
    // Parameters are named by position, c0, c1 and so on, in step with the column list. A column
    // the map lacks is bound as an invalid QVariant, that is, null. id is not in the list, so a
    // row copied from one table to the other does not carry its old id along.
    const QStringList& columns = SettledBillEdit::lineColumns();
    QStringList params;
    QVariantHash values;
    for (int i = 0; i < columns.size(); ++i) {
        const QString p = QStringLiteral("c") + QString::number(i);
        params << u':' + p;
        const bool isRunning = columns[i] == QStringLiteral("总流水号");
        values.insert(p, isRunning && running ? *running : line.value(columns[i]));
    }
    db.Execute(QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                   QStringLiteral(") values (") + params.join(QStringLiteral(", ")) + u')',
               values);
}

}  // namespace

// ---- Amounts ------------------------------------------------------------------------------------

void SettledBillEdit::setLines(const QList<QVariantMap>& lines) {
    Settlement sums;
    for (const QVariantMap& line : lines)
        sums.addLine(moneyOf(line, "金额"), line.value(QStringLiteral("参与打折")).toString());
    discountable = sums.discountable;
    nonDiscountable = sums.nonDiscountable;
}

// Takes the discount as it stands and leaves the tenders alone, so tendersMatch can turn false
// afterwards. Example: D 80, N 20, discount 8, write-off 2 and deposit 50 give total 100, due 90
// and received 40.
void SettledBillEdit::recompute() {
    total = discountable + nonDiscountable;
    due = total - discount - writeOff;
    received = held() ? Currency() : due - deposit;
}

// Only D is discounted: with rate 8 and D 80, N 20, the discount is 2 × 80 / 10 = 16. Voucher,
// card, credit and cheque keep their values. When the deposit exceeds the amount due, received is
// negative and cash becomes 0; with due 30 and deposit 50 the tenders then match once change is
// 20.
void SettledBillEdit::applyOverallDiscount(Currency rate) {
    Settlement s;
    s.discountable = discountable;
    s.nonDiscountable = nonDiscountable;
    s.rate = rate;
    s.writeOff = writeOff;
    s.roundingMode = roundingMode;
    total = s.total();
    discount = s.discount();
    due = s.due();
    received = held() ? Currency() : due - deposit;
    cash = std::max(received, Currency());
    change = Currency();
}

// The two flags exclude each other, and setting one clears the other. With a write-off of 0 the
// total and due stay as loaded; otherwise recompute replaces them, and due loses any rounding
// applyOverallDiscount gave it.
void SettledBillEdit::hold(bool suspend) {
    suspended = suspend;
    free = !suspend;
    if (writeOff != Currency()) {  // clearing a write-off recomputes the totals
        writeOff = Currency();
        recompute();
    }
    // Zeroed whether or not recompute ran, since without a write-off received still holds its
    // former amount.
    received = Currency();
    cash = voucher = card = credit = change = cheque = Currency();
}

// The tenders that hold set to 0 stay 0 and the write-off does not come back, so unless due equals
// the deposit tendersMatch is false until a payment is entered.
void SettledBillEdit::release() {
    suspended = free = false;
    received = due - deposit;
}

// Compares with due − deposit rather than with the received field. Example: due 90, deposit 50,
// cash 50, change 10: 50 − 10 = 40 matches.
bool SettledBillEdit::tendersMatch() const {
    return held() || cash + voucher + card + credit + cheque - change == due - deposit;
}

// Suspended wins if both flags are set. The old ending is dropped and only the dine-in part
// survives: 外卖结账 without a tag, saved as free, becomes 外卖免单.
QString SettledBillEdit::kind(const QString& storedKind, const QString& tag, bool suspended, bool free) {
    const bool dineIn = !tag.trimmed().isEmpty() || storedKind.contains(kDineIn);
    const QString ending =
        suspended ? QStringLiteral("挂单") : (free ? QStringLiteral("免单") : QStringLiteral("结账"));
    return (dineIn ? kDineIn : QStringLiteral("外卖")) + ending;
}

// ---- The bill -----------------------------------------------------------------------------------

std::optional<SettledBillEdit::Bill> SettledBillEdit::readBill(TADOConnection& db, const QString& billNo,
                                                               QString* refusal) {
    // The caller may pass a null `refusal` when it does not need the message.
    auto refuse = [refusal](const QString& text) {
        if (refusal) *refusal = text;
        return std::nullopt;
    };
    // A blank number is refused before the query, as it does not identify a settled bill.
    if (billNo.trimmed().isEmpty()) return refuse(QStringLiteral("该记录不是结帐帐单，不能修改"));
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select * from 消费主表 where 流水号 = :流水号"));
    q.ParamByName(QStringLiteral("流水号")) = billNo;
    q.Open();
    if (q.IsEmpty()) return refuse(QStringLiteral("该帐单不存在或已被删除"));
    auto text = [&](const char* c) { return q.FieldByName(QString::fromUtf8(c)).AsString(); };
    auto cur = [&](const char* c) { return q.FieldByName(QString::fromUtf8(c)).AsCurrency(); };
    Bill b;
    b.kind = text("类型");
    // Checked before the amounts are read, so an uncollected takeout order never reaches the
    // editor as a Bill.
    if (b.kind == QStringLiteral("外卖未收")) return refuse(QStringLiteral("外卖未收订单请在外卖订单查询中收款或修改"));
    b.id = q.FieldByName(QStringLiteral("id")).AsLargeInt();
    b.billNo = billNo;
    b.running = q.FieldByName(QStringLiteral("总流水号")).AsLargeInt();
    b.tag = text("手牌号");
    b.arrival = text("进店时间");
    b.cardNo = text("会员卡号");
    b.memberName = text("会员姓名");
    b.memberGrade = text("会员级别");
    b.discountRate = text("打折比率");
    b.company = text("客户单位");
    b.total = cur("消费金额");
    b.discount = cur("优惠");
    b.writeOff = cur("抹零");
    b.due = cur("应收");
    b.received = cur("实收");
    b.deposit = cur("押金");
    b.invoice = cur("发票金额");
    b.cash = cur("收现金");
    b.voucher = cur("代金卷收取");
    b.card = cur("会员卡收取");
    b.credit = cur("信用卡收取");
    b.change = cur("找零");
    b.cheque = cur("支票支付");
    return b;
}

// D, N and the rounding mode are not set here; recomputing before setLines would build the total
// from old or zero values. The toggles start cleared whatever the stored type says, so a save
// without hold writes a 结账 type.
void SettledBillEdit::load(const Bill& b) {
    total = b.total;
    discount = b.discount;
    writeOff = b.writeOff;
    due = b.due;
    received = b.received;
    deposit = b.deposit;
    cash = b.cash;
    voucher = b.voucher;
    card = b.card;
    credit = b.credit;
    change = b.change;
    cheque = b.cheque;
    suspended = free = false;
}

// Shared by the select from 消费详细 and the inserts into both tables, so a column added here must
// exist in 消费详细 and in 临时点单.
const QStringList& SettledBillEdit::lineColumns() {
    static const QStringList columns{QStringLiteral("流水号"),   QStringLiteral("消费项目"), QStringLiteral("单价"),
                                     QStringLiteral("消费数量"), QStringLiteral("金额"),     QStringLiteral("技师"),
                                     QStringLiteral("提成"),     QStringLiteral("总流水号"), QStringLiteral("消费日期"),
                                     QStringLiteral("参与打折"), QStringLiteral("退菜原因"), QStringLiteral("退菜"),
                                     QStringLiteral("手牌号"),   QStringLiteral("库存金额"), QStringLiteral("口味")};
    return columns;
}

// The stored lines are read before the working transaction starts. Delete and inserts are
// committed together, so opening the same bill again replaces its working lines instead of
// doubling them.
void SettledBillEdit::copyLinesToWork(TADOConnection& db, TADOConnection& work, const QString& billNo) {
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select ") + lineColumns().join(QStringLiteral(", ")) +
             QStringLiteral(" from 消费详细 where 流水号 = :流水号 order by id"));
    q.ParamByName(QStringLiteral("流水号")) = billNo;
    q.Open();
    WriteLocks::Transact(work, [&](WriteLocks::Transaction& tx) {
        work.Execute(QStringLiteral("delete from 临时点单 where 流水号 = :流水号"),
                     {{QStringLiteral("流水号"), billNo}});
        // Passes no running number, so each line keeps its own 总流水号 while it is being edited.
        for (q.First(); !q.Eof(); q.Next()) insertLine(work, QStringLiteral("临时点单"), rowOf(q), nullptr);
        tx.Commit();
    });
}

QVariantMap SettledBillEdit::row(TADOQuery& q) { return rowOf(q); }

QList<QVariantMap> SettledBillEdit::workLines(TADOConnection& work, const QString& billNo) {
    TADOQuery q(&work);
    // Selects every column rather than lineColumns, because writeRecount needs the id of the
    // working row.
    q.setSQL(QStringLiteral("select * from 临时点单 where 流水号 = :流水号 order by id"));
    q.ParamByName(QStringLiteral("流水号")) = billNo;
    q.Open();
    QList<QVariantMap> lines;
    for (q.First(); !q.Eof(); q.Next()) lines << rowOf(q);
    return lines;
}

// ---- Line commands ------------------------------------------------------------------------------

std::optional<Currency> SettledBillEdit::parseQuantity(const QString& text) {
    const auto q = Currency::parse(text);
    // Zero and negative numbers are turned down like unreadable text: "2" passes, "0" and "-1" do
    // not.
    if (!q || *q <= Currency()) return std::nullopt;
    return q;
}

// 赠单 is not among lineColumns, so a line copied from a stored bill does not bring the flag along
// and is recognised by its amounts: price 30 with amount 0 is a gift, price 0 with amount 0 is
// not.
bool SettledBillEdit::isGift(const QVariantMap& line) {
    return line.value(QStringLiteral("赠单")).toString() == kYes ||
           (moneyOf(line, "金额") == Currency() && moneyOf(line, "单价") != Currency());
}

bool SettledBillEdit::isReturn(const QVariantMap& line) {
    return line.value(QStringLiteral("退菜")).toString() == kReturn;
}

// Computes without writing; whether the line is a gift is judged by its values before the change,
// so a gift stays at 0 for any new quantity.
SettledBillEdit::Recount SettledBillEdit::recount(const QVariantMap& line, Currency quantity, bool scaleStockCost) {
    const Currency old = moneyOf(line, "消费数量");
    auto scaled = [&](const char* column) {
        const Currency v = moneyOf(line, column);
        // The zero test prevents a division by zero. Multiplying first avoids rounding a quotient
        // midway: commission 10 for quantity 2, re-counted to 3, gives 10 × 3 / 2 = 15.
        return old == Currency() ? v : v * quantity / old;
    };
    Recount r;
    r.amount = isGift(line) ? Currency() : moneyOf(line, "单价") * quantity;
    r.commission = scaled("提成");
    r.stockCost = scaleStockCost ? scaled("库存金额") : moneyOf(line, "库存金额");
    return r;
}

// Changes the database row but not `line`, so the working lines have to be read again before
// setLines can give the new D and N.
void SettledBillEdit::writeRecount(TADOConnection& work, const QVariantMap& line, Currency quantity,
                                   bool scaleStockCost) {
    const Recount r = recount(line, quantity, scaleStockCost);
    work.Execute(
        QStringLiteral("update 临时点单 set 消费数量 = :数量, 金额 = :金额, 提成 = :提成, 库存金额 = :库存金额 "
                       "where id = :id"),
        {{QStringLiteral("数量"), money(quantity)},
         {QStringLiteral("金额"), money(r.amount)},
         {QStringLiteral("提成"), money(r.commission)},
         {QStringLiteral("库存金额"), money(r.stockCost)},
         {QStringLiteral("id"), line.value(QStringLiteral("id"))}});
}

// ---- Save ---------------------------------------------------------------------------------------

QString SettledBillEdit::refusal(const Target& target) const {
    // A negative tender would pay money out (a card credited, cash recorded that nobody took):
    // refused as the checkout refuses it.
    for (const Currency tender : {cash, voucher, card, credit, change})
        if (tender < Currency()) return MemberCards::amountError(tender.toString());
    // The sum cannot replace the sign test above: cash −10 with voucher 50 would also pay 40. A
    // held bill passes here.
    if (!tendersMatch()) return QStringLiteral("支付金额不正确");
    if (card != Currency() && target.cardNo.trimmed().isEmpty())
        return QStringLiteral("非会员帐单不能使用储值支付！！");
    return QString();
}

// Writes the amounts as they stand in this object, without recomputing them from `lines`; the
// caller brings them up to date and consults refusal beforehand. The deposit is not written and
// stays as stored.
void SettledBillEdit::save(TADOConnection& db, const Target& t, const QList<QVariantMap>& lines,
                           const QString& ingredientMode) const {
    const QVariantHash byBill{{QStringLiteral("流水号"), t.billNo}};
    WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
        // Claims the bill's row first: a workstation deleting or saving it meanwhile waits for
        // this save, and a bill already deleted is not touched at all.
        if (WriteLocks::LockBills(db, QStringLiteral("id = :id and 流水号 = :流水号"),
                                  {{QStringLiteral("id"), t.billId}, {QStringLiteral("流水号"), t.billNo}})
                .size() != 1)
            throw DbError(QStringLiteral("该帐单已被删除，不能保存！！"));
        // Card and charge are read again under the lock instead of being taken from the Bill
        // loaded earlier: another workstation may have saved a different charge since, and the
        // refund must equal what is stored now.
        TADOQuery stored(&db);
        stored.setSQL(QStringLiteral("select 总流水号, 会员卡号, 会员卡收取 from 消费主表 where id = :id"));
        stored.ParamByName(QStringLiteral("id")) = t.billId;
        stored.Open();
        // Goes onto the inserted lines in place of their own, so the lines agree with the bill
        // row; a null number stays null.
        const QVariant running = portable(stored.FieldByName(QStringLiteral("总流水号")));
        const QString oldCard = stored.FieldByName(QStringLiteral("会员卡号")).AsString().trimmed();
        const Currency oldCharge = stored.FieldByName(QStringLiteral("会员卡收取")).AsCurrency();

        // 1. The charge stored on the bill goes back to its card.
        if (!oldCard.isEmpty() && oldCharge != Currency())
            db.Execute(QStringLiteral("update 会员卡表 set 储值金额 = coalesce(储值金额, 0) + :额, "
                                      "当前积分 = coalesce(当前积分, 0) - :额 where 卡号 = :卡号"),
                       {{QStringLiteral("额"), money(oldCharge)}, {QStringLiteral("卡号"), oldCard}});
        // 2. The new card payment, only while the balance left covers it (cards before stock, as
        // every writer takes them).
        const QString cardNo = t.cardNo.trimmed();
        // Must follow the refund, because the same card may pay again: with balance 20, old charge
        // 100 and new charge 110, the refund makes 120, which covers the payment and leaves 10. A
        // zero charge or a blank card number skips this step.
        if (!cardNo.isEmpty() && card != Currency() && !MemberCards::payFromBalance(db, cardNo, card))
            throw DbError(QStringLiteral("会员卡余额不足或该卡已不存在，不能保存！！"));

        // 3. The stored lines go back into stock, and are replaced by the working lines.
        TADOQuery old(&db);
        // Has to be read before the delete below, as these rows are the record of what goes back
        // into stock.
        old.setSQL(QStringLiteral("select 消费项目, 消费数量 from 消费详细 where 流水号 = :流水号 order by id"));
        old.ParamByName(QStringLiteral("流水号")) = t.billNo;
        old.Open();
        // Uses the same ingredient mode as the deduction further down. An item going from 3 to 5
        // is put back by 3 and then taken by 5, a net 2.
        for (old.First(); !old.Eof(); old.Next())
            RestoreStock(db, old.FieldByName(QStringLiteral("消费项目")).AsString(),
                         old.FieldByName(QStringLiteral("消费数量")).AsCurrency(), ingredientMode);
        db.Execute(QStringLiteral("delete from 消费详细 where 流水号 = :流水号"), byBill);
        // 流水号 is taken from each line and not from the target, so the lines must belong to this
        // bill, as those workLines returns for its number do.
        for (const QVariantMap& line : lines) {
            insertLine(db, QStringLiteral("消费详细"), line, &running);
            DeductStock(db, line.value(QStringLiteral("消费项目")).toString(), moneyOf(line, "消费数量"),
                        ingredientMode);
        }

        // 4. The bill itself.
        db.Execute(QStringLiteral("update 消费主表 set 类型 = :类型, 优惠 = :优惠, 消费金额 = :消费金额, 应收 = :应收, "
                                  "实收 = :实收, 抹零 = :抹零, 找零 = :找零, 收现金 = :收现金, 现金收取 = :现金收取, "
                                  "会员卡收取 = :会员卡收取, 会员卡号 = :会员卡号, 代金卷收取 = :代金卷, "
                                  "信用卡收取 = :信用卡, 支票支付 = :支票, 打折比率 = :比率 where id = :id"),
                   {{QStringLiteral("类型"), kind(t.storedKind, t.tag, suspended, free)},
                    {QStringLiteral("优惠"), money(discount)},
                    {QStringLiteral("消费金额"), money(total)},
                    {QStringLiteral("应收"), money(due)},
                    {QStringLiteral("实收"), money(received)},
                    {QStringLiteral("抹零"), money(writeOff)},
                    {QStringLiteral("找零"), money(change)},
                    {QStringLiteral("收现金"), money(cash)},
                    {QStringLiteral("现金收取"), money(cash - change)},
                    {QStringLiteral("会员卡收取"), money(card)},
                    {QStringLiteral("会员卡号"), t.cardNo},
                    {QStringLiteral("代金卷"), money(voucher)},
                    {QStringLiteral("信用卡"), money(credit)},
                    {QStringLiteral("支票"), money(cheque)},
                    {QStringLiteral("比率"), t.discountRate},
                    {QStringLiteral("id"), t.billId}});

        // Reached only when each step has gone through; an exception before it leaves card, stock,
        // lines and bill row unchanged together.
        tx.Commit();
    });
}
