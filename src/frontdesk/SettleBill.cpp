#include "SettleBill.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FloorRefresh.h"
#include "MemberCards.h"
#include "Openers.h"
#include "Stock.h"
#include "Udm.h"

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

bool StockCoversLines(TADOConnection& db, const QList<QVariantMap>& lines) {
    for (const QVariantMap& line : lines) {
        const QString item = line.value(QStringLiteral("消费项目")).toString();
        if (!TakesStock(item)) continue;  // the fee lines are not stock
        const Currency stock = Currency::fromVariant(db.Scalar(
            QStringLiteral("select 当前库存 from 服务项目 where 项目名称 = :名称"), {{QStringLiteral("名称"), item}}));
        if (Currency::fromVariant(line.value(QStringLiteral("消费数量"))) > stock) return false;
    }
    return true;
}

bool SettleOpenBill(const OpenBillSettle& s) {
    TADOConnection& db = DM->ADOConnection1;
    BillNumbers numbers;
    try {
        db.BeginTrans();
        // The bill must still be the one shown: the tag occupied by the same main tag since
        // the same arrival.
        TADOQuery tag(&db);
        tag.setSQL(QStringLiteral("select 使用状态, 主牌, 进店时间 from 手牌表 where 手牌号 = :手牌号"));
        tag.ParamByName(QStringLiteral("手牌号")) = s.tagNo;
        tag.Open();
        const QString changed = QStringLiteral("该帐单在结帐窗口打开后已被结帐或更改，请重新打开结帐窗口！！");
        if (s.mainTag.isEmpty() || tag.IsEmpty() || tag.FieldByName(QStringLiteral("使用状态")).AsString() != kBusy ||
            tag.FieldByName(QStringLiteral("主牌")).AsString() != s.mainTag ||
            tag.FieldByName(QStringLiteral("进店时间")).AsString() != s.arrival)
            throw SettleRefused(changed);

        numbers = NextBillNumbers(db, BillKind::DineIn);
        const QString now = Clock::nowText();
        QVariantHash row = s.columns;
        row.insert(QStringLiteral("流水号"), numbers.serial);
        row.insert(QStringLiteral("总流水号"), numbers.running);
        row.insert(QStringLiteral("时间"), now);
        row.insert(QStringLiteral("结帐日期"), Clock::todayText());
        const QStringList keys = sortedKeys(row);
        db.Execute(QStringLiteral("insert into 消费主表 (") + keys.join(QStringLiteral(", ")) +
                       QStringLiteral(") values (:") + keys.join(QStringLiteral(", :")) + u')',
                   row);

        for (const QVariantMap& line : s.lines) {
            auto text = [&](const char* f) { return line.value(QString::fromUtf8(f)).toString(); };
            auto amount = [&](const char* f) {
                return QVariant::fromValue(Currency::fromVariant(line.value(QString::fromUtf8(f))));
            };
            const QVariant ordered = line.value(QStringLiteral("消费时间"));
            db.Execute(
                QStringLiteral("insert into 消费详细 (流水号, 总流水号, 手牌号, 消费项目, 单价, 消费数量, 金额, 技师, "
                               "提成, 参与打折, 退菜, 退菜原因, 库存金额, 消费日期) values (:流水号, :总流水号, "
                               ":手牌号, :项目, :单价, :数量, :金额, :技师, :提成, :打折, :退菜, :原因, :库存金额, "
                               ":日期)"),
                {{QStringLiteral("流水号"), numbers.serial},
                 {QStringLiteral("总流水号"), numbers.running},
                 {QStringLiteral("手牌号"), text("手牌号")},
                 {QStringLiteral("项目"), text("消费项目")},
                 {QStringLiteral("单价"), amount("单价")},
                 {QStringLiteral("数量"), amount("消费数量")},
                 {QStringLiteral("金额"), amount("金额")},
                 {QStringLiteral("技师"), text("技师")},
                 {QStringLiteral("提成"), amount("提成")},
                 {QStringLiteral("打折"), text("参与打折")},
                 {QStringLiteral("退菜"), text("退菜")},
                 {QStringLiteral("原因"), text("退菜原因")},
                 {QStringLiteral("库存金额"), amount("库存金额")},
                 {QStringLiteral("日期"), ordered.isNull() || ordered.toString().isEmpty() ? QVariant(now) : ordered}});
            if (s.deductStock)
                DeductStock(db, text("消费项目"), Currency::fromVariant(line.value(QStringLiteral("消费数量"))),
                            IngredientDeductionMode);
        }

        // Exactly the lines shown are settled; one that went elsewhere meanwhile stops it.
        for (const QVariantMap& line : s.lines) {
            if (db.Execute(QStringLiteral("delete from 店内消费记录 where id = :id and 主牌 = :主牌"),
                           {{QStringLiteral("id"), line.value(QStringLiteral("id"))},
                            {QStringLiteral("主牌"), s.mainTag}}) != 1)
                throw SettleRefused(changed);
        }
        // A line ordered after the window opened is not on this bill: its tags stay occupied so
        // that it is settled next. The deposit belongs to this bill either way.
        const bool linesLeft = db.Scalar(QStringLiteral("select count(*) from 店内消费记录 where 主牌 = :主牌"),
                                         {{QStringLiteral("主牌"), s.mainTag}})
                                   .toLongLong() > 0;
        db.Execute(linesLeft
                       ? QStringLiteral("update 手牌表 set 押金 = 0 where 主牌 = :主牌")
                       : QStringLiteral(
                             "update 手牌表 set 使用状态 = '空闲', 主牌 = '', 人数 = 0, 押金 = 0 where 主牌 = :主牌"),
                   {{QStringLiteral("主牌"), s.mainTag}});
        chargeCard(db, s.card);
        db.CommitTrans();
    } catch (const SettleRefused& r) {
        db.RollbackTrans();
        Dialogs::information(r.message());
        return false;
    } catch (const std::exception& e) {
        db.RollbackTrans();
        const QString message = errorText(e);
        LogErrorText(message);
        Dialogs::error(s.errorWithText ? QStringLiteral("结帐信息错误：") + message
                                       : QStringLiteral("结帐信息错误！！"));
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
        db.BeginTrans();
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
        db.CommitTrans();
    } catch (const BillGone& g) {
        db.RollbackTrans();
        Dialogs::information(g.message());
        return SettleResult::Gone;
    } catch (const SettleRefused& r) {
        db.RollbackTrans();
        Dialogs::information(r.message());
        return SettleResult::Refused;
    } catch (const std::exception& e) {
        db.RollbackTrans();
        LogErrorText(errorText(e));
        Dialogs::error(QStringLiteral("结帐信息错误！！"));
        return SettleResult::Failed;
    }
    finish(s.print, s.billNo);
    return SettleResult::Settled;
}
