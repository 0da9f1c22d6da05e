#include "Stock.h"

#include "Dataset.h"
#include "Udm.h"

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

// Moves one item's stock by `quantity` and its value by `unitCost` × the factor, as relative
// updates. `valueOf` turns the unit cost read now into the value change.
template <class ValueOf>
void moveItem(TADOConnection& db, const QString& name, Currency quantity, ValueOf valueOf) {
    const QVariantHash key{{QStringLiteral("名称"), name}};
    QVariant unitCost = db.Scalar(QStringLiteral("select 单位成本 from 服务项目 where 项目名称 = :名称"), key);
    if (!unitCost.isValid()) {
        // A name outside the item table (a dish typed on a handheld, a recipe naming a missing
        // ingredient) gets a row holding only the name and the moved quantity.
        const int added =
            db.Execute(QStringLiteral("insert into 服务项目 (项目名称, 当前库存, 库存总额) values (:名称, :数量, 0) "
                                      "on conflict do nothing"),
                       {{QStringLiteral("名称"), name}, {QStringLiteral("数量"), QVariant::fromValue(quantity)}});
        if (added == 1) return;
        // Another workstation added it meanwhile: move its row like any other.
        unitCost = db.Scalar(QStringLiteral("select 单位成本 from 服务项目 where 项目名称 = :名称"), key);
    }
    const Currency value = valueOf(Currency::fromVariant(unitCost));
    db.Execute(
        QStringLiteral(
            "update 服务项目 set 当前库存 = coalesce(当前库存, 0) + :数量, 库存总额 = coalesce(库存总额, 0) + :金额 "
            "where 项目名称 = :名称"),
        {{QStringLiteral("名称"), name},
         {QStringLiteral("数量"), QVariant::fromValue(quantity)},
         {QStringLiteral("金额"), QVariant::fromValue(value)}});
}

// `sign` -1 takes out of stock, +1 puts back.
void applyRule(TADOConnection& db, const QString& itemName, Currency quantity, const QString& ingredientMode,
               int sign) {
    if (!TakesStock(itemName)) return;
    const Currency moved = sign < 0 ? -quantity : quantity;
    db.BeginTrans();
    try {
        moveItem(db, itemName, moved, [&](Currency unitCost) { return unitCost * moved; });
        if (ingredientMode == kRecipeMode) {
            TADOQuery recipe(&db);
            recipe.setSQL(QStringLiteral("select 配料名称, 使用量 from 菜品配料表 where 菜品名称 = :名称 order by id"));
            recipe.ParamByName(QStringLiteral("名称")) = itemName;
            recipe.Open();
            for (recipe.First(); !recipe.Eof(); recipe.Next()) {
                const QString ingredient = recipe.FieldByName(QStringLiteral("配料名称")).AsString();
                if (ingredient.isEmpty()) continue;  // a recipe row without an ingredient names nothing
                const Currency usage = recipe.FieldByName(QStringLiteral("使用量")).AsCurrency();
                moveItem(db, ingredient, usage * moved,
                         [&](Currency unitCost) { return ProductRoundedOnce(unitCost, usage, moved); });
            }
        } else {
            TADOQuery ingredients(&db);
            ingredients.setSQL(QStringLiteral("select 项目名称 from 服务项目 where 项目类别 = :类别 order by id"));
            ingredients.ParamByName(QStringLiteral("类别")) = kIngredientCategory;
            ingredients.Open();
            for (ingredients.First(); !ingredients.Eof(); ingredients.Next()) {
                const QString ingredient = ingredients.FieldByName(QStringLiteral("项目名称")).AsString();
                // An empty name would occur in every dish name: it matches nothing.
                if (ingredient.isEmpty() || !itemName.contains(ingredient)) continue;
                moveItem(db, ingredient, moved, [&](Currency unitCost) { return unitCost * moved; });
            }
        }
        db.CommitTrans();
    } catch (...) {
        db.RollbackTrans();
        throw;
    }
}

}  // namespace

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
    applyRule(db, itemName, quantity, ingredientMode, -1);
}

void RestoreStock(TADOConnection& db, const QString& itemName, Currency quantity, const QString& ingredientMode) {
    applyRule(db, itemName, quantity, ingredientMode, +1);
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
