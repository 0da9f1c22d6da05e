/*
 * Keeps a takeout order's cart in a table of the local database and turns it into a saved order in
 * the main one. Cart rows carry CartKey, so start() must run before lines are added: it makes the
 * key and opens the data set on it. Edits go through that data set, and the total, the line copies
 * and the checks read it. refusal() has to return an empty text before save() is called, as save()
 * replaces bad input with defaults instead of reporting it. Saving leaves the cart as it was,
 * until discard() or the next start().
 */
#include "TakeoutOrder.h"

#include "MemberCards.h"

#include "BillNumbers.h"
#include "Clock.h"
#include "Stock.h"
#include "Udm.h"
#include "WriteLocks.h"

#include <QDateTime>

#include <algorithm>

namespace {

// The rate counts in tenths (10 is the full price), so the sum is multiplied by the rate and by
// 0.1.
constexpr Currency kTenth = Currency::fromRaw(Currency::Scale / 10);

QVariant money(Currency c) { return QVariant::fromValue(c); }

qint64 g_lastCartKey = 0;

// Writes the row being appended or edited; a refused row is dropped from the cart.
void postOrCancel(TADOQuery& cart) {
    try {
        cart.Post();
    } catch (const DbError&) {
        // Cancel ends the pending edit, so the cart can take the next change; the error still
        // reaches the caller.
        cart.Cancel();
        throw;
    }
}

}  // namespace

// The three factors are multiplied before rounding, so no fraction is lost between steps. Sum
// 58.00, rate 8.5 and write-off 0.30 give 58.00 * 8.5 * 0.1 = 49.30, less 0.30 = 49.00.
Currency TakeoutDue(Currency cartSum, Currency rate, Currency writeOff) {
    return ProductRoundedOnce(cartSum, rate, kTenth) - writeOff;
}

// Empty text means full price. Both ends are accepted: 0 makes the dishes free, 10 takes nothing
// off, and 10.5 or -1 gives nullopt.
std::optional<Currency> ParseTakeoutRate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return Currency(10);
    const std::optional<Currency> rate = Currency::parse(t);
    if (!rate || *rate < Currency() || *rate > Currency(10)) return std::nullopt;
    return rate;
}

std::optional<Currency> ParseTakeoutWriteOff(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return Currency();
    const std::optional<Currency> w = Currency::parse(t);
    if (!w || *w < Currency()) return std::nullopt;
    return w;
}

std::optional<int> ParseCartQuantity(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1) return std::nullopt;
    return n;
}

TakeoutOrder::TakeoutOrder(TADOConnection* local, const QString& table, const QString& rowId, const QString& keyColumn)
    : Cart(local), table_(table), rowId_(rowId), keyColumn_(keyColumn) {
    Cart.setEditTable(table_, rowId_);
}

// Normally the tick count; when that has not moved past the last key, the last key plus one. With
// last key 5000 and ticks at 5000 the result is 5001, so two carts started in the same tick stay
// apart.
QString TakeoutOrder::NewCartKey() {
    g_lastCartKey = std::max(Clock::tickCount(), g_lastCartKey + 1);
    return QString::number(g_lastCartKey);
}

void TakeoutOrder::start() {
    // The old rows go while CartKey still names them; once the key is replaced, nothing here would
    // find them again.
    if (!CartKey.isEmpty()) discard();
    CartKey = NewCartKey();
    reopen();
}

void TakeoutOrder::reopen() {
    Cart.setSQL(QStringLiteral("select * from ") + table_ + QStringLiteral(" where ") + keyColumn_ +
                QStringLiteral(" = :键 order by ") + rowId_);
    Cart.ParamByName(QStringLiteral("键")) = CartKey;
    Cart.Open();
}

// The delete goes past the data set, so an open one is reopened to drop the rows it still shows.
// CartKey stays, and the empty cart can be filled again.
void TakeoutOrder::discard() {
    Cart.Connection->Execute(
        QStringLiteral("delete from ") + table_ + QStringLiteral(" where ") + keyColumn_ + QStringLiteral(" = :键"),
        {{QStringLiteral("键"), CartKey}});
    if (Cart.Active()) reopen();
}

