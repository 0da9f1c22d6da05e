/*
 * Takes payment for one takeout order, either split over five kinds of tender or put on account.
 * FormShow loads the order named by BillNo and keeps its amount in due_. Button1Click checks the
 * entries against that amount and passes the order on to PayTakeoutOrder or
 * PutTakeoutOrderOnAccount. Only a successful payment refreshes the takeout list and closes the
 * window; every refusal or error leaves it open for another try.
 */
#include "Ushoukuan.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "MemberCards.h"
#include "TakeoutPayments.h"
#include "Udm.h"
#include "Ukuaican_waimai.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

FormRef<Tshoukuan> shoukuan;

Tshoukuan::Tshoukuan(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tshoukuan::build() {
    setObjectName(QStringLiteral("shoukuan"));
    setWindowTitle(QStringLiteral("收款"));
    setWindowFlag(Qt::Window);
    auto edit = [this](const char* name, bool readOnly = false) {
        auto* e = named(new QLineEdit(this), name);
        e->setReadOnly(readOnly);
        return e;
    };
    Edit1 = edit("Edit1", true);
    Edit2 = edit("Edit2", true);
    Edit3 = edit("Edit3", true);
    RadioButton1 = named(new QRadioButton(QStringLiteral("签    单"), this), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("联合结账"), this), "RadioButton2");
    RadioButton2->setChecked(true);
    Edit4 = edit("Edit4");
    Edit5 = edit("Edit5");
    Edit6 = edit("Edit6");
    Edit7 = edit("Edit7");
    Edit8 = edit("Edit8");
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->setColumns({GridColumn(QStringLiteral("消费项目")),
                           GridColumn(QStringLiteral("消费数量"), QStringLiteral("数量")),
                           GridColumn(QStringLiteral("金额"))});
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setDataSet(&ADOQuery1);
    Button1 = NewButton(this, QStringLiteral("收款F5"), "Button1");
    Button2 = NewButton(this, QStringLiteral("返回"), "Button2");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("客户姓名"), Edit1);
    form->addRow(QStringLiteral("客户编号"), Edit2);
    form->addRow(QStringLiteral("应付货款"), Edit3);
    auto* modes = new QHBoxLayout;
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    form->addRow(modes);
    form->addRow(QStringLiteral("现    金"), Edit4);
    form->addRow(QStringLiteral("代 金 卷"), Edit5);
    form->addRow(QStringLiteral("储值支付"), Edit6);
    form->addRow(QStringLiteral("信 用 卡"), Edit7);
    form->addRow(QStringLiteral("支票支付"), Edit8);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(buttons);
    auto* goods = new QGroupBox(QStringLiteral("商品列表"), this);
    (new QVBoxLayout(goods))->addWidget(DBGridEh1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(goods, 1);
    resize(720, 400);

    // The filter handles Up and Down in the amount boxes. Button1 is left out on purpose of the
    // index arithmetic in eventFilter.
    for (QLineEdit* e : {Edit4, Edit5, Edit6, Edit7, Edit8}) e->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &Tshoukuan::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tshoukuan::Button2Click);
}

void Tshoukuan::FormShow() {
    // The window can be shown again for another order, so amounts typed earlier are wiped.
    for (QLineEdit* e : {Edit4, Edit5, Edit6, Edit7, Edit8}) e->setText(QStringLiteral("0"));
    TADOConnection& db = DM->ADOConnection1;
    ADOQuery1.Connection = &db;
    ADOQuery1.setSQL(
        QStringLiteral("select 消费项目, 消费数量, 金额 from 消费详细 where 流水号 = :流水号 order by id"));
    ADOQuery1.ParamByName(QStringLiteral("流水号")) = BillNo;
    ADOQuery1.Open();
    TADOQuery order(&db);
    order.setSQL(QStringLiteral("select 应收, 会员姓名, 会员卡号, 客户自动编号 from 消费主表 where 流水号 = :流水号"));
    order.ParamByName(QStringLiteral("流水号")) = BillNo;
    order.Open();
    // The amount as it stood when the window opened. It is kept for the comparison and the payment
    // in Button1Click and is not read again there. An order that is not found gives an empty
    // Currency.
    due_ = order.IsEmpty() ? Currency() : order.FieldByName(QStringLiteral("应收")).AsCurrency();
    Edit3->setText(due_.toString());
    if (!order.IsEmpty()) {
        Edit1->setText(order.FieldByName(QStringLiteral("会员姓名")).AsString());
        // The customer's number as the order entry showed it (会员卡表.id); an order without one
        // shows the card it was paid with.
        const qint64 customer = order.FieldByName(QStringLiteral("客户自动编号")).AsLargeInt();
        Edit2->setText(customer > 0 ? QString::number(customer)
                                    : order.FieldByName(QStringLiteral("会员卡号")).AsString());
    }
    Edit4->setFocus();
    Edit4->selectAll();
}

