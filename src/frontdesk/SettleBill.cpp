#include "SettleBill.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FloorRefresh.h"
#include "MemberCards.h"
#include "Openers.h"
#include "Stock.h"
#include "Udm.h"
#include "WriteLocks.h"

#include <algorithm>
#include <stdexcept>

namespace {

const QString kBusy = QStringLiteral("占用");
const QString kDone = QStringLiteral("结帐完毕！！");

// The settle stopped on purpose (the bill changed meanwhile, the card cannot pay): rolled back
// and shown as it is, not logged as an error.
class SettleRefused : public DbError {
public:
    using DbError::DbError;
};

// The suspended bill is no longer suspended.
class BillGone : public DbError {
public:
    using DbError::DbError;
};

QStringList sortedKeys(const QVariantHash& columns) {
    QStringList keys = columns.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// "insert into 消费主表 (…) values (:…)" for the row's columns in their sorted order, made once
// per set of columns: each window settles with the same set every time, and sorting and
// joining them again is the larger part of a settle's own work. A set is known by the sum of
// its names' hashes, and checked name by name.
QString masterInsert(const QVariantHash& row) {
    struct Made {
        QStringList keys;
        QString sql;
    };
    static QHash<size_t, Made> made;
    size_t sum = static_cast<size_t>(row.size());
    for (auto it = row.keyBegin(); it != row.keyEnd(); ++it) sum += qHash(*it);
    const auto known = made.constFind(sum);
    if (known != made.constEnd() && known->keys.size() == row.size() &&
        std::all_of(known->keys.cbegin(), known->keys.cend(), [&](const QString& k) { return row.contains(k); }))
        return known->sql;
    const QStringList keys = sortedKeys(row);
    const QString sql = QStringLiteral("insert into 消费主表 (") + keys.join(QStringLiteral(", ")) +
                        QStringLiteral(") values (:") + keys.join(QStringLiteral(", :")) + u')';
    if (made.size() < 64) made.insert(sum, {keys, sql});
    return sql;
}

void chargeCard(TADOConnection& db, const CardCharge& card) {
    switch (card.kind) {
        case CardCharge::Kind::None:
            break;
        case CardCharge::Kind::Points:
            db.Execute(
                QStringLiteral("update 会员卡表 set 当前积分 = coalesce(当前积分, 0) + :积分 where 卡号 = :卡号"),
                {{QStringLiteral("积分"), QVariant::fromValue(card.points)}, {QStringLiteral("卡号"), card.cardNo}});
            break;
        case CardCharge::Kind::Pay:
            if (!MemberCards::payWithPoints(db, card.cardNo, card.amount, card.points))
                throw SettleRefused(QStringLiteral("会员卡余额不足或该卡已不存在，不能结帐，请重新查询会员卡！！"));
            break;
    }
    if (!card.cardNo.isEmpty())
        db.Execute(QStringLiteral("update 会员卡表 set 最后消费时间 = :日期 where 卡号 = :卡号"),
                   {{QStringLiteral("日期"), Clock::todayText()}, {QStringLiteral("卡号"), card.cardNo}});
}

QString errorText(const std::exception& e) {
    const auto* dbError = dynamic_cast<const DbError*>(&e);
    return dbError ? dbError->message() : QString::fromUtf8(e.what());
}

// For the error log: also the database's own text, which the operator's message may leave out.
QString logText(const std::exception& e) {
    const auto* dbError = dynamic_cast<const DbError*>(&e);
    return dbError ? dbError->logText() : QString::fromUtf8(e.what());
}

// After the commit: the bill is paid, and printing never undoes it.
void finish(const std::function<bool()>& print, const QString& serial) {
    const bool printed = !print || print();
    RefreshFloor();
    Dialogs::information(kDone);
    if (!printed) {
        LogErrorText(QStringLiteral("帐单") + serial + QStringLiteral("已结帐，打印失败"));
        Dialogs::information(QStringLiteral("帐单已结帐，但打印失败，请在销售帐单查询中补偿打印！！"));
    }
}

}  // namespace

bool StockCoversLines(TADOConnection& db, const QList<ShownLine>& lines) {
    QStringList items;
    for (const ShownLine& line : lines)
        if (TakesStock(line.item)) items << line.item;  // the fee lines are not stock
    if (items.isEmpty()) return true;
    // Every item's stock in one statement; an item without a row has none.
    const QHash<QString, Currency> stock = ReadCurrentStock(db, items);
    for (const ShownLine& line : lines)
        if (TakesStock(line.item) && line.quantity > stock.value(line.item)) return false;
    return true;
}

bool SettleOpenBill(const OpenBillSettle& s) {
    TADOConnection& db = DM->ADOConnection1;
    BillNumbers numbers;
    const QString changed = QStringLiteral("该帐单在结帐窗口打开后已被结帐或更改，请重新打开结帐窗口！！");
    const QString regrouped = QStringLiteral("该帐单在结帐窗口打开后已有餐台并入、拆出或换台，请重新打开结帐窗口");
    auto body = [&](WriteLocks::Transaction& tx) {
        // 1. The group's tags, locked: still the group shown, with the deposits shown, and the
        // settled tag occupied by the same main tag since the same arrival.
        QStringList shownTags;
        for (const ShownTag& t : s.group) shownTags << t.tag;
        const QList<WriteLocks::TagRow> rows = WriteLocks::LockTags(db, shownTags + QStringList{s.tagNo}, {s.mainTag});
        const WriteLocks::TagRow* settled = WriteLocks::Find(rows, s.tagNo);
        if (s.mainTag.isEmpty() || !settled || settled->state != kBusy || settled->arrival != s.arrival)
            throw SettleRefused(changed);
        if (settled->mainTag != s.mainTag) throw SettleRefused(regrouped);
        const QList<WriteLocks::TagRow> group = WriteLocks::GroupOf(rows, s.mainTag);
        Currency deposit;
        bool sameTags = group.size() == s.group.size();
        for (int i = 0; sameTags && i < group.size(); ++i) sameTags = group[i].tag == s.group[i].tag;
        if (!sameTags) throw SettleRefused(regrouped);
        for (int i = 0; i < group.size(); ++i)
            if (group[i].deposit != s.group[i].deposit) throw SettleRefused(changed);
        for (const WriteLocks::TagRow& t : group) deposit += t.deposit;

        // 2. The lines shown, locked; a line that went elsewhere meanwhile stops the settle.
        QList<qint64> ids;
        ids.reserve(s.lines.size());
        for (const ShownLine& line : s.lines) ids << line.id;
        const SqlDialect& d = db.dialect();
        const QVariantHash byIds{{QStringLiteral("ids"), SqlDialect::idListValue(ids)},
                                 {QStringLiteral("主牌"), s.mainTag}};
        const QString shown = d.idIn(QStringLiteral("id"), QStringLiteral("ids")) + QStringLiteral(" and 主牌 = :主牌");
        if (WriteLocks::LockLines(db, shown, byIds).size() != ids.size()) throw SettleRefused(changed);

        // 3. The tags freed, or kept for a line ordered after the window opened (not on this
        // bill: settled next); the deposit belongs to this bill either way. One statement
        // decides and frees the tags locked above; the lines shown, locked above, leave below.
        const QString linesLeft = QStringLiteral("exists (select 1 from 店内消费记录 where 主牌 = :主牌 and not (") +
                                  d.idIn(QStringLiteral("id"), QStringLiteral("ids")) + QStringLiteral("))");
        db.Execute(QStringLiteral("update 手牌表 set 押金 = 0, 使用状态 = case when ") + linesLeft +
                       QStringLiteral(" then 使用状态 else '空闲' end, 人数 = case when ") + linesLeft +
                       QStringLiteral(" then 人数 else 0 end, 主牌 = case when ") + linesLeft +
                       QStringLiteral(" then 主牌 else '' end where 主牌 = :主牌"),
                   byIds);
        // 4. The card, then stock.
        chargeCard(db, s.card);
        if (s.deductStock) {
            QList<StockQuantity> sold;
            for (const ShownLine& line : s.lines) sold.push_back({line.item, line.quantity});
            DeductStock(db, sold, IngredientDeductionMode);
        }

        // 5. The bill, last: the bill numbers' lock serialises every workstation's settles
        // until the commit, so it is taken once everything else is locked and done.
        numbers = NextBillNumbers(db, BillKind::DineIn);
        // The time and the settle date of one moment (also at midnight).
        const QDateTime at = Clock::now();
        const QString now = Clock::dateTimeText(at);
        QVariantHash row = s.columns;
        row.insert(QStringLiteral("流水号"), numbers.serial);
        row.insert(QStringLiteral("总流水号"), numbers.running);
        row.insert(QStringLiteral("时间"), now);
        row.insert(QStringLiteral("结帐日期"), Clock::dateText(at.date()));
        row.insert(QStringLiteral("押金"), QVariant::fromValue(deposit));
        db.Execute(masterInsert(row), row);

        // The lines shown move to the bill by their ids whatever their number: on a server
        // deleted and copied by one statement (one round trip less under the numbers' lock),
        // else copied, then deleted.
        QVariantHash copy = byIds;
        copy.insert(QStringLiteral("流水号"), numbers.serial);
        copy.insert(QStringLiteral("总流水号"), numbers.running);
        copy.insert(QStringLiteral("日期"), now);
        const bool server = d.engine() == DbEngine::Postgres;
        const QString insertLines = QStringLiteral(
            "insert into 消费详细 (流水号, 总流水号, 手牌号, 消费项目, 单价, 消费数量, 金额, 技师, 提成, 参与打折, "
            "退菜, 退菜原因, 库存金额, 消费日期) select :流水号, :总流水号, coalesce(手牌号, ''), "
            "coalesce(消费项目, ''), coalesce(单价, 0), coalesce(消费数量, 0), coalesce(金额, 0), "
            "coalesce(技师, ''), coalesce(提成, 0), coalesce(参与打折, ''), coalesce(退菜, ''), "
            "coalesce(退菜原因, ''), coalesce(库存金额, 0), coalesce(消费时间, :日期) from ");
        const int moved = db.Execute(
            server ? QStringLiteral("with gone as (delete from 店内消费记录 where ") + shown +
                         QStringLiteral(" returning *) ") + insertLines + QStringLiteral("gone order by id")
                   : insertLines + QStringLiteral("店内消费记录 where ") + shown + QStringLiteral(" order by id"),
            copy);
        if (moved != ids.size() ||
            (!server && db.Execute(QStringLiteral("delete from 店内消费记录 where ") + shown, byIds) != ids.size()))
            throw SettleRefused(changed);
        tx.Commit();
    };
    try {
        WriteLocks::Transact(db, body);
    } catch (const SettleRefused& r) {
        Dialogs::information(r.message());
        RefreshFloor();  // the tiles and 未结帐金额 as they are now
        return false;
    } catch (const std::exception& e) {
        const QString message = errorText(e);
        if (!dynamic_cast<const WriteLocks::ContentionError*>(&e)) LogErrorText(logText(e));  // else logged already
        Dialogs::error(s.errorWithText ? QStringLiteral("结帐信息错误：") + message
                                       : QStringLiteral("结帐信息错误！！"));
        RefreshFloor();
        return false;
    }
    std::function<bool()> print;
    if (s.print) print = [&] { return s.print(numbers); };
    finish(print, numbers.serial);
    return true;
}

SettleResult SettleSuspendedBill(const SuspendedBillSettle& s) {
    TADOConnection& db = DM->ADOConnection1;
    try {
        // The bill row first (its update holds it: a hand-over counting it waits, or has
        // marked it and this rewrite opens it again), then the card.
        WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
            QVariantHash params = s.columns;
            QStringList sets;
            for (const QString& column : sortedKeys(s.columns)) sets << column + QStringLiteral(" = :") + column;
            params.insert(QStringLiteral("单号"), s.billNo);
            params.insert(QStringLiteral("挂单"), QStringLiteral("%挂单%"));
            if (db.Execute(QStringLiteral("update 消费主表 set ") + sets.join(QStringLiteral(", ")) +
                               QStringLiteral(" where 流水号 = :单号 and 类型 like :挂单"),
                           params) != 1)
                throw BillGone(QStringLiteral("该挂单已经结帐，请重新查询！！"));
            chargeCard(db, s.card);
            tx.Commit();
        });
    } catch (const BillGone& g) {
        Dialogs::information(g.message());
        return SettleResult::Gone;
    } catch (const SettleRefused& r) {
        Dialogs::information(r.message());
        return SettleResult::Refused;
    } catch (const std::exception& e) {
        if (!dynamic_cast<const WriteLocks::ContentionError*>(&e)) LogErrorText(logText(e));  // else logged already
        Dialogs::error(QStringLiteral("结帐信息错误！！"));
        return SettleResult::Failed;
    }
    finish(s.print, s.billNo);
    return SettleResult::Settled;
}
