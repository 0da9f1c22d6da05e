#pragma once
// Small helpers for the windows of this folder, which are built in code.
#include "TForm.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

// A card-number edit takes digits only (backspace and Enter work as usual).
inline void digitsOnly(QLineEdit* edit) {
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

#include "Clock.h"
#include "MemberCards.h"

#include <QDateEdit>

#include "Dialogs.h"

#include <QFormLayout>

// The read-only boxes in which the top-up and the query show a card (Edit2 … Edit6 and
// DateTimePicker1 of both windows).
struct CardBoxes {
    QLineEdit* name;
    QLineEdit* sex;
    QLineEdit* phone;
    QDateEdit* birth;
    QLineEdit* balance;
    QLineEdit* type;

    // Creates the boxes on `parent` and lays them out in `form`.
    static CardBoxes create(QWidget* parent, QFormLayout* form) {
        auto edit = [parent](const char* name) {
            auto* e = named(new QLineEdit(parent), name);
            e->setReadOnly(true);
            return e;
        };
        CardBoxes b{edit("Edit2"), edit("Edit3"), edit("Edit4"), named(new QDateEdit(parent), "DateTimePicker1"),
                    edit("Edit5"), edit("Edit6")};
        b.birth->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
        b.birth->setReadOnly(true);
        form->addRow(QStringLiteral("姓名"), b.name);
        form->addRow(QStringLiteral("性别"), b.sex);
        form->addRow(QStringLiteral("联系电话"), b.phone);
        form->addRow(QStringLiteral("出生日期"), b.birth);
        form->addRow(QStringLiteral("还剩金额"), b.balance);
        form->addRow(QStringLiteral("会员卡类型"), b.type);
        return b;
    }

    // Looks the card up and shows it; an unknown number shows `unknownMessage`.
    std::optional<MemberCards::Card> lookUp(TADOConnection& db, const QString& cardNo,
                                            const QString& unknownMessage) const {
        std::optional<MemberCards::Card> card;
        try {
            card = MemberCards::findCard(db, cardNo);
        } catch (const DbError& e) {
            Dialogs::error(e.message());
            return std::nullopt;
        }
        if (!card) {
            Dialogs::information(unknownMessage);
            return std::nullopt;
        }
        name->setText(card->name);
        sex->setText(card->sex);
        phone->setText(card->phone);
        const QDate d = QDate::fromString(card->birthDate, QString::fromLatin1(Clock::DateFormat));
        if (d.isValid()) birth->setDate(d);
        balance->setText(card->balance.toString());
        type->setText(card->cardType);
        return card;
    }
};
