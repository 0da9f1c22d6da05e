/*
 * Holds the rules and statements behind points redemption, follow-up calls and customer reminders,
 * without any window code. Each function that writes opens its own transaction, commits it when
 * all is done, and on a DbError rolls back and passes the error on. Birthday reminders are worked
 * out in memory from a loaded dataset, while the no-visit reminder is a statement whose :截止
 * parameter takes the text from noVisitCutOff.
 */
#include "CustomerCare.h"

#include "Clock.h"

#include <algorithm>

namespace CustomerCare {

// Surrounding spaces are ignored. Empty text, other characters, a number too large for 64 bits,
// zero and negatives all give nullopt.
std::optional<qint64> customerId(const QString& label) {
    bool ok = false;
    const qint64 id = label.trimmed().toLongLong(&ok);
    if (!ok || id <= 0) return std::nullopt;
    return id;
}

std::optional<Currency> pointsToSpend(const QString& text) {
    const std::optional<Currency> points = Currency::parse(text);
    // Zero and negative points are refused: a negative amount would add to the balance in redeem.
    if (!points || *points <= Currency()) return std::nullopt;
    return points;
}

// Records the gift and takes the points off the card, both or neither. False means that the card
// was not found or has too few points, and nothing is kept.
bool redeem(TADOConnection& db, const Redemption& r) {
    db.BeginTrans();
    try {
        db.Execute(QStringLiteral("insert into 积分兑换记录 (客户编号, 客户姓名, 兑换日期, 兑换礼品, 兑换积分, 备注) "
                                  "values (:客户编号, :客户姓名, :兑换日期, :兑换礼品, :兑换积分, :备注)"),
                   {{QStringLiteral("客户编号"), QString::number(r.customerId)},
                    {QStringLiteral("客户姓名"), r.name},
                    {QStringLiteral("兑换日期"), r.date.startOfDay()},
                    {QStringLiteral("兑换礼品"), r.gift},
                    {QStringLiteral("兑换积分"), QVariant::fromValue(r.points)},
                    {QStringLiteral("备注"), r.note}});
        // The balance is checked and reduced in one statement, so no other redemption can slip in
        // between. With 80 points and 100 to spend no row matches, the count is 0 and the record
        // inserted above is rolled back. A null balance counts as 0.
        const int changed =
            db.Execute(QStringLiteral("update 会员卡表 set 当前积分 = coalesce(当前积分, 0) - :积分 "
                                      "where id = :id and coalesce(当前积分, 0) >= :积分"),
                       {{QStringLiteral("积分"), QVariant::fromValue(r.points)}, {QStringLiteral("id"), r.customerId}});
        if (changed != 1) {
            db.RollbackTrans();
            return false;
        }
        db.CommitTrans();
        return true;
    } catch (const DbError&) {
        db.RollbackTrans();
        throw;
    }
}

// Writes one record per customer, all sharing the details of the same call. All batches are in one
// transaction, so a failure in a later one also undoes the earlier ones. An empty list writes
// nothing.
void recordFollowUps(TADOConnection& db, const FollowUp& call, const std::vector<Visited>& customers) {
    // Rows per statement: the call's values are bound once, each customer adds two.
    constexpr size_t kRowsPerStatement = 200;
    const QVariantHash shared{{QStringLiteral("日期"), call.date.startOfDay()},
                              {QStringLiteral("时间"), call.time},
                              {QStringLiteral("人员"), call.caller},
                              {QStringLiteral("结果"), call.result},
                              {QStringLiteral("满意度"), call.satisfaction},
                              {QStringLiteral("备注"), call.remark},
                              {QStringLiteral("原因"), call.reason}};
    db.BeginTrans();
    try {
        for (size_t first = 0; first < customers.size(); first += kRowsPerStatement) {
            // 450 customers make batches of 200, 200 and 50.
            const size_t last = std::min(customers.size(), first + kRowsPerStatement);
            QString sql = QStringLiteral(
                "insert into 回访记录 (回访日期, 回访时间, 回访人员, 成功失败, 客户满意度, 回访备注, 失败原因, "
                "客户编号, 客户姓名) values ");
            // Each batch starts from a fresh copy, so a shorter last batch carries no leftover
            // customer parameters from the one before.
            QVariantHash params = shared;
            for (size_t i = first; i < last; ++i) {
                // Numbered from 0 within the batch: :编号0 and :姓名0 up to 199. A full batch binds 7
                // shared and 400 customer values.
                const QString n = QString::number(i - first);
                if (i > first) sql += QStringLiteral(", ");
                sql += QStringLiteral("(:日期, :时间, :人员, :结果, :满意度, :备注, :原因, :编号") + n +
                       QStringLiteral(", :姓名") + n + u')';
                params.insert(QStringLiteral("编号") + n, customers[i].id);
                params.insert(QStringLiteral("姓名") + n, customers[i].name);
            }
            db.Execute(sql, params);
        }
        db.CommitTrans();
    } catch (const DbError&) {
        db.RollbackTrans();
        throw;
    }
}

// Takes the row with the lowest id. An empty table gives the defaults of ReminderSettings, and any
// flag other than 是 reads as off.
ReminderSettings readReminders(TADOConnection& db) {
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select 生日提醒, 生日提醒天数, 未消费提醒, 未消费提醒天数 from 提醒设置 order by id") +
             db.dialect().limit(1));
    q.Open();
    ReminderSettings s;
    if (q.IsEmpty()) return s;
    const QString yes = QStringLiteral("是");
    s.birthday = q.FieldByName(QStringLiteral("生日提醒")).AsString() == yes;
    s.birthdayDays = q.FieldByName(QStringLiteral("生日提醒天数")).AsInteger();
    s.noVisit = q.FieldByName(QStringLiteral("未消费提醒")).AsString() == yes;
    s.noVisitDays = q.FieldByName(QStringLiteral("未消费提醒天数")).AsInteger();
    return s;
}

