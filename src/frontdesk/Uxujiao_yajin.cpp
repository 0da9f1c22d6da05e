/*
 * Takes one typed amount and books it as a deposit change on the tag shown in Label2. The opener
 * must fill Label2 before confirming, because its text is the key passed to AddDeposit. The
 * outcome decides whether the window stays open for another try or closes.
 */
#include "Uxujiao_yajin.h"

#include "Currency.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "TableOperations.h"
#include "Udm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FormRef<TFxujiao_yajin> Fxujiao_yajin;

TFxujiao_yajin::TFxujiao_yajin(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFxujiao_yajin::build() {
    setObjectName(QStringLiteral("Fxujiao_yajin"));
    setWindowTitle(QStringLiteral("续交押金"));
    Label1 = named(new QLabel(QStringLiteral("手牌号："), this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    Label3 = named(new QLabel(QStringLiteral("续交押金："), this), "Label3");
    Edit1 = named(new QLineEdit(QStringLiteral("0"), this), "Edit1");
    Label4 = named(new QLabel(QStringLiteral("退押金请写负数"), this), "Label4");
    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(Label2, 0, 1);
    fields->addWidget(Label3, 1, 0);
    fields->addWidget(Edit1, 1, 1);
    fields->addWidget(Label4, 2, 1);
    FormParts::fieldsOverOkCancel(this, fields, Button1, Button2);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFxujiao_yajin::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &TFxujiao_yajin::Button1Click);
    connect(Button2, &QPushButton::clicked, this, [this] { Close(); });
}

void TFxujiao_yajin::FormShow() {
    Edit1->setText(QStringLiteral("0"));
    Edit1->setFocus();
    // With the "0" selected, typing 50 replaces it instead of giving 050.
    Edit1->selectAll();
}

void TFxujiao_yajin::Button1Click() {
    // The sign is kept: -50 goes on to AddDeposit as a refund through the same path as a payment.
    const auto amount = Currency::parse(Edit1->text().trimmed());
    if (!amount) {
        Dialogs::information(QStringLiteral("押金请输入数字"));
        return;
    }
    const auto r =
        TableOperations::Run([&] { return TableOperations::AddDeposit(DM->ADOConnection1, Label2->text(), *amount); });
    // Without a result there is nothing to dereference, so the window stays open and no completion
    // is announced.
    if (!r) return;
    switch (*r) {
        // A refund above the deposit paid leaves the window open so that the amount can be
        // corrected.
        case TableOperations::Result::Refused:
            Dialogs::information(QStringLiteral("退押金金额不能大于已交押金"));
            return;
        // Unlike a refusal, this closes the window, so trying again means opening it anew.
        case TableOperations::Result::Stale:
            TableOperations::SayStale();
            Close();
            return;
        case TableOperations::Result::Done:
            break;
    }
    Dialogs::information(QStringLiteral("押金续交完毕"));
    Close();
}
