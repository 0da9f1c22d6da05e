/*
 * Tops up a member card in two steps that share CardId. Button1Click looks the card up by number
 * and keeps its id; Button2Click checks the amounts, asks for the manager password and credits the
 * card of that id. The receipt is filled from the card that topUp returns, not from the boxes on
 * the screen. After a top-up CardId is 0 again, so the next one needs a new lookup.
 */
#include "Uhuiyuanka_banli.h"

#include "CardReceipt.h"
#include "Clock.h"
#include "Dialogs.h"
#include "FormHelpers.h"
#include "MemberCards.h"
#include "Udm.h"
#include "Uguadan_mima.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

FormRef<Thuiyuanka_banli> huiyuanka_banli;

using namespace MemberCards;

Thuiyuanka_banli::Thuiyuanka_banli(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Thuiyuanka_banli::build() {
    setObjectName(QStringLiteral("huiyuanka_banli"));
    setWindowTitle(QStringLiteral("会员卡办理"));
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    TabSheet1 = named(new QWidget, "TabSheet1");
    PageControl1->addTab(TabSheet1, QStringLiteral("会员卡充值"));
    Label1 = named(new QLabel(QStringLiteral("请输入会员卡号"), TabSheet1), "Label1");
    Edit1 = named(new QLineEdit(TabSheet1), "Edit1");
    digitsOnly(Edit1);
    Button1 = named(new QPushButton(QStringLiteral("查询"), TabSheet1), "Button1");
    auto* form = new QFormLayout;
    // CardBoxes creates the six card fields and their rows; the pointers are kept in the form's
    // own members, from which Button1Click puts the same set together again in the same order.
    const CardBoxes boxes = CardBoxes::create(TabSheet1, form);
    Edit2 = boxes.name;
    Edit3 = boxes.sex;
    Edit4 = boxes.phone;
    DateTimePicker1 = boxes.birth;
    Edit5 = boxes.balance;
    Edit6 = boxes.type;
    Edit7 = named(new QLineEdit(TabSheet1), "Edit7");
    Edit8 = named(new QLineEdit(TabSheet1), "Edit8");
    CheckBox1 = named(new QCheckBox(QStringLiteral("打印收据"), TabSheet1), "CheckBox1");
    CheckBox1->setChecked(true);
    Button2 = named(new QPushButton(QStringLiteral("确定"), TabSheet1), "Button2");
    Button3 = named(new QPushButton(QStringLiteral("取消"), TabSheet1), "Button3");
    // An auto-default button in a dialog answers Enter. Turning this off leaves Enter in Edit1 to
    // returnPressed, which runs the lookup.
    for (QPushButton* b : {Button1, Button2, Button3}) b->setAutoDefault(false);

    auto* search = new QHBoxLayout;
    search->addWidget(Label1);
    search->addWidget(Edit1);
    search->addWidget(Button1);
    form->addRow(QStringLiteral("支付金额"), Edit7);
    form->addRow(QStringLiteral("入卡金额"), Edit8);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto* page = new QVBoxLayout(TabSheet1);
    page->addLayout(search);
    page->addLayout(form);
    page->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    connect(Edit1, &QLineEdit::returnPressed, this, &Thuiyuanka_banli::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &Thuiyuanka_banli::Button1Click);
    // textEdited fires for typing only, so the clear() calls in clearCard do not run Edit7Change.
    connect(Edit7, &QLineEdit::textEdited, this, &Thuiyuanka_banli::Edit7Change);
    connect(Button2, &QPushButton::clicked, this, &Thuiyuanka_banli::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Thuiyuanka_banli::Button3Click);
}

// Edit1 is left out, so the card number stays in view. CardId is not touched either: both callers
// set it to 0 themselves.
void Thuiyuanka_banli::clearCard() {
    for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit5, Edit7, Edit8}) e->clear();
}

void Thuiyuanka_banli::FormShow() {
    clearCard();
    CardId = 0;  // a card is credited only after it was looked up in this showing
}

void Thuiyuanka_banli::Button1Click() {
    const QString cardNo = Edit1->text().trimmed();
    if (cardNo.isEmpty()) {
        Dialogs::information(QStringLiteral("请输入卡号"));
        return;
    }
    const auto card = CardBoxes{Edit2, Edit3, Edit4, DateTimePicker1, Edit5, Edit6}.lookUp(
        DM->ADOConnection1, cardNo, QStringLiteral("没有该卡信息！！"));
    if (!card) return;
    // Only the id is kept; the boxes are for display and are not read back for the top-up.
    CardId = card->id;
}

// The credited amount follows the cash while it is typed, but can then be changed by itself: type
// 100 as cash, then 120 in Edit8 to credit more than was paid. Typing in Edit7 again overwrites
// the 120.
void Thuiyuanka_banli::Edit7Change() { Edit8->setText(Edit7->text()); }

void Thuiyuanka_banli::Button2Click() {
    if (CardId == 0) {
        Dialogs::error(QStringLiteral("请先查询会员卡"));
        return;
    }
    const auto paid = parseAmount(Edit7->text(), false);
    const auto credited = parseAmount(Edit8->text(), false);
    if (!paid || !credited) {
        // Names the first box that failed: Edit7 if the cash could not be read, otherwise Edit8.
        Dialogs::information(amountError(paid ? Edit8->text() : Edit7->text()));
        return;
    }
    // Only the credited amount is tested for zero. Cash of 0 with 50 credited passes this check.
    if (*credited == Currency()) {
        Dialogs::information(QStringLiteral("入卡金额必须大于0"));
        return;
    }
    if (!AskManagerPassword()) {  // the manager-password dialog, every time
        Dialogs::information(QStringLiteral("管理密码不正确！！"));
        return;
    }
    // Declared outside the try because the receipt needs the card after the top-up has succeeded.
    Card card;
    try {
        card = topUp(DM->ADOConnection1, CardId, *paid, *credited);
    } catch (const DbError& e) {
        // After a database error the amounts and CardId remain, so the top-up can be tried again
        // without a new lookup.
        Dialogs::error(e.message());
        return;
    }
    Dialogs::information(QStringLiteral("储值完毕！！"));
    if (CheckBox1->isChecked()) {
        // The card actually credited, whatever the number box shows now.
        CardReceiptValues receipt;
        receipt.cardType = card.cardType;
        receipt.cardNo = card.cardNo;
        receipt.cashPaid = paid->toString();
        receipt.credited = credited->toString();
        receipt.name = card.name;
        receipt.phone = card.phone;
        receipt.venue = VenueName;
        receipt.time = Clock::nowText();
        PrintCardReceipt(receipt);
    }
    clearCard();
    // Without this a second press of the button could credit the same card again with no lookup in
    // between.
    CardId = 0;
}

void Thuiyuanka_banli::Button3Click() { Close(); }