void writeReminders(TADOConnection& db, const ReminderSettings& s) {
    const auto flag = [](bool on) { return on ? QStringLiteral("是") : QStringLiteral("否"); };
    const QVariantHash values{{QStringLiteral("生日提醒"), flag(s.birthday)},
                              {QStringLiteral("生日提醒天数"), s.birthdayDays},
                              {QStringLiteral("未消费提醒"), flag(s.noVisit)},
                              {QStringLiteral("未消费提醒天数"), s.noVisitDays}};
    db.BeginTrans();
    try {
        // There is no where clause: every row gets the same values, so it does not matter which
        // one readReminders picks. A count of 0 means that the table is empty, and only then is a
        // row inserted.
        const int changed =
            db.Execute(QStringLiteral("update 提醒设置 set 生日提醒=:生日提醒,生日提醒天数=:生日提醒天数,"
                                      "未消费提醒=:未消费提醒,未消费提醒天数=:未消费提醒天数"),
                       values);
        if (changed == 0)
            db.Execute(QStringLiteral("insert into 提醒设置 (生日提醒, 生日提醒天数, 未消费提醒, 未消费提醒天数) "
                                      "values (:生日提醒, :生日提醒天数, :未消费提醒, :未消费提醒天数)"),
                       values);
        db.CommitTrans();
    } catch (const DbError&) {
        db.RollbackTrans();
        throw;
    }
}

namespace {

// That month and day in `year`; 29 February is 28 February in a common year.
QDate birthdayIn(int year, int month, int day) {
    // Without this, 29 February of a common year would be an invalid date.
    if (month == 2 && day == 29 && !QDate::isLeapYear(year)) return QDate(year, 2, 28);
    return QDate(year, month, day);
}

}  // namespace

// The first birthday on or after `today`; one that falls today counts. Text that is not a date in
// the expected form gives nullopt.
std::optional<QDate> nextBirthday(const QString& birthDate, const QDate& today) {
    const QString text = birthDate.trimmed();
    // A date, or a date-time whose date part comes first.
    if (text.size() < 10 || (text.size() > 10 && text.at(10) != u' ')) return std::nullopt;
    const QDate born = QDate::fromString(text.left(10), QString::fromLatin1(Clock::DateFormat));
    if (!born.isValid() || !today.isValid()) return std::nullopt;
    QDate next = birthdayIn(today.year(), born.month(), born.day());
    // Built again from the birth date rather than by adding a year to `next`, so 29 February
    // returns in a leap year: on 1 March 2027 the birthday of 28 February is past, and the next is
    // 29 February 2028.
    if (next < today) next = birthdayIn(today.year() + 1, born.month(), born.day());
    return next;
}

// Returns row numbers of `customers`, not ids, so they hold only while the dataset keeps its rows
// and order. The range includes both ends: with 0 days only today's birthdays are due. A missing
// column or negative `days` gives an empty list.
std::vector<int> birthdaysDue(const TADOQuery& customers, const QDate& today, int days) {
    const int idColumn = customers.FieldIndex(QStringLiteral("id"));
    const int birthColumn = customers.FieldIndex(QStringLiteral("出生日期"));
    if (idColumn < 0 || birthColumn < 0 || days < 0) return {};
    const QDate last = today.addDays(days);
    struct Due {
        qint64 julianDay;
        qint64 id;
        int row;
    };
    std::vector<Due> due;
    for (int row = 0; row < customers.RecordCount(); ++row) {
        const QVariant& birth = customers.valueAt(row, birthColumn);
        if (birth.isNull()) continue;
        const std::optional<QDate> next = nextBirthday(birth.toString(), today);
        if (!next || *next > last) continue;
        due.push_back({next->toJulianDay(), customers.valueAt(row, idColumn).toLongLong(), row});
    }
    // Sorted by the coming date, not by month and day, so 30 December stands before 2 January at
    // the turn of the year. The id settles equal dates, which keeps the order the same on each
    // run.
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        return a.julianDay != b.julianDay ? a.julianDay < b.julianDay : a.id < b.id;
    });
    std::vector<int> rows;
    rows.reserve(due.size());
    for (const Due& d : due) rows.push_back(d.row);
    return rows;
}

// `columns` goes into the statement as it stands, so it must be SQL column text and not user
// input. Customers with a null or empty last visit are listed too.
QString noVisitSql(const QString& columns) {
    return QStringLiteral("select ") + columns +
           QStringLiteral(
               " from 会员卡表 where 最后消费时间 < :截止 or 最后消费时间 is null or 最后消费时间 = '' "
               "order by id");
}

// 30 days before 31 March is 1 March. As noVisitSql compares with <, a customer last seen on the
// cut-off day itself is not listed.
QString noVisitCutOff(const QDate& today, int days) {
    return today.addDays(-days).toString(QString::fromLatin1(Clock::DateFormat));
}

QStringList reminderColumns() {
    return {QStringLiteral("姓名"),     QStringLiteral("性别"),     QStringLiteral("会员卡类型"),
            QStringLiteral("卡号"),     QStringLiteral("联系电话"), QStringLiteral("出生日期"),
            QStringLiteral("储值金额"), QStringLiteral("折扣率"),   QStringLiteral("身份证号"),
            QStringLiteral("客户单位"), QStringLiteral("联系地址")};
}

}  // namespace CustomerCare
