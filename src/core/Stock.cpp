#include "Stock.h"

#include "Dataset.h"
#include "Udm.h"
#include "WriteLocks.h"

#include <QHash>

#include <limits>
#include <stdexcept>

namespace {

const QString kRecipeMode = QStringLiteral("按配料表");
const QString kIngredientCategory = QStringLiteral("配料");

// n / 10^8 rounded to the nearest integer, halves to even.
__int128 unscaleTwice(__int128 n) {
    const __int128 d = static_cast<__int128>(Currency::Scale) * Currency::Scale;
    __int128 q = n / d;
    const __int128 r = n % d;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > d || (twice == d && q % 2 != 0)) q += n < 0 ? -1 : 1;
    return q;
}

// One movement of an item's stock: `quantity`, and its value change from the item's unit cost.
struct Move {
    QString name;
    Currency quantity;
    Currency moved;       // the line's signed quantity
    Currency usage;       // an ingredient's usage per dish
    bool recipe = false;  // the value is unit cost × usage × moved, rounded once
    Currency value(Currency unitCost) const {
        return recipe ? ProductRoundedOnce(unitCost, usage, moved) : unitCost * moved;
    }
};

// The movements of the lines in their order: each item, then its ingredients (`ingredientMode`
// "按配料表" the recipes, else every ingredient whose name occurs in the item's name).
QList<Move> movesOf(TADOConnection& db, const QList<StockQuantity>& lines, const QString& ingredientMode, int sign) {
    QHash<QString, QList<QPair<QString, Currency>>> recipes;  // dish: ingredient and usage
    QStringList ingredients;
    if (ingredientMode == kRecipeMode) {
        QStringList dishes;
        for (const StockQuantity& line : lines) dishes << line.item;
        dishes.removeDuplicates();
        TADOQuery recipe(&db);
        recipe.setSQL(QStringLiteral("select 菜品名称, 配料名称, 使用量 from 菜品配料表 where ") +
                      db.dialect().textIn(QStringLiteral("菜品名称"), QStringLiteral("菜品")) +
                      QStringLiteral(" order by id"));
        recipe.ParamByName(QStringLiteral("菜品")) = SqlDialect::textListValue(dishes);
        recipe.Open();
        for (recipe.First(); !recipe.Eof(); recipe.Next()) {
            const QString ingredient = recipe.FieldByName(QStringLiteral("配料名称")).AsString();
            if (ingredient.isEmpty()) continue;  // a recipe row without an ingredient names nothing
            recipes[recipe.FieldByName(QStringLiteral("菜品名称")).AsString()].append(
                {ingredient, recipe.FieldByName(QStringLiteral("使用量")).AsCurrency()});
        }
    } else {
        TADOQuery q(&db);
        q.setSQL(QStringLiteral("select 项目名称 from 服务项目 where 项目类别 = :类别 order by id"));
        q.ParamByName(QStringLiteral("类别")) = kIngredientCategory;
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            const QString ingredient = q.Fields(0).AsString();
            // An empty name would occur in every dish name: it matches nothing.
            if (!ingredient.isEmpty()) ingredients << ingredient;
        }
    }
    QList<Move> moves;
    for (const StockQuantity& line : lines) {
        const Currency moved = sign < 0 ? -line.quantity : line.quantity;
        moves << Move{line.item, moved, moved, {}, false};
        if (ingredientMode == kRecipeMode) {
            for (const auto& [ingredient, usage] : recipes.value(line.item))
                moves << Move{ingredient, usage * moved, moved, usage, true};
        } else {
            for (const QString& ingredient : ingredients)
                if (line.item.contains(ingredient)) moves << Move{ingredient, moved, moved, {}, false};
        }
    }
    return moves;
}

