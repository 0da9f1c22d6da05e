// The birthday and no-visit reminder lists over 50,000 customers, each against the same
// statement run through plain QSqlQuery (with the same birthday filter on the plain side).
#include "BenchMain.h"
#include "Clock.h"
#include "CustomerCare.h"
#include "Dataset.h"
#include "ProgramFolder.h"
#include "Udm.h"
#include "Ushengri_tx.h"
#include "Uweixiaofei_tx.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

// The item count of an iteration on both sides as well, so the reported rate is per customer in
// the table, not per customer listed.
constexpr int kCustomers = 50000;
// The fixed clock and the seeded visit dates both hang on this day, so a run on another date lists
// the same customers. With 7 days' notice the birthday window runs to 2011-01-04, across the
// year's end.
const QDate kToday(2010, 12, 28);

// The folder is declared before the data module and so is destroyed after it.
struct RemindersDb {
    QTemporaryDir dir;
    TDM dm;
    Tshengri_tixing* birthdays = nullptr;
    Tweixiaofei_tx* noVisit = nullptr;
    RemindersDb() {
        ProgramFolder::setOverride(dir.path());
        Clock::setFixed(QDateTime(kToday, QTime(9, 0)));
        // Static, so the address handed to setHandler stays valid after the constructor returns.
        static QuietDialogs quiet;
        Dialogs::setHandler(&quiet);
        DM = &dm;
        dm.DataModuleCreate();
        TADOConnection& db = dm.ADOConnection1;
        // Both sides take their day counts from this table; without a where clause each of its
        // rows gets the same values.
        db.Execute("update 提醒设置 set 生日提醒天数 = 7, 未消费提醒天数 = 30");
        // Without this transaction each of the 50,000 inserts would be committed on its own.
        db.BeginTrans();
        QSqlQuery q(db.database());
        q.prepare(
            "insert into 会员卡表 (卡号, 姓名, 性别, 会员卡类型, 联系电话, 出生日期, 储值金额, 折扣率, 身份证号, "
            "客户单位, 联系地址, 最后消费时间) values (?, ?, '男', '金卡', '13800000000', ?, 100, '9', "
            "'110101198001010011', '大华公司', '东街1号', ?)");
        // Customer 7, for example, gets card 100007, birthday 1977-01-08 and last visit 2010-12-21
        // 12:00:00; customer 0 has neither a birthday nor a visit.
        for (int i = 0; i < kCustomers; ++i) {
            q.bindValue(0, QString::number(100000 + i));
            q.bindValue(1, QString("客户%1").arg(i));
            // Birthdays over every day of the year; every hundredth customer without one.
            q.bindValue(2,
                        i % 100 == 0 ? QString() : QDate(1970 + i % 40, 1, 1).addDays(i % 366).toString("yyyy-MM-dd"));
            // Last visits over the last 100 days; every tenth customer never came.
            q.bindValue(
                3, i % 10 == 0 ? QVariant() : QVariant(kToday.addDays(-(i % 100)).toString("yyyy-MM-dd 12:00:00")));
            q.exec();
        }
        db.CommitTrans();
        birthdays = new Tshengri_tixing;
        noVisit = new Tweixiaofei_tx;
    }
};

// Built at the first call, which each benchmark makes before its timed loop, so the filling is not
// measured and all four share the same rows.
RemindersDb& remindersDb() {
    static RemindersDb f;
    return f;
}

// The id goes in front, so a reminder column at index k is found at k + 1 in a row.
QString shownColumns() { return QStringLiteral("id, ") + CustomerCare::reminderColumns().join(QStringLiteral(", ")); }

// Reads every row of a plain query into memory, as the dataset does.
std::vector<QVariant> readAll(QSqlQuery& q, int columns) {
    // Cells lie row after row: column c of row r is at r * columns + c. The columns passed must
    // match the select, or the rows shift.
    std::vector<QVariant> rows;
    while (q.next())
        for (int c = 0; c < columns; ++c) rows.push_back(q.value(c));
    return rows;
}