bool TakeoutOrder::addItem(TADOConnection& main, qint64 itemId) {
    TADOQuery item(&main);
    item.setSQL(QStringLiteral("select 项目名称, 项目价格 from 服务项目 where id = :id"));
    item.ParamByName(QStringLiteral("id")) = itemId;
    item.Open();
    if (item.IsEmpty()) return false;
    const Currency price = item.FieldByName(QStringLiteral("项目价格")).AsCurrency();
    Cart.Append();
    Cart.FieldByName(QStringLiteral("产品名称")) = item.FieldByName(QStringLiteral("项目名称")).AsString();
    Cart.FieldByName(QStringLiteral("单价")) = money(price);
    Cart.FieldByName(QStringLiteral("数量")) = 1;
    // Quantity is 1, so the amount equals the price. The same dish added twice gives two lines.
    Cart.FieldByName(QStringLiteral("应付货款")) = money(price);
    Cart.FieldByName(QStringLiteral("提成")) = 0;
    Cart.FieldByName(QStringLiteral("口味")) = QString();
    // Without the key reopen() would not find the row, nor would discard() delete it.
    Cart.FieldByName(keyColumn_) = CartKey;
    postOrCancel(Cart);
    return true;
}

void TakeoutOrder::deleteLine(int row) {
    if (row < 0 || row >= Cart.RecordCount()) return;
    Cart.setRecNo(row + 1);
    Cart.Delete();
}

// Both texts are checked before Edit(), so a refused value leaves the line unchanged. The result
// is empty on success and also for a row out of range. Quantity "3" and price "12.50" store 应付货款
// 37.50.
QString TakeoutOrder::setLine(int row, const QString& quantityText, const QString& priceText) {
    if (row < 0 || row >= Cart.RecordCount()) return {};
    const std::optional<int> quantity = ParseCartQuantity(quantityText);
    if (!quantity) return kQuantityError;
    const std::optional<Currency> price = Currency::parse(priceText.trimmed());
    if (!price || *price < Currency()) return kPriceError;
    Cart.setRecNo(row + 1);
    Cart.Edit();
    Cart.FieldByName(QStringLiteral("数量")) = *quantity;
    Cart.FieldByName(QStringLiteral("单价")) = money(*price);
    Cart.FieldByName(QStringLiteral("应付货款")) = money(*price * Currency(*quantity));
    postOrCancel(Cart);
    return {};
}

void TakeoutOrder::setTaste(int row, const QString& taste) {
    if (row < 0 || row >= Cart.RecordCount()) return;
    Cart.setRecNo(row + 1);
    Cart.Edit();
    Cart.FieldByName(QStringLiteral("口味")) = taste;
    postOrCancel(Cart);
}

// Adds the stored 应付货款, not 数量 times 单价, so an edit of either has to update that column, as
// setLine does. A closed cart gives 0.
Currency TakeoutOrder::sum() const {
    Currency total;
    if (!Cart.Active()) return total;
    const int f = Cart.FieldIndex(QStringLiteral("应付货款"));
    for (int r = 0; r < Cart.RecordCount(); ++r) total += Currency::fromVariant(Cart.valueAt(r, f));
    return total;
}

QList<QVariantMap> TakeoutOrder::lines() const {
    QList<QVariantMap> out;
    if (!Cart.Active()) return out;
    const QStringList names{QStringLiteral("产品名称"), QStringLiteral("口味"), QStringLiteral("数量"),
                            QStringLiteral("单价"), QStringLiteral("应付货款")};
    for (int r = 0; r < Cart.RecordCount(); ++r) {
        QVariantMap line;
        for (const QString& n : names) {
            const QVariant& v = Cart.valueAt(r, Cart.FieldIndex(n));
            // Money columns become Currency here because InsertTakeoutOrderRows binds them as they
            // come; a null in the others becomes an empty text.
            if (n == QStringLiteral("单价") || n == QStringLiteral("应付货款"))
                line.insert(n, money(Currency::fromVariant(v)));
            else
                line.insert(n, v.isNull() ? QVariant(QString()) : v);
        }
        out << line;
    }
    return out;
}

// The first failed check decides the message; an empty text means the order can be saved. Empty
// rate and write-off boxes pass, as their parsers supply 10 and 0.
QString TakeoutOrder::refusal(const TakeoutOrderFields& f) const {
    if (!Cart.Active() || Cart.IsEmpty()) return kEmptyCart;
    if (f.phone.trimmed().isEmpty()) return kEmptyPhone;
    if (!ParseTakeoutRate(f.rate)) return kRateError;
    if (!ParseTakeoutWriteOff(f.writeOff)) return kWriteOffError;
    const int q = Cart.FieldIndex(QStringLiteral("数量"));
    const int p = Cart.FieldIndex(QStringLiteral("单价"));
    // addItem stores the dish's price without a range check, so a negative one is first caught
    // here.
    for (int r = 0; r < Cart.RecordCount(); ++r) {
        if (!ParseCartQuantity(Cart.valueAt(r, q).toString())) return kQuantityError;
        if (Currency::fromVariant(Cart.valueAt(r, p)) < Currency()) return kPriceError;
    }
    if (!QDateTime::fromString(f.deliveryTime.trimmed(), QLatin1String(Clock::DateTimeFormat)).isValid())
        return kDeliveryTimeError;
    return {};
}

