/*
 * Builds the SQL and the parameters of the sales, commission and shift reports, and runs them
 * through open(). A builder returns a Statement without touching the database; the exception is
 * rebuildTakingsTable(), which copies daily takings from the main database into a local table that
 * takingsTable() then reads. Ranges are half-open: rangeParams() binds the two ends and inRange()
 * writes the matching test, so a statement using one needs the other. Optional conditions are
 * appended to the SQL together with their parameters, before the grouping and ordering.
 */
#include "SalesQueries.h"

#include "Clock.h"
#include "Currency.h"

namespace SalesQueries {

namespace {

// These two names must equal the :从 and :到 that inRange() writes.
const QString kFrom = QStringLiteral("从");
const QString kUntil = QStringLiteral("到");

QVariantHash rangeParams(const Range& r) { return {{kFrom, r.from}, {kUntil, r.until}}; }

// The leading space lets it follow "where" or "and" directly: for 时间 it gives " 时间 >= :从 and 时间 <
// :到".
QString inRange(const QString& column) { return QStringLiteral(" %1 >= :从 and %1 < :到").arg(column); }

// The money columns of the daily totals, each summed through coalesce.
QString sumOf(const QString& column, const QString& as) {
    // A null counts as 0, so a day on which the column is null throughout sums to 0 rather than to
    // null.
    return QStringLiteral("sum(coalesce(%1, 0)) as %2").arg(column, as);
}

}  // namespace

Range Range::today() {
    const QDate d = Clock::today();
    return {d, d.addDays(1)};
}

// The end is exclusive, hence the extra day: 1 to 3 May becomes 1 May up to, but not including, 4
// May.
Range Range::days(const QDate& first, const QDate& last) { return {first, last.addDays(1)}; }

// One second is added for the same reason: an end of 18:00:00 becomes 18:00:01, so rows stamped
// within that second still count.
Range Range::moments(const QDateTime& start, const QDateTime& end) { return {start, end.addSecs(1)}; }

// The connection, the text, the plan flag and the values are all in place before Open() runs the
// statement. Errors are left to the caller.
void open(TADOQuery& q, TADOConnection& db, const Statement& s) {
    q.Connection = &db;
    q.setSQL(s.sql);
    q.PlanForValues = s.planForValues;
    for (auto it = s.params.begin(); it != s.params.end(); ++it) q.ParamByName(it.key()) = it.value();
    q.Open();
}

Statement bills(const Range& range, const QString& billType) {
    Statement s{
        QStringLiteral("select id, 类型, 总流水号, 流水号, 进店时间, 时间, 手牌号, 会员姓名, 消费金额, 打折比率, "
                       "优惠, 抹零, 应收, 实收, 收现金, 找零, 现金收取, 发票金额, 代金卷收取, 会员卡收取, "
                       "会员级别, 会员卡号, 信用卡号, 信用卡收取, 支票支付 from 消费主表 where") +
            inRange(QStringLiteral("时间")) + QStringLiteral(" and coalesce(流水号, '') <> ''"),
        rangeParams(range), true};
    // Adds the condition and its value together, so the SQL has no :类型 without a binding.
    const auto typeIs = [&s](const QString& op, const QString& value) {
        s.sql += QStringLiteral(" and 类型 %1 :类型").arg(op);
        s.params.insert(QStringLiteral("类型"), value);
    };
    // The filter names are not the stored values: 免费帐单 looks for 类型 containing 免单, and 结帐帐单 for
    // either of two exact values. A name matching no branch, such as an empty one, adds no
    // condition and lists every type.
    if (billType == QStringLiteral("免费帐单")) {
        typeIs(QStringLiteral("like"), QStringLiteral("%免单%"));
    } else if (billType == QStringLiteral("挂帐帐单")) {
        typeIs(QStringLiteral("like"), QStringLiteral("%挂单%"));
    } else if (billType == QStringLiteral("外卖未收")) {
        typeIs(QStringLiteral("="), billType);
    } else if (billType == QStringLiteral("结帐帐单")) {
        s.sql += QStringLiteral(" and 类型 in (:堂食, :外卖)");
        s.params.insert(QStringLiteral("堂食"), QStringLiteral("堂食结账"));
        s.params.insert(QStringLiteral("外卖"), QStringLiteral("外卖结账"));
    }
    s.sql += QStringLiteral(" order by 总流水号");
    return s;
}

Statement billLines(const QString& billNo) {
    return {QStringLiteral("select 消费项目, 单价, 消费数量, 金额, 技师, 消费日期 from 消费详细 where 流水号 = :流水号 "
                           "order by id"),
            {{QStringLiteral("流水号"), billNo}}};
}

Statement dailyTotals(const SqlDialect& d, const Range& range) {
    // Cutting a time down to its day differs between databases, so the dialect supplies the
    // expression. It is repeated in select, group by and order by, while the range tests the plain
    // column.
    const QString day = d.dayOf(QStringLiteral("结帐日期"));
    // Days without a bill give no row at all, not a row of zeros.
    return {QStringLiteral("select %1 as 结帐日期, %2, %3, %4, %5, %6 from 消费主表 where")
                    .arg(day, sumOf(QStringLiteral("应收"), QStringLiteral("应收金额")),
                         sumOf(QStringLiteral("现金收取"), QStringLiteral("总现金")),
                         sumOf(QStringLiteral("代金卷收取"), QStringLiteral("总代金卷")),
                         sumOf(QStringLiteral("信用卡收取"), QStringLiteral("信用卡总额")),
                         sumOf(QStringLiteral("会员卡收取"), QStringLiteral("会员卡总额"))) +
                inRange(QStringLiteral("结帐日期")) + QStringLiteral(" group by %1 order by %1").arg(day),
            rangeParams(range), true};
}

Statement dailyTakings(const SqlDialect& d, const Range& range) {
    const QString day = d.dayOf(QStringLiteral("结帐日期"));
    // The first arg() applies only to the literal before it; the group by literal numbers its own
    // %1 and needs an arg() of its own.
    return {QStringLiteral("select %1 as 日期, %2 from 消费主表 where")
                    .arg(day, sumOf(QStringLiteral("实收"), QStringLiteral("实收金额"))) +
                inRange(QStringLiteral("结帐日期")) + QStringLiteral(" group by %1 order by %1").arg(day),
            rangeParams(range), true};
}

void rebuildTakingsTable(TADOConnection& local, TADOConnection& main, const Range& range) {
    TADOQuery q;
    // Read from the main database before the local transaction starts, so a failing query leaves
    // the local table as it was.
    open(q, main, dailyTakings(main.dialect(), range));
    // Emptying and refilling form one transaction: if an insert fails, the rollback brings the old
    // rows back and the error goes on to the caller.
    local.BeginTrans();
    try {
        local.Execute(QStringLiteral("delete from 收入统计临时表"));
        // Numbers the days 1, 2, 3 in date order. The date is stored as text, so this number is
        // what keeps the order.
        int position = 0;
        for (q.First(); !q.Eof(); q.Next())
            local.Execute(
                QStringLiteral("insert into 收入统计临时表 (日期, 金额, 编号2) values (:日期, :金额, :编号2)"),
                {{QStringLiteral("日期"), q.FieldByName(QStringLiteral("日期")).AsString()},
                 {QStringLiteral("金额"), QVariant::fromValue(q.FieldByName(QStringLiteral("实收金额")).AsCurrency())},
                 {QStringLiteral("编号2"), ++position}});
        local.CommitTrans();
    } catch (...) {
        local.RollbackTrans();
        throw;
    }
}

// Has to be opened on the connection that rebuildTakingsTable() was given as local.
Statement takingsTable() { return {QStringLiteral("select 日期, 金额, 编号2 from 收入统计临时表 order by 编号2"), {}}; }

namespace {

// The lines of the bills settled in the range, narrowed by category and item.
Statement soldLines(const QString& select, const Range& range, const QString& category, const QString& item) {
    // The select passed in must use the aliases d for lines and m for bills. The range tests the
    // bill's 时间, not the date of the line.
    Statement s{select + QStringLiteral(" from 消费详细 d join 消费主表 m on m.流水号 = d.流水号 where") +
                    inRange(QStringLiteral("m.时间")),
                rangeParams(range), true};
    // A named item wins and the category is then ignored. An empty item or 全部 falls back to the
    // category, and with that empty too all lines in the range remain.
    if (!item.isEmpty() && item != QStringLiteral("全部")) {
        s.sql += QStringLiteral(" and d.消费项目 = :项目");
        s.params.insert(QStringLiteral("项目"), item);
    } else if (!category.isEmpty()) {
        s.sql += QStringLiteral(" and d.消费项目 in (select 项目名称 from 服务项目 where 项目类别 = :类别)");
        s.params.insert(QStringLiteral("类别"), category);
    }
    return s;
}

// Starts at "from", so callers put their column list in front. Lines whose 提成 is null or 0 are
// left out. Without a range there is no date test and params stays untouched.
QString commissionWhere(const std::optional<Range>& range, QVariantHash& params) {
    QString where = QStringLiteral(" from 消费详细 where coalesce(提成, 0) <> 0");
    if (range) {
        where += QStringLiteral(" and") + inRange(QStringLiteral("消费日期"));
        params = rangeParams(*range);
    }
    return where;
}

}  // namespace

Statement itemLines(const Range& range, const QString& category, const QString& item) {
    Statement s =
        soldLines(QStringLiteral("select d.总流水号, d.流水号, d.消费项目, d.单价, d.消费数量, d.金额, d.技师, "
                                 "d.库存金额"),
                  range, category, item);
    s.sql += QStringLiteral(" order by d.总流水号, d.id");
    return s;
}

Statement itemSummary(const SqlDialect& d, const Range& range, const QString& category, const QString& name) {
    // The empty item makes soldLines() narrow by category alone; the name is then added as a
    // further condition.
    Statement s = soldLines(QStringLiteral("select d.消费项目, sum(coalesce(d.消费数量, 0)) as 总数量, "
                                           "sum(coalesce(d.金额, 0)) as 总金额"),
                            range, category, QString());
    if (!name.isEmpty()) {
        // likeContains() builds the pattern and likeEscape() the clause that goes with it, so the
        // two must stay together.
        s.sql +=
            QStringLiteral(" and d.消费项目 ") + d.likeOperator() + QStringLiteral(" :名称") + SqlDialect::likeEscape();
        s.params.insert(QStringLiteral("名称"), likeContains(name));
    }
    s.sql += QStringLiteral(" group by d.消费项目 order by d.消费项目");
    return s;
}

Statement returnedItems(const Range& range) {
    Statement s{
        QStringLiteral("select 流水号, 总流水号, 手牌号, 消费项目, 退菜原因, 单价, 消费数量, 金额, 技师, 消费日期 "
                       "from 消费详细 where 退菜 = :退菜 and") +
            inRange(QStringLiteral("消费日期")) + QStringLiteral(" order by 消费日期, id"),
        rangeParams(range), true};
    // The column is compared with a text equal to its own name.
    s.params.insert(QStringLiteral("退菜"), QStringLiteral("退菜"));
    return s;
}

Statement commissionLines(const std::optional<Range>& range) {
    Statement s;
    // commissionWhere() also fills s.params while the text is being put together.
    s.sql = QStringLiteral("select 技师, 消费日期, 流水号, 消费项目, 消费数量, 提成") +
            commissionWhere(range, s.params) + QStringLiteral(" order by 技师, 消费日期, id");
    // Without a range the statement has no parameters, so there are no values to plan for.
    s.planForValues = range.has_value();
    return s;
}

Statement commissionSummary(const std::optional<Range>& range) {
    Statement s;
    s.sql = QStringLiteral("select 技师, sum(coalesce(消费数量, 0)) as 总数量, sum(coalesce(提成, 0)) as 总提成") +
            commissionWhere(range, s.params) + QStringLiteral(" group by 技师 order by 技师");
    s.planForValues = range.has_value();
    return s;
}

// A null counts as 否, so a row never marked is still open. With alias m the column becomes m.交班完毕;
// an empty alias leaves it unqualified.
QString openShiftPredicate(const QString& alias) {
    return QStringLiteral("coalesce(%1交班完毕, '否') <> '是'").arg(alias.isEmpty() ? QString() : alias + u'.');
}

// shiftRows(), shiftBills() and shiftLines() share one predicate, so they agree on which bills
// belong to the open shift.
Statement shiftRows() {
    return {QStringLiteral(
                "select id, 类型, 现金收取, 押金, 会员卡收取, 代金卷收取, 信用卡收取, 应收 from 消费主表 where ") +
                openShiftPredicate() + QStringLiteral(" order by id"),
            {}};
}

Statement shiftBills() {
    return {QStringLiteral(
                "select 类型, 总流水号, 流水号, 会员姓名, 消费金额, 优惠, 抹零, 找零, 应收, 时间, 打折比率, "
                "现金收取, 代金卷收取, 信用卡号, 信用卡收取, 会员卡收取, 会员卡号, 会员级别 from 消费主表 where ") +
                openShiftPredicate() + QStringLiteral(" order by id"),
            {}};
}

Statement shiftLines() {
    // The inner join drops bills without lines. Ordering by m.id and then d.id keeps the lines of
    // a bill together, in the order of shiftBills().
    return {QStringLiteral(
                "select d.总流水号, d.流水号, d.消费项目, d.单价, d.消费数量, d.金额 from 消费详细 d join 消费主表 m "
                "on m.流水号 = d.流水号 where ") +
                openShiftPredicate(QStringLiteral("m")) + QStringLiteral(" order by m.id, d.id"),
            {}};
}

Statement handOvers(const QString& handler, const QDate& day) {
    // Using the same day for both ends covers exactly that day: 5 March gives 5 March up to, but
    // not including, 6 March.
    Statement s{
        QStringLiteral("select 编号, 交班时间, 交接员工, 接班人, 交接金额, 前班结余, 现金收入, 挂帐金额, 储值卡收入, "
                       "代金卷收入, 信用卡收入, 营业款总额, 上交营业款, 下放营业款, 当班时间 from 交班管理 where "
                       "交接员工 = :员工 and") +
            inRange(QStringLiteral("交班日期")) + QStringLiteral(" order by 编号"),
        rangeParams(Range::days(day, day))};
    s.params.insert(QStringLiteral("员工"), handler);
    return s;
}

}  // namespace SalesQueries
