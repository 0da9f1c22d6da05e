/*
 * Looks up one member and exchanges some of that member's points for a gift. The customer fields
 * are filled through FillFromPick(), either from the single row a card search returns or from the
 * pick handed back by the customer chooser. Label9 then carries the customer id from the lookup to
 * the redemption, so a customer has to be found before Button2Click() will go on. The balance
 * check and the recording are done by CustomerCare::redeem(); the form only collects the values
 * and reports the outcome.
 */
#include "Ujifen_duihuan.h"

#include "Clock.h"
#include "CustomerCare.h"
#include "Dialogs.h"
#include "Udm.h"
#include "Ukehu_list.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

FormRef<TFjifen_duihuan> Fjifen_duihuan;

namespace {
// Stands in Label9 for "no customer chosen", both after FormShow() and after a search that finds
// nothing.
const QString kNoCustomer = QStringLiteral("无");
const QString kPickMode = QStringLiteral("积分兑换");
}  // namespace

// The call sits in this constructor because a virtual call from TForm's own constructor would not
// reach this class's build(). The widget pointers have no initial value, so nothing may touch them
// before build() has run.
TFjifen_duihuan::TFjifen_duihuan(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFjifen_duihuan::build() {
    setObjectName(QStringLiteral("Fjifen_duihuan"));
    setWindowTitle(QStringLiteral("积分兑换"));
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    TabSheet1 = named(new QWidget, "TabSheet1");
    PageControl1->addTab(TabSheet1, QStringLiteral("基本信息"));
    auto edit = [this](const char* name) { return named(new QLineEdit(TabSheet1), name); };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    Edit4 = edit("Edit4");
    Edit5 = edit("Edit5");
    Edit6 = edit("Edit6");
    Edit7 = edit("Edit7");
    Edit7->setReadOnly(true);
    Label9 = named(new QLabel(kNoCustomer, TabSheet1), "Label9");
    Edit8 = edit("Edit8");
    Edit9 = edit("Edit9");
    DateTimePicker1 = named(new QDateEdit(TabSheet1), "DateTimePicker1");
    DateTimePicker1->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
    DateTimePicker1->setCalendarPopup(true);
    Edit10 = edit("Edit10");
    Button1 = named(new QPushButton(QStringLiteral("查询"), TabSheet1), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("兑换(&S)"), this), "Button2");
    Button3 = named(new QPushButton(QStringLiteral("退出(&C)"), this), "Button3");
    // Push buttons in a QDialog are auto-default, so Enter in one of the edits could otherwise
    // click a button, for example start the exchange while the form is half filled.
    for (QPushButton* b : {Button1, Button2, Button3}) b->setAutoDefault(false);

    auto* card = new QHBoxLayout;
    card->addWidget(Edit2);
    card->addWidget(Button1);
    auto* form = new QFormLayout(TabSheet1);
    form->addRow(QStringLiteral("会员级别"), Edit1);
    form->addRow(QStringLiteral("会员卡号"), card);
    form->addRow(QStringLiteral("客户姓名"), Edit3);
    form->addRow(QStringLiteral("客户单位"), Edit4);
    form->addRow(QStringLiteral("联系地址"), Edit5);
    form->addRow(QStringLiteral("电话号码"), Edit6);
    form->addRow(QStringLiteral("当前积分"), Edit7);
    form->addRow(QStringLiteral("客户编号"), Label9);
    form->addRow(QStringLiteral("兑换商品"), Edit8);
    form->addRow(QStringLiteral("等价积分"), Edit9);
    form->addRow(QStringLiteral("兑换日期"), DateTimePicker1);
    form->addRow(QStringLiteral("兑换备注"), Edit10);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TFjifen_duihuan::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFjifen_duihuan::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFjifen_duihuan::Button3Click);
}

// Clears the customer along with the gift, so an id left in Label9 from an earlier showing cannot
// be redeemed against by mistake.
void TFjifen_duihuan::FormShow() {
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10}) e->clear();
    Label9->setText(kNoCustomer);
    DateTimePicker1->setDate(Clock::today());
    PageControl1->setCurrentIndex(0);
}

void TFjifen_duihuan::FillFromPick(const CustomerPick& pick) {
    Edit1->setText(pick.CardType);
    Edit2->setText(pick.CardNo);
    Edit3->setText(pick.Name);
    Edit4->setText(pick.Company);
    Edit5->setText(pick.Address);
    Edit6->setText(pick.Phone);
    // A pick without an id shows the marker instead of an empty label; a pick with id 17 shows 17,
    // which Button2Click() later reads back.
    Label9->setText(pick.CustomerId.isEmpty() ? kNoCustomer : pick.CustomerId);
    Edit7->setText(pick.Points);
}