// Opens no transaction itself; the caller must, or a failure halfway could leave an order without
// its lines.
void InsertTakeoutOrderRows(TADOConnection& db, const TakeoutOrderRow& row, const QList<QVariantMap>& lines) {
    const QDate today = Clock::today();
    // 优惠 covers the rate discount and the write-off together: sum 58.00 and due 49.00 store 9.00,
    // even when 0.30 of it is also stored as 抹零.
    db.Execute(
        QStringLiteral(
            "insert into 消费主表 (类型, 流水号, 总流水号, 会员姓名, 客户单位, 应收, 实收, 会员级别, 时间, 优惠, "
            "抹零, 打折比率, 结帐日期, 消费金额, 送餐日期, 送餐时间, 地址, 电话, 现金收取, 客户自动编号, "
            "交款完毕, 押金) values (:类型, :流水号, :总流水号, :姓名, :单位, :应收, :实收, '', :时间, "
            ":优惠, :抹零, :打折, :日期, :消费金额, :送餐日期, :送餐时间, :地址, :电话, :现金, "
            ":客户, :完毕, 0)"),
        {{QStringLiteral("类型"), row.type},
         {QStringLiteral("流水号"), row.orderNo},
         {QStringLiteral("总流水号"), row.running},
         {QStringLiteral("姓名"), row.name},
         {QStringLiteral("单位"), row.company.isEmpty() ? QVariant() : QVariant(row.company)},
         {QStringLiteral("应收"), money(row.due)},
         {QStringLiteral("实收"), money(row.received)},
         {QStringLiteral("时间"), row.called},
         {QStringLiteral("优惠"), money(row.sum - row.due)},
         {QStringLiteral("抹零"), money(row.writeOff)},
         {QStringLiteral("打折"), row.rate},
         {QStringLiteral("日期"), today},
         {QStringLiteral("消费金额"), money(row.sum)},
         {QStringLiteral("送餐日期"), row.delivery.date()},
         {QStringLiteral("送餐时间"), row.delivery.time().toString(QLatin1String(Clock::TimeFormat))},
         {QStringLiteral("地址"), row.address},
         {QStringLiteral("电话"), row.phone},
         {QStringLiteral("现金"), money(row.received)},
         {QStringLiteral("客户"), row.customerId},
         {QStringLiteral("完毕"), row.paid}});

    if (lines.isEmpty()) return;
    const SqlDialect& d = db.dialect();

    // Unit costs as they stand before the deduction, one read for all dishes.
    QStringList names;
    for (const QVariantMap& line : lines) names << line.value(QStringLiteral("产品名称")).toString();
    names.removeDuplicates();
    const QHash<QString, Currency> unitCost = ReadUnitCosts(db, names);

    // The stock of every line (the takeout save always deducts, whatever the stock rule's mode),
    // then the lines, each in one statement whatever their number: the lines come from the
    // workstation's own database, so their values travel as one bound list of rows.
    QList<StockQuantity> stock;
    QList<QVariantList> rows;
    for (const QVariantMap& line : lines) {
        const QString name = line.value(QStringLiteral("产品名称")).toString();
        const Currency quantity = Currency::fromVariant(line.value(QStringLiteral("数量")));
        stock << StockQuantity{name, quantity};
        // The order of the values must match the column names given to rowsOf below. A dish
        // missing from unitCost gets a cost of 0, the default that QHash::value returns.
        rows << QVariantList{name, line.value(QStringLiteral("单价")), money(quantity),
                             line.value(QStringLiteral("应付货款")), money(unitCost.value(name) * quantity)};
    }
    DeductStock(db, stock, IngredientDeductionMode);
    const QString m = d.columnType(ColumnKind::Money);
    // The casts give the bound values explicit column types. arg() fills only the literal it
    // follows, so the text from rowsOf is not searched for % marks. 提成 is 0 for an order from a
    // call, otherwise null.
    db.Execute(
        QStringLiteral("insert into 消费详细 (流水号, 总流水号, 消费项目, 单价, 消费数量, 金额, 技师, 消费日期, "
                       "参与打折, 库存金额, 提成) select cast(:流水号 as %1), cast(:总流水号 as %2), r.项目, "
                       "cast(r.单价 as %3), cast(r.数量 as %3), cast(r.金额 as %3), '', cast(:日期 as %4), '否', "
                       "cast(r.库存 as %3), cast(:提成 as %3) from ")
                .arg(d.columnType(ColumnKind::Text), d.columnType(ColumnKind::Integer), m,
                     d.columnType(ColumnKind::DateTime)) +
            d.rowsOf(QStringLiteral("行"), {QStringLiteral("项目"), QStringLiteral("单价"), QStringLiteral("数量"),
                                            QStringLiteral("金额"), QStringLiteral("库存")}) +
            QStringLiteral(" r order by r.pos"),
        {{QStringLiteral("流水号"), row.orderNo},
         {QStringLiteral("总流水号"), row.running},
         {QStringLiteral("日期"), today},
         {QStringLiteral("提成"), row.fromCall ? money(Currency()) : QVariant()},
         {QStringLiteral("行"), SqlDialect::rowsValue(rows)}});
}