// `sign` -1 takes out of stock, +1 puts back. The movements are added up per item and written
// as relative changes in one update; unit costs do not change here, so the sums are what the
// lines' updates one after the other would give.
void applyRule(TADOConnection& db, const QList<StockQuantity>& all, const QString& ingredientMode, int sign) {
    QList<StockQuantity> lines;
    for (const StockQuantity& line : all)
        if (TakesStock(line.item)) lines << line;
    if (lines.isEmpty()) return;
    const SqlDialect& d = db.dialect();
    WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
        const QList<Move> moves = movesOf(db, lines, ingredientMode, sign);
        QStringList names;  // in the order of their first movement
        for (const Move& m : moves) names << m.name;
        names.removeDuplicates();
        QHash<QString, Currency> unitCost = ReadUnitCosts(db, names);
        QStringList missing;
        for (const QString& n : names)
            if (!unitCost.contains(n)) missing << n;
        if (!missing.isEmpty()) {
            // A name outside the item table (a dish typed on a handheld, a recipe naming a missing
            // ingredient) gets a row holding only the name and the moved quantity (its unit cost
            // the default 0, so its value stays 0). One added meanwhile by another workstation
            // moves like any other.
            db.Execute(QStringLiteral("insert into 服务项目 (项目名称, 当前库存, 库存总额) select m.t, 0, 0 from ") +
                           d.rowsOf(QStringLiteral("名称"), {QStringLiteral("t")}) +
                           QStringLiteral(" m where not exists (select 1 from 服务项目 s where s.项目名称 = m.t) "
                                          "order by m.pos on conflict do nothing"),
                       {{QStringLiteral("名称"), SqlDialect::textListValue(missing)}});
            unitCost = ReadUnitCosts(db, names);
        }
        QHash<QString, QPair<Currency, Currency>> total;  // name: quantity and value
        for (const Move& m : moves) {
            QPair<Currency, Currency>& t = total[m.name];
            t.first += m.quantity;
            t.second += m.value(unitCost.value(m.name));
        }
        QList<QVariantList> rows;
        for (const QString& n : names)
            rows << QVariantList{n, QVariant::fromValue(total[n].first), QVariant::fromValue(total[n].second)};
        const QString money = d.columnType(ColumnKind::Money);
        const QString changes =
            d.rowsOf(QStringLiteral("变动"), {QStringLiteral("n"), QStringLiteral("q"), QStringLiteral("v")});
        const QString of = QStringLiteral(" m where m.n = 服务项目.项目名称)");
        db.Execute(
            QStringLiteral("update 服务项目 set 当前库存 = coalesce(当前库存, 0) + (select cast(m.q as %1) from ")
                    .arg(money) +
                changes + of +
                QStringLiteral(", 库存总额 = coalesce(库存总额, 0) + (select cast(m.v as %1) from ").arg(money) +
                changes + of + QStringLiteral(" where 项目名称 in (select m.n from ") + changes + QStringLiteral(" m)"),
            {{QStringLiteral("变动"), SqlDialect::rowsValue(rows)}});
        tx.Commit();
    });
}

}  // namespace

// A money column of 服务项目 for those of `names` that have a row, in one statement.
static QHash<QString, Currency> readItemMoney(TADOConnection& db, const QString& column, const QStringList& names) {
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select 项目名称, ") + column + QStringLiteral(" from 服务项目 where ") +
             db.dialect().textIn(QStringLiteral("项目名称"), QStringLiteral("名称")));
    q.ParamByName(QStringLiteral("名称")) = SqlDialect::textListValue(names);
    q.Open();
    QHash<QString, Currency> values;
    for (q.First(); !q.Eof(); q.Next()) values.insert(q.Fields(0).AsString(), q.Fields(1).AsCurrency());
    return values;
}

QHash<QString, Currency> ReadUnitCosts(TADOConnection& db, const QStringList& names) {
    return readItemMoney(db, QStringLiteral("单位成本"), names);
}

QHash<QString, Currency> ReadCurrentStock(TADOConnection& db, const QStringList& names) {
    return readItemMoney(db, QStringLiteral("当前库存"), names);
}

Currency ProductRoundedOnce(Currency a, Currency b, Currency c) {
    const __int128 ab = static_cast<__int128>(a.raw()) * b.raw();
    const __int128 cr = c.raw() < 0 ? -static_cast<__int128>(c.raw()) : c.raw();
    const __int128 limit = std::numeric_limits<__int128>::max() / (cr == 0 ? 1 : cr);
    if ((ab < 0 ? -ab : ab) > limit) return (a * b) * c;  // beyond any real stock: two roundings
    return Currency::fromRaw(static_cast<int64_t>(unscaleTwice(ab * c.raw())));
}