// The callback must be in place before ShowModal(), because the pick arrives while the chooser is
// open. It captures this form, so it is cleared as soon as the chooser returns; otherwise a later
// use of the shared chooser could still fill this dialog.
void TFjifen_duihuan::openChooser() {
    if (!kehu_list) return;
    kehu_list->PickMode = kPickMode;
    kehu_list->PickCaller = this;
    kehu_list->OnPicked = [this](const CustomerPick& pick) { FillFromPick(pick); };
    kehu_list->ShowModal();
    kehu_list->OnPicked = nullptr;
    kehu_list->PickCaller = nullptr;
}

// An empty card number goes straight to the chooser. Otherwise the text is matched as part of a
// card number, and the number of rows decides: none means a new customer, one fills the form, more
// open the chooser.
void TFjifen_duihuan::Button1Click() {
    const QString cardNo = Edit2->text().trimmed();
    if (cardNo.isEmpty()) {
        openChooser();
        return;
    }
    TADOConnection& db = DM->ADOConnection1;
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select * from 会员卡表 where coalesce(卡号, '') ") + db.dialect().likeOperator() +
             QStringLiteral(" :卡号") + SqlDialect::likeEscape() + QStringLiteral(" order by id"));
    q.ParamByName(QStringLiteral("卡号")) = likeContains(cardNo);
    try {
        q.Open();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    if (q.IsEmpty()) {
        // Dropping the id here keeps a customer found earlier from being charged after a failed
        // search. The typed card number and the other boxes stay as they are.
        Label9->setText(kNoCustomer);
        Dialogs::information(QStringLiteral("没有找到该客户信息，自动识别为新客户，如果您认为是老客户，请重新选择"));
        return;
    }
    // Even a complete number can be ambiguous, since the match is partial: with cards 12 and 123
    // on file, typing 12 finds both rows and the user has to choose.
    if (q.RecordCount() > 1) {
        Dialogs::information(
            QStringLiteral("对不起，您设置的搜索条件太简单，找到的客户数量不唯一，无法进行准确的客户定位！！"));
        openChooser();
        return;
    }
    CustomerPick pick;
    pick.Mode = kPickMode;
    pick.CardType = q.FieldByName(QStringLiteral("会员卡类型")).AsString();
    pick.CardNo = q.FieldByName(QStringLiteral("卡号")).AsString();
    pick.Name = q.FieldByName(QStringLiteral("姓名")).AsString();
    pick.Company = q.FieldByName(QStringLiteral("客户单位")).AsString();
    pick.Address = q.FieldByName(QStringLiteral("联系地址")).AsString();
    pick.Phone = q.FieldByName(QStringLiteral("联系电话")).AsString();
    pick.CustomerId = q.FieldByName(QStringLiteral("id")).AsString();
    pick.Points = q.FieldByName(QStringLiteral("当前积分")).AsString();
    FillFromPick(pick);
}

// The id comes from Label9 alone, while name, gift and note are taken as they stand in the edits.
// Both optionals are tested before they are dereferenced, so the request is built only with an id
// and an amount of points.
void TFjifen_duihuan::Button2Click() {
    const std::optional<qint64> id = CustomerCare::customerId(Label9->text());
    if (!id) {
        Dialogs::information(QStringLiteral("请先查询或选择客户"));
        return;
    }
    const std::optional<Currency> points = CustomerCare::pointsToSpend(Edit9->text());
    if (!points) {
        Dialogs::information(QStringLiteral("等价积分必须是大于0的数字"));
        return;
    }
    CustomerCare::Redemption r;
    r.customerId = *id;
    r.name = Edit3->text();
    r.date = DateTimePicker1->date();
    r.gift = Edit8->text();
    r.points = *points;
    r.note = Edit10->text();
    try {
        // The balance shown in Edit7 is not passed on, as it may have changed since the lookup. A
        // false result or a DbError leaves the dialog open with its entries, so the user can query
        // again or correct them; success closes it.
        if (!CustomerCare::redeem(DM->ADOConnection1, r)) {
            Dialogs::information(QStringLiteral("积分不足或该客户已不存在，不能兑换，请重新查询客户！！"));
            return;
        }
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    Dialogs::information(QStringLiteral("录入完毕"));
    Close();
}

void TFjifen_duihuan::Button3Click() { Close(); }