SavedTakeoutOrder TakeoutOrder::save(TADOConnection& db, const TakeoutOrderFields& f) const {
    const QList<QVariantMap> cart = lines();
    const Currency cartSum = sum();
    const Currency rate = ParseTakeoutRate(f.rate).value_or(Currency(10));
    const Currency writeOff = ParseTakeoutWriteOff(f.writeOff).value_or(Currency());
    const QString rateText = f.rate.trimmed().isEmpty() ? QStringLiteral("10") : f.rate.trimmed();
    const QDateTime delivery = QDateTime::fromString(f.deliveryTime.trimmed(), QLatin1String(Clock::DateTimeFormat));
    SavedTakeoutOrder saved;
    saved.due = TakeoutDue(cartSum, rate, writeOff);

    // Numbers, customer and order rows belong together, and Commit() comes last: an exception from
    // a step before it skips it.
    WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
        const BillNumbers numbers = NextBillNumbers(db, BillKind::Takeout);
        saved.orderNo = numbers.serial;
        saved.running = numbers.running;

        // The customer: the chosen row updated, or a new row (also when the chosen one is gone).
        const QVariantHash customer{{QStringLiteral("地址"), f.address},
                                    {QStringLiteral("姓名"), f.name},
                                    {QStringLiteral("电话"), f.phone},
                                    {QStringLiteral("地区"), f.district}};
        // kNewCustomer and a blank id skip the update. The flag follows the number of rows
        // changed, so an id without a row leads on to the insert; either way saved.customerId
        // names the card the order refers to.
        bool updated = false;
        if (f.customerId != kNewCustomer && !f.customerId.trimmed().isEmpty()) {
            QVariantHash params = customer;
            params.insert(QStringLiteral("id"), f.customerId.trimmed().toLongLong());
            updated = db.Execute(QStringLiteral("update 会员卡表 set 联系地址 = :地址, 姓名 = :姓名, 联系电话 = :电话, "
                                                "客户地区 = :地区 where id = :id"),
                                 params) > 0;
            if (updated) saved.customerId = f.customerId.trimmed();
        }
        if (!updated) saved.customerId = MemberCards::insertCustomer(db, {f.name, f.phone, f.address, f.district, {}});

        TakeoutOrderRow row;
        row.orderNo = saved.orderNo;
        row.running = saved.running;
        row.type = f.paidInCash ? QStringLiteral("外卖结账") : QStringLiteral("外卖未收");
        row.name = f.name;
        row.company = f.company;
        row.called = Clock::now();
        row.sum = cartSum;
        row.due = saved.due;
        row.writeOff = writeOff;
        row.rate = rateText;
        // An unpaid order stores 0 in both 实收 and 现金收取; a cash one stores the full amount due in
        // both.
        row.received = f.paidInCash ? saved.due : Currency();
        row.delivery = delivery;
        row.address = f.address;
        row.phone = f.phone;
        row.customerId = saved.customerId.toLongLong();
        row.paid = f.paidInCash;
        row.fromCall = f.fromCall;
        InsertTakeoutOrderRows(db, row, cart);
        tx.Commit();
    });
    return saved;
}
