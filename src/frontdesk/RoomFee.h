#pragma once
// Timed room billing: the charge of a tag's stay under its area's timing standard, held in
// the bill's open line "房间费".
#include "Currency.h"

#include <QDateTime>
#include <QString>

#include <optional>

class TADOConnection;

struct RoomFeeStandard {
    QString method;                                  // 不足计费单位的计算方法
    int sliceMinutes = 0;                            // 计费时间片
    int freeMinutes = 0;                             // 多少分钟内特殊价格
    QString bandStart = QStringLiteral("00:00:00");  // 计费时间段.开始时间
    QString bandEnd = QStringLiteral("24:00:00");    // 计费时间段.结束时间
    Currency price;                                  // 计费时间段.单价, per hour
};

struct RoomFeeCharge {
    Currency quantity;   // 消费数量
    Currency unitPrice;  // 单价
    Currency amount;     // 金额
};

// The charge of a stay from `arrival` to `now`. Nothing (nullopt) for a method the rule does
// not know on a full-day band. A clock behind the arrival counts as a stay of no time, and a
// band that crosses midnight ends on the next day, so the charge is never negative.
std::optional<RoomFeeCharge> ComputeRoomFee(const QDateTime& arrival, const QDateTime& now,
                                            const RoomFeeStandard& standard);

// "已用时间：" + hours + "小时" + minutes + "分钟"; "已用时间：" alone without an arrival time.
QString ElapsedText(const QDateTime& arrival, const QDateTime& now);

// Brings one room-fee line (店内消费记录.id) up to date for the stay of `tag`. Does nothing
// when the tag's area has no standard, the standard does not exist or has no band, or the
// tag has no arrival time, and when the tag is no longer occupied (under its lock). Throws DbError.
void UpdateRoomFee(TADOConnection& db, const QString& tag, qint64 lineId);
// The floor view's use: the tag's first room-fee line (returned or not), if any.
void UpdateRoomFeeForTag(TADOConnection& db, const QString& tag);
// The checkout's use: every room-fee line of the bill of `mainTag` that is not returned,
// each against its own tag's arrival and standard.
void UpdateRoomFeesForBill(TADOConnection& db, const QString& mainTag);
