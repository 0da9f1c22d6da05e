/*
 * Works out what a timed stay costs and writes it into the bill's room-fee line. ComputeRoomFee is
 * pure arithmetic on two times and a standard: a full-day band bills the whole stay, any other
 * band only the hours that fall inside it. UpdateRoomFee loads the standard through the tag's
 * area, computes the charge before taking any lock, then stores it under the tag's lock. The two
 * other update functions only choose which lines to pass to it.
 */
#include "RoomFee.h"

#include "Clock.h"
#include "Dataset.h"
#include "TagStates.h"
#include "TimedCharge.h"
#include "WriteLocks.h"

namespace {

constexpr qint64 kDay = 24 * 3600;

// Hours of a span of seconds, to four decimals.
Currency hoursOf(qint64 seconds) { return Currency(static_cast<int>(std::max<qint64>(seconds, 0))) / Currency(3600); }

// The time-slice rule on a stay of `seconds`.
Currency sliceUnits(qint64 seconds, int slice) {
    // With a slice of 10 minutes, a stay up to 40 minutes costs half a unit and one up to 60
    // minutes a whole one. Beyond that each hour adds a half once 10 minutes are passed and
    // another after 40, so 3 h 15 min gives 3.5 and 3 h 45 min gives 4.
    const Currency half = Currency::fromRaw(Currency::Scale / 2);
    if (seconds <= (slice + 30) * 60LL) return half;
    if (seconds <= 3600) return Currency(1);
    const qint64 h = seconds / 3600;
    Currency n(static_cast<int>(h));
    if (seconds > (60 * h + slice) * 60) n += half;
    if (seconds > (60 * h + 30 + slice) * 60) n += half;
    return n;
}

QTime timeOf(const QString& text) {
    // QTime cannot hold 24:00:00, so it becomes midnight, and the caller moves the band's end to
    // the next day.
    if (text.trimmed() == QLatin1String("24:00:00")) return QTime(0, 0);
    return QTime::fromString(text.trimmed(), QLatin1String(Clock::TimeFormat));
}

const QString& kOneUnit = kChargeOneUnit;
const QString& kHalfHour = kChargeHalfHour;
const QString& kSlices = kChargeSlices;

}  // namespace

std::optional<RoomFeeCharge> ComputeRoomFee(const QDateTime& arrival, const QDateTime& now, const RoomFeeStandard& st) {
    const qint64 secs = std::max<qint64>(arrival.secsTo(now), 0);
    const qint64 H = secs / 3600;
    const qint64 R = (secs - H * 3600) / 60;
    const qint64 D = H / 24;
    const bool freeCovers = st.freeMinutes * 60LL > secs;
    const Currency P = st.price;

    if (st.bandStart.trimmed() == QLatin1String("00:00:00") && st.bandEnd.trimmed() == QLatin1String("24:00:00")) {
        Currency n;
        if (st.method == kOneUnit) {
            // The unit begun is charged whole: 2 h 10 min gives H = 2 and so 3 units, while a stay
            // shorter than the free minutes gives 1.
            n = freeCovers ? Currency(1) : Currency(static_cast<int>(H + 1));
        } else if (st.method == kHalfHour) {
            n = Currency(static_cast<int>((freeCovers ? 0 : H) + (R > 30 ? 1 : 0)));
        } else if (st.method == kSlices) {
            n = sliceUnits(secs, st.sliceMinutes);
        } else {
            return std::nullopt;
        }
        return RoomFeeCharge{n, P, n * P};
    }

    // A band within the day: the hours of the stay that fall inside it.
    const QTime s = timeOf(st.bandStart), e = timeOf(st.bandEnd);
    // Whole days are taken off the end and billed as D full bands, which leaves less than 24 hours
    // from arrival to T. For a band 18:00 to 02:00, arriving at 20:00 and leaving 26 hours later
    // at 22:00 gives D = 1, a base of 8 hours and T at 22:00 on the first day; the 2 hours from
    // arrival to T make 10.
    const QDateTime T = now.addDays(-D);
    QDateTime S0(T.date(), s), E0(T.date(), e);
    // This must come before the midnight test: a band 18:00 to 24:00 would otherwise have its end
    // before its start and be taken for one that crosses midnight.
    if (st.bandEnd.trimmed() == QLatin1String("24:00:00")) E0 = E0.addDays(1);
    if (E0 <= S0) {
        // The band crosses midnight: the instance that T falls in or follows.
        if (T.time() < e)
            S0 = S0.addDays(-1);
        else
            E0 = E0.addDays(1);
    }
    const Currency BH(static_cast<int>(S0.secsTo(E0) / 3600));
    const Currency base = Currency(static_cast<int>(D)) * BH;
    Currency x;
    if (arrival < S0) {
        // T may still lie before the band opens; hoursOf turns that negative span into zero.
        x = T >= E0 ? base + BH : base + hoursOf(S0.secsTo(T));
    } else if (E0 < arrival) {
        x = base;
    } else {
        x = T < E0 ? base + hoursOf(arrival.secsTo(T)) : base + hoursOf(arrival.secsTo(E0));
    }
    if (x < Currency()) x = Currency();

    // A stay that misses the band has x = 0, and 0 >= 0 makes it free even when the standard has
    // no free minutes. Without that test the half-hour and slice rules would still charge for it.
    const Currency free(st.freeMinutes);
    const Currency minutes = x * Currency(60);
    Currency n;
    if (st.method == kOneUnit) {
        n = free >= minutes ? Currency() : x.rounded(0, Currency::Rounding::Up);
    } else if (st.method == kHalfHour) {
        if (free >= minutes) {
            n = Currency();
        } else {
            n = x.rounded(0, Currency::Rounding::HalfEven) >= x ? x.wholePart() + Currency(1) : x.wholePart();
        }
    } else if (st.method == kSlices) {
        // The slice rule works on whole seconds; the band minutes are exact to four decimals.
        const qint64 mmSecs = (minutes * Currency(60)).rounded(0).raw() / Currency::Scale;
        n = free >= minutes ? Currency() : sliceUnits(mmSecs, st.sliceMinutes);
    } else {
        // Here an unknown method bills the exact hours, without rounding or free minutes.
        n = x;
    }
    const Currency amount = n * P;
    // Within a band the line shows one unit at the full amount, unlike the full-day case, which
    // shows the units and the hourly price.
    return RoomFeeCharge{Currency(1), amount, amount};
}

