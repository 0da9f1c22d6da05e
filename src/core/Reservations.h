#pragma once
// Reservations of a tag for a date and a time slot of the day (预定信息): the slot texts the
// main window's filter and the reservation windows offer, the slot of the time now, and the
// booking itself, shared by the reservation window and the phone-order window.
#include "Dataset.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class QComboBox;

namespace Reservations {

// The slot list by ReservationSlotMode: for "新" one text per 预定时间段 row in 编号 order,
// 时段名称 + ":" + 开始时间 + "-" + 结束时间; otherwise the two fixed slots. Reservations and
// the floor view match slots on these texts.
QStringList slotTexts(TADOConnection& db);

// Index in slotTexts() of the slot of `now`: for "新" the last row whose 开始时间 is before the
// time "hh:mm:ss" and whose 结束时间 is not (text comparison), 0 when none; otherwise 1 from
// 16:00 on, else 0.
int currentSlotIndex(TADOConnection& db, const QDateTime& now);

// Fills a slot box with slotTexts() and selects the slot of `now` (none when the list is
// empty): the main window's filter and the phone-order window's booking page.
void fillSlotBox(QComboBox& box, TADOConnection& db, const QDateTime& now);

struct Booking {
    QString tag;          // 手牌号
    QDate date;           // 预定日期 (stored at 00:00:00)
    QString slot;         // 时间段, a text of slotTexts()
    QString name;         // 宾客姓名
    QString phone;        // 宾客电话
    QString guests;       // 人数
    QDateTime arrival;    // 预抵时间
    QDateTime holdUntil;  // 保留时间
    QString note;         // 备注
    // 会员卡表.id of a chosen customer; empty adds the guest as a new customer.
    QString customerId;
    // A booking taken on a call: a chosen customer's 联系地址 becomes `address`, and a new
    // customer row also gets `address`, `district` (客户地区) and `position` (职位).
    bool fromCall = false;
    QString address, district, position;
};

enum class BookResult {
    Booked,
    Taken,  // the tag already has a reservation for that date and slot
};

// Books in one transaction: the duplicate check, the new customer row (when none was chosen)
// and the reservation. A reservation another workstation wrote meanwhile gives Taken with
// nothing written. Throws DbError on other failures (rolled back).
// `newCustomerId`, when given, receives the id of the customer row inserted (empty when none).
BookResult book(TADOConnection& db, const Booking& b, QString* newCustomerId = nullptr);

}  // namespace Reservations
