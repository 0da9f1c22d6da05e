#pragma once
// The rules of keeping in touch with customers, without a window: points redemption (one
// transaction, points taken only while they cover the gift), the birthday reminder's dates and
// the no-visit reminder's cut-off day.
#include "Currency.h"
#include "Dataset.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace CustomerCare {

// ---- Points redemption --------------------------------------------------------------------

// One exchange of points for a gift (a row of 积分兑换记录).
struct Redemption {
    qint64 customerId = 0;  // 会员卡表.id (客户编号)
    QString name;           // 客户姓名
    QDate date;             // 兑换日期
    QString gift;           // 兑换礼品
    Currency points;        // 兑换积分
    QString note;           // 备注
};

// The customer id shown in the redemption window as a number; nullopt for "无" or anything
// that is not a customer id.
std::optional<qint64> customerId(const QString& label);
// The points typed in 等价积分: a number above 0, else nullopt.
std::optional<Currency> pointsToSpend(const QString& text);

// Records the redemption and takes its points from the customer, in one transaction. The
// points are taken by one conditional update, so two workstations never spend the same points.
// False (nothing written) when the customer is gone or has fewer points. Throws DbError
// (nothing written).
bool redeem(TADOConnection& db, const Redemption& r);

// ---- Follow-up calls (回访记录) ---------------------------------------------------------------

// One recorded call, the same for every customer it names.
struct FollowUp {
    QDate date;            // 回访日期
    QString time;          // 回访时间 ("hh:mm:ss")
    QString caller;        // 回访人员
    QString result;        // 成功失败
    QString satisfaction;  // 客户满意度
    QString remark;        // 回访备注
    QString reason;        // 失败原因
};
// A customer the call was made to.
struct Visited {
    QString id;    // 客户编号 (会员卡表.id as text)
    QString name;  // 客户姓名
};
// Records the call for every customer, in one transaction: all rows or none. Throws DbError.
void recordFollowUps(TADOConnection& db, const FollowUp& call, const std::vector<Visited>& customers);

// ---- Reminder settings (提醒设置) ------------------------------------------------------------

struct ReminderSettings {
    bool birthday = false;  // 生日提醒 "是"
    int birthdayDays = 0;   // 生日提醒天数
    bool noVisit = false;   // 未消费提醒 "是"
    int noVisitDays = 0;    // 未消费提醒天数
};
// The settings row; both reminders off (and no days) when the table has no row. Throws DbError.
ReminderSettings readReminders(TADOConnection& db);
// Writes the settings row with one statement, inserting it when the table has none. Throws
// DbError (nothing written).
void writeReminders(TADOConnection& db, const ReminderSettings& s);

// ---- Birthday reminder --------------------------------------------------------------------

// The first birthday on or after `today` of someone born on `birthDate` ("yyyy-MM-dd", or a
// date-time starting so). Someone born on 29 February has it on 28 February in a common year.
// nullopt when the text is not a valid date.
std::optional<QDate> nextBirthday(const QString& birthDate, const QDate& today);

// The customers whose next birthday lies from today to `days` days on, both included: their
// positions in `customers` (as read), ordered by next birthday, then by `id`. `customers`
// holds the columns `id` and `出生日期`.
std::vector<int> birthdaysDue(const TADOQuery& customers, const QDate& today, int days);

// ---- No-visit reminder ----------------------------------------------------------------------

// The statement of the customers who have not come for more than `days` days: their
// `最后消费时间` is before the day bound as :截止 (see noVisitCutOff), or missing; in `id` order.
QString noVisitSql(const QString& columns);
// The day (as "yyyy-MM-dd" text) before which a last visit counts as too long ago.
QString noVisitCutOff(const QDate& today, int days);

// The columns both reminder lists show.
QStringList reminderColumns();

}  // namespace CustomerCare
