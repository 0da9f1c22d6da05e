#pragma once
// The statements of the sales queries and the shift hand-over: each built from a range and the
// window's filters, opened into a dataset. The windows, their tests and the benchmark share
// them, so what is measured is what the windows run.
#include "Dataset.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantHash>

#include <optional>

namespace SalesQueries {

// A half-open range [from, until): a row counts when from <= value < until. Days are bound as
// dates: a date's text sorts before every time of that day, so a value stored as a bare date
// and one stored with a time both fall in their day.
struct Range {
    QVariant from;
    QVariant until;
    // "当日": [today, tomorrow).
    static Range today();
    // Whole days: [first, the day after last). A last day before the first selects nothing.
    static Range days(const QDate& first, const QDate& last);
    // Moments: [start, end + 1 s), so the end second itself counts.
    static Range moments(const QDateTime& start, const QDateTime& end);
};

// One statement with its named parameters. A statement over a range of days is planned for its
// values each time it runs (TADOQuery::PlanForValues): a day and a year want different plans.
struct Statement {
    QString sql;
    QVariantHash params;
    bool planForValues = false;
};

// Opens the statement into `q` on `db` (throws DbError).
void open(TADOQuery& q, TADOConnection& db, const Statement& s);

// ---- Settled bills (业务查询) --------------------------------------------------------------
// The bill-type choices of the settled-bill query; any other text filters nothing.
// "免费帐单": 类型 contains "免单"; "挂帐帐单": contains "挂单"; "结帐帐单": "堂食结账" or
// "外卖结账"; "外卖未收": exactly that.
Statement bills(const Range& range, const QString& billType = QString());
// The lines of one bill.
Statement billLines(const QString& billNo);

// ---- Daily totals and chart ----------------------------------------------------------------
// 结帐日期 (the day), 应收金额, 总现金, 总代金卷, 信用卡总额, 会员卡总额 per day, in day order;
// ledger rows count in 总现金.
Statement dailyTotals(const SqlDialect& d, const Range& range);
// 日期 (the day) and 实收金额 per day, in day order.
Statement dailyTakings(const SqlDialect& d, const Range& range);
// Rewrites 收入统计临时表 of the local database from the takings per day, in one transaction:
// 日期, 金额 and 编号2 = 1, 2, … in day order. Throws DbError.
void rebuildTakingsTable(TADOConnection& local, TADOConnection& main, const Range& range);
// The chart's rows of 收入统计临时表.
Statement takingsTable();

// ---- Items ---------------------------------------------------------------------------------
// Lines of the bills settled (时间) in the range. `category` non-empty: only its items; `item`
// non-empty (and not "全部"): only that item.
Statement itemLines(const Range& range, const QString& category = QString(), const QString& item = QString());
// The same lines grouped by 消费项目: 总数量, 总金额. `name` non-empty: items whose name
// contains it.
Statement itemSummary(const SqlDialect& d, const Range& range, const QString& category = QString(),
                      const QString& name = QString());
// Returned lines (退菜 = "退菜") whose 消费日期 lies in the range.
Statement returnedItems(const Range& range);

// ---- Commissions ---------------------------------------------------------------------------
// Lines with a commission; within the range when one is given.
Statement commissionLines(const std::optional<Range>& range);
// The same grouped by 技师: 总数量, 总提成.
Statement commissionSummary(const std::optional<Range>& range);

// ---- Shift hand-over -----------------------------------------------------------------------
// The one predicate of a row not yet handed over.
QString openShiftPredicate(const QString& alias = QString());
// The open rows with the columns the hand-over sums (id first).
Statement shiftRows();
// The open bills (the hand-over's bill grid and slip).
Statement shiftBills();
// The lines of the open bills.
Statement shiftLines();
// The hand-over records of one handler on one day.
Statement handOvers(const QString& handler, const QDate& day);

}  // namespace SalesQueries