void BM_BirthdayList(benchmark::State& state) {
    RemindersDb& f = remindersDb();
    for (auto _ : state) {
        // Showing a window that is already visible does nothing, so it is hidden first.
        f.birthdays->hide();
        f.birthdays->show();
        benchmark::DoNotOptimize(f.birthdays->ADOQuery1.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * kCustomers);
    state.counters["listed"] = f.birthdays->ADOQuery1.RecordCount();
}

void BM_BirthdayListPlain(benchmark::State& state) {
    RemindersDb& f = remindersDb();
    const int columns = CustomerCare::reminderColumns().size() + 1;
    // The column must be among the reminder columns: indexOf gives -1 for a missing one, and the
    // sum would then point at the id.
    const int birthColumn = 1 + static_cast<int>(CustomerCare::reminderColumns().indexOf(QStringLiteral("出生日期")));
    size_t listed = 0;
    for (auto _ : state) {
        // Read inside the loop, so the plain side's time includes looking up the setting.
        QSqlQuery days(f.dm.ADOConnection1.database());
        days.exec("select 生日提醒天数 from 提醒设置 order by id limit 1");
        days.next();
        // The last day still listed: the comparison below includes it.
        const QDate last = kToday.addDays(days.value(0).toInt());
        QSqlQuery q(f.dm.ADOConnection1.database());
        q.setForwardOnly(true);
        q.exec("select " + shownColumns() + " from 会员卡表 order by id");
        const std::vector<QVariant> rows = readAll(q, columns);
        struct Due {
            qint64 day, id;
            size_t row;
        };
        std::vector<Due> due;
        for (size_t r = 0; r * columns < rows.size(); ++r) {
            const std::optional<QDate> next =
                CustomerCare::nextBirthday(rows[r * columns + birthColumn].toString(), kToday);
            // A customer for whom nextBirthday gives no date is left out.
            if (next && *next <= last) due.push_back({next->toJulianDay(), rows[r * columns].toLongLong(), r});
        }
        // Sorting by Julian day keeps 31 December ahead of 2 January; the id settles equal days,
        // which std::sort alone would leave in no fixed order.
        std::sort(due.begin(), due.end(),
                  [](const Due& a, const Due& b) { return a.day != b.day ? a.day < b.day : a.id < b.id; });
        listed = due.size();
        benchmark::DoNotOptimize(due.data());
    }
    state.SetItemsProcessed(state.iterations() * kCustomers);
    state.counters["listed"] = static_cast<double>(listed);
}

void BM_NoVisitList(benchmark::State& state) {
    RemindersDb& f = remindersDb();
    for (auto _ : state) {
        f.noVisit->hide();
        f.noVisit->show();
        benchmark::DoNotOptimize(f.noVisit->ADOQuery1.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * kCustomers);
    state.counters["listed"] = f.noVisit->ADOQuery1.RecordCount();
}

void BM_NoVisitListPlain(benchmark::State& state) {
    RemindersDb& f = remindersDb();
    const int columns = CustomerCare::reminderColumns().size() + 1;
    // Turned into positional form once, outside the loop; preparing and running it are timed.
    const QString sql = parseNamedParameters(CustomerCare::noVisitSql(shownColumns())).sql;
    size_t listed = 0;
    for (auto _ : state) {
        QSqlQuery days(f.dm.ADOConnection1.database());
        days.exec("select 未消费提醒天数 from 提醒设置 order by id limit 1");
        days.next();
        QSqlQuery q(f.dm.ADOConnection1.database());
        q.setForwardOnly(true);
        q.prepare(sql);
        // The cut-off is the only value bound, at position 0.
        q.bindValue(0, CustomerCare::noVisitCutOff(kToday, days.value(0).toInt()));
        q.exec();
        const std::vector<QVariant> rows = readAll(q, columns);
        // The cells are flat, so dividing by the columns gives the rows.
        listed = rows.size() / columns;
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kCustomers);
    state.counters["listed"] = static_cast<double>(listed);
}

BENCHMARK(BM_BirthdayList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BirthdayListPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoVisitList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoVisitListPlain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