QString ElapsedText(const QDateTime& arrival, const QDateTime& now) {
    const QString prefix = QStringLiteral("已用时间：");
    if (!arrival.isValid()) return prefix;
    // 7500 seconds read as 2 hours 5 minutes; leftover seconds are dropped.
    const qint64 secs = std::max<qint64>(arrival.secsTo(now), 0);
    return prefix + QString::number(secs / 3600) + QStringLiteral("小时") + QString::number(secs % 3600 / 60) +
           QStringLiteral("分钟");
}

void UpdateRoomFee(TADOConnection& db, const QString& tag, qint64 lineId) {
    TADOQuery q(&db);
    // The left join keeps a tag whose area has no row; its standard then reads as empty and the
    // function returns below.
    q.setSQL(
        QStringLiteral("select t.进店时间, a.计时标准 from 手牌表 t left join 包房区域 a on a.包房区域 = t.包房区域 "
                       "where t.手牌号 = :手牌号"));
    q.ParamByName(QStringLiteral("手牌号")) = tag;
    q.Open();
    if (q.IsEmpty()) return;
    const QString standardName = q.FieldByName(QStringLiteral("计时标准")).AsString();
    const QDateTime arrival = q.FieldByName(QStringLiteral("进店时间")).AsDateTime();
    if (standardName.isEmpty() || !arrival.isValid()) return;

    q.setSQL(QStringLiteral("select * from 计时设置 where 名称 = :名称"));
    q.ParamByName(QStringLiteral("名称")) = standardName;
    q.Open();
    if (q.IsEmpty()) return;
    RoomFeeStandard st;
    st.method = q.FieldByName(QStringLiteral("不足计费单位的计算方法")).AsString();
    st.sliceMinutes = q.FieldByName(QStringLiteral("计费时间片")).AsInteger();
    st.freeMinutes = q.FieldByName(QStringLiteral("多少分钟内特殊价格")).AsInteger();

    // Only the band with the lowest id counts, even if the standard has several.
    q.setSQL(QStringLiteral("select * from 计费时间段 where 名称 = :名称 order by id") + db.dialect().limit(1));
    q.ParamByName(QStringLiteral("名称")) = standardName;
    q.Open();
    if (q.IsEmpty()) return;  // a standard without a band charges nothing
    st.bandStart = q.FieldByName(QStringLiteral("开始时间")).AsString();
    st.bandEnd = q.FieldByName(QStringLiteral("结束时间")).AsString();
    st.price = q.FieldByName(QStringLiteral("单价")).AsCurrency();

    const auto charge = ComputeRoomFee(arrival, Clock::now(), st);
    if (!charge) return;
    // Under the tag's lock, while it is still occupied, as every writer of open lines.
    WriteLocks::Transact(db, [&](WriteLocks::Transaction& tx) {
        const QList<WriteLocks::TagRow> rows = WriteLocks::LockTags(db, {tag}, {});
        const WriteLocks::TagRow* r = WriteLocks::Find(rows, tag);
        // The state is tested again because the tag may have been settled since the charge was
        // computed; its line is then left alone.
        if (!r || r->state != TagStates::Busy) return;
        db.Execute(
            QStringLiteral("update 店内消费记录 set 金额 = :金额, 消费数量 = :数量, 单价 = :单价 where id = :id"),
            {{QStringLiteral("金额"), QVariant::fromValue(charge->amount)},
             {QStringLiteral("数量"), QVariant::fromValue(charge->quantity)},
             {QStringLiteral("单价"), QVariant::fromValue(charge->unitPrice)},
             {QStringLiteral("id"), lineId}});
        tx.Commit();
    });
}

void UpdateRoomFeeForTag(TADOConnection& db, const QString& tag) {
    const QVariant id =
        db.Scalar(QStringLiteral("select id from 店内消费记录 where 手牌号 = :手牌号 and 消费项目 = '房间费' "
                                 "order by id") +
                      db.dialect().limit(1),
                  {{QStringLiteral("手牌号"), tag}});
    // No room-fee line gives an invalid value, and nothing is done.
    if (id.isValid() && !id.isNull()) UpdateRoomFee(db, tag, id.toLongLong());
}

void UpdateRoomFeesForBill(TADOConnection& db, const QString& mainTag) {
    TADOQuery q(&db);
    // coalesce lets a line with a null 退菜 count as not returned; a bare comparison with null would
    // drop it.
    q.setSQL(
        QStringLiteral("select id, 手牌号 from 店内消费记录 where 主牌 = :主牌 and 消费项目 = '房间费' "
                       "and coalesce(退菜, '') <> '退菜' order by id"));
    q.ParamByName(QStringLiteral("主牌")) = mainTag;
    q.Open();
    // Each line is brought up to date by its own call, so a DbError on one leaves the lines after
    // it unchanged.
    for (q.First(); !q.Eof(); q.Next())
        UpdateRoomFee(db, q.FieldByName(QStringLiteral("手牌号")).AsString(),
                      q.FieldByName(QStringLiteral("id")).AsLargeInt());
}