void Tshoukuan::Button1Click() {
    const std::array<QLineEdit*, 5> boxes{Edit4, Edit5, Edit6, Edit7, Edit8};
    // A box the cashier cleared counts as 0 and need not be filled in again.
    for (QLineEdit* e : boxes)
        if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
    const bool joint = RadioButton2->isChecked();
    // For an order put on account this stays untouched: the five boxes are neither parsed nor
    // compared.
    TakeoutTenders t;
    if (joint) {
        // Runs parallel to `boxes`, so the two orders must match: index 2 is Edit6, 储值支付, and goes
        // to t.stored. Swapping entries in one list alone would book money under the wrong tender.
        std::array<Currency*, 5> into{&t.cash, &t.voucher, &t.stored, &t.card, &t.cheque};
        for (size_t i = 0; i < boxes.size(); ++i) {
            const std::optional<Currency> amount = MemberCards::parseAmount(boxes[i]->text(), true);
            // The first bad entry stops everything before the confirmation, with the focus put on
            // the box to correct.
            if (!amount) {
                Dialogs::information(MemberCards::amountError(boxes[i]->text()));
                boxes[i]->setFocus();
                return;
            }
            *into[i] = *amount;
        }
    }
    if (!Dialogs::confirm(QStringLiteral("确实要收款吗？"))) return;
    // The sum must equal the amount due exactly. For 50 due, 30 cash and 20 by card pass; 30 and
    // 10 are refused, and so is 60 in cash, since no change is worked out here.
    if (joint && t.sum() != due_) {
        Dialogs::information(QStringLiteral("联合结账金额与应付金额不等"));
        return;
    }
    TakeoutPayResult result;
    try {
        // due_ goes along as the amount the cashier saw, which may have been overtaken by a change
        // to the order since the window opened. That case comes back as Changed.
        result = joint ? PayTakeoutOrder(DM->ADOConnection1, BillNo, due_, t)
                       : PutTakeoutOrderOnAccount(DM->ADOConnection1, BillNo, due_);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // Neither refusal closes the window or refreshes the list, and the typed amounts remain.
    if (result == TakeoutPayResult::Changed) {
        Dialogs::information(kOrderChanged);
        return;
    }
    if (result == TakeoutPayResult::CardShort) {
        Dialogs::information(kCardShort);
        return;
    }
    Dialogs::information(QStringLiteral("收取完毕！！"));
    // The payment is complete at this point; the list window is refreshed only if it exists.
    if (Fkuaican_waimai) Fkuaican_waimai->refreshAfterAction();
    Close();
}

void Tshoukuan::Button2Click() { Close(); }

// Moves the focus through the amount boxes with the arrow keys. Down in Edit8, index 4, goes to
// Button1, index 5; Up in Edit4, index 0, is left to the normal handling.
bool Tshoukuan::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QList<QWidget*> order{Edit4, Edit5, Edit6, Edit7, Edit8, Button1};
        const int at = order.indexOf(static_cast<QWidget*>(watched));
        if (at >= 0 && key == Qt::Key_Down) {
            // at + 1 stays inside the list only because Button1, the last entry, has no filter
            // installed. Installing one there would need a check for the end.
            order[at + 1]->setFocus();
            return true;
        }
        if (at > 0 && key == Qt::Key_Up) {
            order[at - 1]->setFocus();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

// F5 takes the same path as the button, with the same checks and confirmation. It arrives here
// when the focused box does not use the key itself.
void Tshoukuan::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        Button1Click();
        return;
    }
    TForm::keyPressEvent(event);
}