StockRule ReadStockRule(TADOConnection& db) {
    StockRule rule;
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select 模式, 允许负数 from 库存减少模式 order by id") + db.dialect().limit(1));
    q.Open();
    if (!q.IsEmpty()) {
        rule.mode = q.FieldByName(QStringLiteral("模式")).AsString();
        rule.allowNegative = q.FieldByName(QStringLiteral("允许负数")).AsString() != QStringLiteral("否");
    }
    return rule;
}

bool TakesStock(const QString& itemName) {
    return !itemName.isEmpty() && itemName != QStringLiteral("房间费") && itemName != QStringLiteral("浴资");
}

void DeductStock(TADOConnection& db, const QString& itemName, Currency quantity, const QString& ingredientMode) {
    applyRule(db, {{itemName, quantity}}, ingredientMode, -1);
}

void RestoreStock(TADOConnection& db, const QString& itemName, Currency quantity, const QString& ingredientMode) {
    applyRule(db, {{itemName, quantity}}, ingredientMode, +1);
}

void DeductStock(TADOConnection& db, const QList<StockQuantity>& lines, const QString& ingredientMode) {
    applyRule(db, lines, ingredientMode, -1);
}

void RestoreStock(TADOConnection& db, const QList<StockQuantity>& lines, const QString& ingredientMode) {
    applyRule(db, lines, ingredientMode, +1);
}

void DeductStock(const QString& itemName, Currency quantity) {
    DeductStock(DM->ADOConnection1, itemName, quantity, IngredientDeductionMode);
}

void RestoreStock(const QString& itemName, Currency quantity) {
    RestoreStock(DM->ADOConnection1, itemName, quantity, IngredientDeductionMode);
}

// ---- Stock documents ------------------------------------------------------------------------

bool BooksStock(const QString& stockKept, const QString& category) {
    return stockKept == QStringLiteral("是") || category == kIngredientCategory;
}

StockValue ValueStockLine(StockMovement movement, const StockValue& before, const StockLine& line) {
    StockValue after;
    if (movement == StockMovement::Breakage) {
        after.unitCost = before.unitCost;
        after.stock = before.stock - line.quantity;
        after.value = after.unitCost * after.stock;
        return after;
    }
    const bool in = movement == StockMovement::Receipt || movement == StockMovement::UndoReturn;
    after.stock = in ? before.stock + line.quantity : before.stock - line.quantity;
    const Currency value = in ? before.value + line.amount : before.value - line.amount;
    after.unitCost = line.unitCost;
    if (after.stock != Currency()) {
        const Currency average = value / after.stock;
        if (average >= Currency()) after.unitCost = average;
    }
    after.value = after.unitCost * after.stock;
    return after;
}

bool ApplyStockLine(TADOConnection& db, StockMovement movement, const StockLine& line) {
    if (!db.InTransaction()) throw std::logic_error("ApplyStockLine needs the caller's transaction");
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select 当前库存, 库存总额, 单位成本, 参与库存计算, 项目类别 from 服务项目 "
                            "where 项目名称 = :名称") +
             db.dialect().forUpdate());
    q.ParamByName(QStringLiteral("名称")) = line.item;
    q.Open();
    if (q.IsEmpty()) return false;
    if (!BooksStock(q.FieldByName(QStringLiteral("参与库存计算")).AsString(),
                    q.FieldByName(QStringLiteral("项目类别")).AsString()))
        return false;
    StockValue before;
    before.stock = q.FieldByName(QStringLiteral("当前库存")).AsCurrency();
    before.value = q.FieldByName(QStringLiteral("库存总额")).AsCurrency();
    before.unitCost = q.FieldByName(QStringLiteral("单位成本")).AsCurrency();
    const StockValue after = ValueStockLine(movement, before, line);
    // The stock moves relatively; cost and value follow the row as read, which the lock (or
    // SQLite's write lock) keeps from changing before this update.
    db.Execute(QStringLiteral("update 服务项目 set 当前库存 = coalesce(当前库存, 0) + :变动, 单位成本 = :成本, "
                              "库存总额 = :总额 where 项目名称 = :名称"),
               {{QStringLiteral("变动"), QVariant::fromValue(after.stock - before.stock)},
                {QStringLiteral("成本"), QVariant::fromValue(after.unitCost)},
                {QStringLiteral("总额"), QVariant::fromValue(after.value)},
                {QStringLiteral("名称"), line.item}});
    return true;
}
