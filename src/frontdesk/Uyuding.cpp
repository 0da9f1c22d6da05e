/*
 * Takes a reservation for one tag: the fields are reset for the tag, filled by hand or from the
 * customer picker, checked, and handed to Reservations::book as one Booking. ShowFor is the way
 * in, since it sets TagNo, which both the reset and the booking read. A failed check, a database
 * error or a slot already taken leaves the window open with the entries intact; a successful
 * booking refreshes the floor and closes it.
 */
#include "Uyuding.h"

#include "Clock.h"
#include "Dialogs.h"
#include "EnterKeys.h"
#include "FloorRefresh.h"
#include "FormParts.h"
#include "Openers.h"
#include "Reservations.h"
#include "Udm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

FormRef<Tyuding> yuding;

namespace {
// Stands for "no customer chosen" in Label14. Button1Click compares the label with it, so every
// reset has to use this same constant, or the placeholder would be booked as a customer id.
const QString kNone = QStringLiteral("空");
}

Tyuding::Tyuding(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tyuding::build() {
    setObjectName(QStringLiteral("yuding"));
    setWindowTitle(QStringLiteral("预定"));
    Label2 = named(new QLabel(this), "Label2");
    Label4 = named(new QLabel(this), "Label4");
    Edit2 = named(new QLineEdit(this), "Edit2");
    Edit3 = named(new QLineEdit(this), "Edit3");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    dp1 = named(new QDateEdit(this), "dp1");
    dp2 = named(new QTimeEdit(this), "dp2");
    dp3 = named(new QDateEdit(this), "dp3");
    dp4 = named(new QTimeEdit(this), "dp4");
    for (QDateEdit* d : {dp1, dp3}) {
        d->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
        d->setCalendarPopup(true);
    }
    for (QTimeEdit* t : {dp2, dp4}) t->setDisplayFormat(QString::fromLatin1(Clock::TimeFormat));
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    Label14 = named(new QLabel(kNone, this), "Label14");
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button2");
    Button3 = NewButton(this, QStringLiteral("选择老客户"), "Button3");
    Button4 = NewButton(this, QStringLiteral("清空客户"), "Button4");

    auto* g = new QGridLayout;
    // Puts the caption in column col and its field in col + 1. With col = 2 the second pair of a
    // row lands in columns 2 and 3, which is why the full-width fields below start at column 1 and
    // span three.
    auto row = [&](int r, const QString& caption, QWidget* w, int col = 0) {
        g->addWidget(new QLabel(caption, this), r, col);
        g->addWidget(w, r, col + 1);
    };
    row(0, QStringLiteral("台号："), Label2);
    row(0, QStringLiteral("区域："), Label4, 2);
    row(1, QStringLiteral("宾客姓名："), Edit2);
    row(1, QStringLiteral("联系电话："), Edit3, 2);
    row(2, QStringLiteral("人数："), Edit1);
    row(2, QStringLiteral("客户编号："), Label14, 2);
    row(3, QStringLiteral("预定日期："), dp1);
    row(3, QStringLiteral("预抵时间："), dp2, 2);
    row(4, QStringLiteral("保留日期："), dp3);
    row(4, QStringLiteral("保留时间："), dp4, 2);
    // The slot texts carry their times: the box takes the whole row.
    g->addWidget(new QLabel(QStringLiteral("时间段："), this), 5, 0);
    g->addWidget(ComboBox1, 5, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("备注："), this), 6, 0);
    g->addWidget(Memo1, 6, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addLayout(buttons);

    // Enter moves on: name, telephone, guests, date, arrival, slot, then "确定".
    EnterKeys::order({Edit2, Edit3, Edit1, dp1, dp2, ComboBox1, Button1});
    connect(Button1, &QPushButton::clicked, this, &Tyuding::Button1Click);
    connect(Button2, &QPushButton::clicked, this, [this] { Close(); });
    connect(Button3, &QPushButton::clicked, this, &Tyuding::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Tyuding::Button4Click);
}

// TagNo is set first because FormShow reads it. A window already on screen is reset by calling
// FormShow directly, so that it moves to the new tag instead of keeping the old one's fields.
void Tyuding::ShowFor(const QString& tag) {
    TagNo = tag;
    if (isVisible()) FormShow();
    Show();
}

void Tyuding::FormShow() {
    Label2->setText(TagNo);
    // One reading of the clock serves all four date and time fields and the slot choice, so they
    // cannot disagree when midnight or a slot boundary passes in between.
    const QDateTime now = Clock::now();
    dp1->setDate(now.date());
    dp2->setTime(now.time());
    dp3->setDate(now.date());
    dp4->setTime(now.time());
    Label14->setText(kNone);
    Edit1->setText(QStringLiteral("1"));
    Edit2->clear();
    Edit3->clear();
    TADOConnection& db = DM->ADOConnection1;
    Label4->setText(db.Scalar(QStringLiteral("select 包房区域 from 手牌表 where 手牌号 = :手牌号"),
                              {{QStringLiteral("手牌号"), TagNo}})
                        .toString());
    // The same slot texts as the floor view's filter, which matches reservations on them.
    ComboBox1->clear();
    ComboBox1->addItems(Reservations::slotTexts(db));
    // With no slots the index is -1 and the current text is empty, which Button1Click then
    // refuses.
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? Reservations::currentSlotIndex(db, now) : -1);
}

