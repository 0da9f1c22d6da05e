/*
 * Checks ledger entries, writes them with named parameters and assembles the list query. The
 * checks turn the typed text into an amount; adding and changing then share one set of row
 * parameters. Changing and deleting match the entry type as well as the id, so a row that was not
 * booked by hand stays untouched. The list query has no such restriction and returns rows of every
 * entry type.
 */
#include "Ledger.h"

namespace Ledger {

// The first check that fails returns its message with a default amount, so callers must look at
// refusal before using amount.
EntryCheck checkEntry(Kind kind, const QString& category, const QString& amountText) {
    if (category.isEmpty()) return {QStringLiteral("请选择资金名称"), {}};
    const QString text = amountText.trimmed();
    if (text.isEmpty()) return {QStringLiteral("请填写金额"), {}};
    const std::optional<Currency> amount = Currency::parse(text);
    if (!amount) return {QStringLiteral("金额请输入数字"), {}};
    // Expenses are kept as negative amounts: as an expense -50 passes and 50 is refused, as income
    // the reverse. Zero passes both tests.
    if (kind == Kind::Income && *amount < Currency()) return {QStringLiteral("收入金额不能小于0"), {}};
    if (kind == Kind::Expense && *amount > Currency()) return {QStringLiteral("支出金额请填写负数"), {}};
    return {QString(), *amount};
}

namespace {
// The keys must equal the placeholder names in the statements; 现金 and 日期 are shorter than their
// columns 现金收取 and 结帐日期.
QVariantHash rowParams(const ManualRow& row) {
    return {{QStringLiteral("类型"), row.category},
            {QStringLiteral("类型2"), row.subcategory},
            {QStringLiteral("现金"), QVariant::fromValue(row.amount)},
            {QStringLiteral("日期"), row.date},
            {QStringLiteral("备注"), row.remark}};
}
}  // namespace

void addManual(TADOConnection& db, const ManualRow& row) {
    QVariantHash params = rowParams(row);
    params.insert(QStringLiteral("录入"), Manual);
    params.insert(QStringLiteral("完毕"), true);
    db.Execute(QStringLiteral("insert into 消费主表 (类型, 类型2, 现金收取, 结帐日期, 录入类型, 交款完毕, 备注) "
                              "values (:类型, :类型2, :现金, :日期, :录入, :完毕, :备注)"),
               params);
}

// Success is read from the affected-row count. 交款完毕 and 录入类型 are not in the set list and keep
// their values.
bool changeManual(TADOConnection& db, qint64 id, const ManualRow& row) {
    QVariantHash params = rowParams(row);
    params.insert(QStringLiteral("id"), id);
    params.insert(QStringLiteral("录入"), Manual);
    return db.Execute(QStringLiteral("update 消费主表 set 类型 = :类型, 现金收取 = :现金, 结帐日期 = :日期, "
                                     "类型2 = :类型2, 备注 = :备注 where id = :id and 录入类型 = :录入"),
                      params) > 0;
}

bool deleteManual(TADOConnection& db, qint64 id) {
    return db.Execute(QStringLiteral("delete from 消费主表 where id = :id and 录入类型 = :录入"),
                      {{QStringLiteral("id"), id}, {QStringLiteral("录入"), Manual}}) > 0;
}

QStringList listedColumns() {
    return {QStringLiteral("类型"),     QStringLiteral("现金收取"), QStringLiteral("信用卡收取"),
            QStringLiteral("结帐日期"), QStringLiteral("类型2"),    QStringLiteral("录入类型"),
            QStringLiteral("备注")};
}

// Each condition adds its SQL text and its parameters together, so the two stay in step; "where 1
// = 1" lets every condition start with "and".
QString listSql(const SqlDialect& dialect, const Conditions& c, QVariantHash& params) {
    QString sql = QStringLiteral("select ") + listedColumns().join(QStringLiteral(", ")) +
                  QStringLiteral(", id from 消费主表 where 1 = 1");
    const QString like = QLatin1Char(' ') + dialect.likeOperator() + QLatin1Char(' ');
    // Either column is enough: a row with cash -20 and card 30 is listed under both signs.
    if (c.sign == Conditions::Sign::Expense) sql += QStringLiteral(" and (现金收取 < 0 or 信用卡收取 < 0)");
    if (c.sign == Conditions::Sign::Income) sql += QStringLiteral(" and (现金收取 > 0 or 信用卡收取 > 0)");
    if (c.byCategory) {
        sql += QStringLiteral(" and 类型 = :类型");
        params.insert(QStringLiteral("类型"), c.category);
        if (!c.subcategory.isEmpty()) {
            sql +=
                QStringLiteral(" and coalesce(类型2, '')") + like + QStringLiteral(":小类") + SqlDialect::likeEscape();
            params.insert(QStringLiteral("小类"), likeContains(c.subcategory));
        }
    }
    if (c.byDate) {
        // Half-open: rows at any time of the last day count.
        sql += QStringLiteral(" and 结帐日期 >= :从 and 结帐日期 < :到");
        params.insert(QStringLiteral("从"), c.from);
        // For 1 to 3 March the bound is "before 4 March", which keeps a row stamped 23:30 on the
        // 3rd.
        params.insert(QStringLiteral("到"), c.to.addDays(1));
    }
    if (c.byRemark) {
        // Without coalesce a null remark would make the comparison null and drop the row, even for
        // an empty search text.
        sql += QStringLiteral(" and coalesce(备注, '')") + like + QStringLiteral(":备注") + SqlDialect::likeEscape();
        params.insert(QStringLiteral("备注"), likeContains(c.remark));
    }
    return sql + QStringLiteral(" order by id desc");
}

}  // namespace Ledger