void Tyuding::Button3Click() {
    // The picker is a replaceable hook; while it is unset the button does nothing.
    if (!Open.pickCustomer) return;
    // The picked customer's name and phone overwrite whatever was typed, and the id is kept in
    // Label14 until booking.
    Open.pickCustomer(QStringLiteral("手工预定"), [this](const PickedCustomer& c) {
        Edit2->setText(c.name);
        Edit3->setText(c.phone);
        Label14->setText(c.id);
    });
}

void Tyuding::Button4Click() {
    Edit2->clear();
    Edit3->clear();
    // Resetting the id along with the name makes the next booking go out without a customer.
    Label14->setText(kNone);
}

void Tyuding::Button1Click() {
    if (ComboBox1->currentText().isEmpty()) {
        Dialogs::information(QStringLiteral("时间段不能为空"));
        return;
    }
    const QString guests = Edit1->text().trimmed();
    if (guests.isEmpty()) {
        Dialogs::information(QStringLiteral("人数不能为空"));
        return;
    }
    bool isNumber = false;
    // The conversion only tests the text: "4" passes, "3.5" and "abc" do not. The booking carries
    // the trimmed text itself, not the number.
    guests.toInt(&isNumber);
    if (!isNumber) {
        Dialogs::information(QStringLiteral("人数请输入数字"));
        return;
    }
    Reservations::Booking b;
    b.tag = TagNo;
    b.date = dp1->date();
    b.slot = ComboBox1->currentText();
    b.name = Edit2->text();
    b.phone = Edit3->text();
    b.guests = guests;
    // Arrival shares its date with the booking, while the hold limit has its own, so a table can
    // be held past midnight: arrival on the 5th at 23:00, held until the 6th at 00:30.
    b.arrival = QDateTime(dp1->date(), dp2->time());
    b.holdUntil = QDateTime(dp3->date(), dp4->time());
    b.note = Memo1->toPlainText();
    // The placeholder is never passed on; without a chosen customer, customerId keeps its default.
    if (Label14->text() != kNone) b.customerId = Label14->text();
    Reservations::BookResult r;
    try {
        r = Reservations::book(DM->ADOConnection1, b);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // The slot is judged by book itself, so a clash shows up only here; the operator can pick
    // another slot and confirm again.
    if (r == Reservations::BookResult::Taken) {
        Dialogs::information(QStringLiteral("该餐台在此时间段已经被预定！！"));
        return;
    }
    Dialogs::information(
        QStringLiteral("预定成功，如果要查看预定状态，请修改查询预定日期才能查询到，默认显示为当日的餐台信息！！"));
    RefreshFloor();
    Close();
}
