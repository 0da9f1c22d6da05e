/*
 * Records one follow-up call for a whole batch of customers. Showing the window or searching
 * queries the card table and fills the left list, ticked entries are moved to the right list, and
 * confirming hands everything on the right, together with the call data from the lower box, to
 * CustomerCare::recordFollowUps. The two tree lists are the working state: ids and names are read
 * back from their column texts, so the column order set up in build() matters to the later steps.
 * A search refills the left list alone, which lets customers be gathered over several searches.
 */
#include "Ukehu_huifang.h"

#include "CareParts.h"
#include "Clock.h"
#include "CustomerCare.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

FormRef<TFkehu_huifang> Fkehu_huifang;

namespace {

QTreeWidget* newList(QWidget* parent, const char* name, const QStringList& titles) {
    auto* list = named(new QTreeWidget(parent), name);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(titles);
    return list;
}

// A checkable entry: the customer's id as caption, then the given texts.
void addEntry(QTreeWidget* list, const QStringList& texts) {
    // Constructing the item with the list as its parent also appends it, so no separate add call
    // follows.
    auto* item = new QTreeWidgetItem(list, texts);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // An item shows a check box only once it has a check state, so the flag alone is not enough.
    // It also makes a moved entry arrive unticked, so the next move does not send it straight
    // back.
    item->setCheckState(0, Qt::Unchecked);
}

// Moves the ticked entries of `from` to `to`, keeping their first `columns` texts.
void moveTicked(QTreeWidget* from, QTreeWidget* to, int columns) {
    // The index advances only past entries that stay, because removing one shifts the next into
    // its place. With A and B ticked out of A, B, C, both are taken at index 0, then C is passed
    // and the loop ends.
    for (int i = 0; i < from->topLevelItemCount();) {
        QTreeWidgetItem* item = from->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked) {
            ++i;
            continue;
        }
        QStringList texts;
        for (int c = 0; c < columns; ++c) texts << item->text(c);
        addEntry(to, texts);
        // takeTopLevelItem only detaches the item and hands over its ownership, so it must be
        // deleted here, after its texts have been copied.
        delete from->takeTopLevelItem(i);
    }
}

}  // namespace

TFkehu_huifang::TFkehu_huifang(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFkehu_huifang::build() {
    setObjectName(QStringLiteral("Fkehu_huifang"));
    setWindowTitle(QStringLiteral("客户回访"));

    GroupBox1 = named(new QGroupBox(QStringLiteral("待选客户"), this), "GroupBox1");
    CheckBox1 = named(new QCheckBox(QStringLiteral("会员级别"), GroupBox1), "CheckBox1");
    ComboBox1 = named(new QComboBox(GroupBox1), "ComboBox1");
    CheckBox2 = named(new QCheckBox(QStringLiteral("客户姓名"), GroupBox1), "CheckBox2");
    Edit1 = named(new QLineEdit(GroupBox1), "Edit1");
    CheckBox3 = named(new QCheckBox(QStringLiteral("会员卡号"), GroupBox1), "CheckBox3");
    Edit2 = named(new QLineEdit(GroupBox1), "Edit2");
    Button1 = NewButton(GroupBox1, QStringLiteral("查询"), "Button1");
    ListView1 = newList(GroupBox1, "ListView1",
                        {QStringLiteral("自动编号"), QStringLiteral("会员卡号"), QStringLiteral("客户姓名"),
                         QStringLiteral("会员卡类型")});
    auto* conditions = new QGridLayout;
    AddConditionRow(conditions, CheckBox1, {ComboBox1});
    AddConditionRow(conditions, CheckBox2, {Edit1});
    AddConditionRow(conditions, CheckBox3, {Edit2, Button1});
    auto* left = new QVBoxLayout(GroupBox1);
    left->addLayout(conditions);
    left->addWidget(ListView1, 1);

    Button2 = NewButton(this, QStringLiteral(">>"), "Button2");
    Button3 = NewButton(this, QStringLiteral("<<"), "Button3");
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(Button2);
    middle->addWidget(Button3);
    middle->addStretch();

    GroupBox2 = named(new QGroupBox(QStringLiteral("已选客户"), this), "GroupBox2");
    ListView2 = newList(GroupBox2, "ListView2",
                        {QStringLiteral("自动编号"), QStringLiteral("会员卡号"), QStringLiteral("客户姓名")});
    auto* right = new QVBoxLayout(GroupBox2);
    right->addWidget(ListView2);

    GroupBox3 = named(new QGroupBox(QStringLiteral("回访结果"), this), "GroupBox3");
    DateTimePicker1 = NewDatePicker(GroupBox3, "DateTimePicker1");
    DateTimePicker2 = named(new QTimeEdit(GroupBox3), "DateTimePicker2");
    DateTimePicker2->setDisplayFormat(QString::fromLatin1(Clock::TimeFormat));
    DateTimePicker2->setTime(Clock::now().time());
    ComboBox2 = named(new QComboBox(GroupBox3), "ComboBox2");
    ComboBox2->setEditable(true);
    // NoInsert keeps typed names out of the drop-down. Button4Click reads currentText, so a typed
    // name counts as much as a listed one.
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    RadioButton1 = named(new QRadioButton(QStringLiteral("回访成功"), GroupBox3), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("回访失败"), GroupBox3), "RadioButton2");
    // Both radio buttons have GroupBox3 as parent, which makes them exclusive. With one checked
    // from the start there is an outcome to read even if the user touches neither.
    RadioButton1->setChecked(true);
    Edit3 = named(new QLineEdit(GroupBox3), "Edit3");
    ComboBox3 = named(new QComboBox(GroupBox3), "ComboBox3");
    ComboBox3->setEditable(true);
    ComboBox3->setInsertPolicy(QComboBox::NoInsert);
    ComboBox3->addItems({QStringLiteral("非常满意"), QStringLiteral("基本满意"), QStringLiteral("不满意")});
    Edit4 = named(new QLineEdit(GroupBox3), "Edit4");
    Button4 = NewButton(GroupBox3, QStringLiteral("确定"), "Button4");
    Button5 = NewButton(GroupBox3, QStringLiteral("退出"), "Button5");
    auto* when = new QHBoxLayout;
    when->addWidget(DateTimePicker1);
    when->addWidget(DateTimePicker2);
    auto* outcome = new QHBoxLayout;
    outcome->addWidget(RadioButton1);
    outcome->addWidget(RadioButton2);
    auto* result = new QFormLayout;
    result->addRow(QStringLiteral("回访日期"), when);
    result->addRow(QStringLiteral("回访人员"), ComboBox2);
    result->addRow(QString(), outcome);
    result->addRow(QStringLiteral("失败原因"), Edit3);
    result->addRow(QStringLiteral("客户满意度"), ComboBox3);
    result->addRow(QStringLiteral("回访备注"), Edit4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button4);
    buttons->addWidget(Button5);
    auto* bottom = new QVBoxLayout(GroupBox3);
    bottom->addLayout(result);
    bottom->addLayout(buttons);

    auto* lists = new QHBoxLayout;
    lists->addWidget(GroupBox1, 3);
    lists->addLayout(middle);
    lists->addWidget(GroupBox2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addWidget(GroupBox3);
    resize(900, 640);

    connect(Button1, &QPushButton::clicked, this, &TFkehu_huifang::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFkehu_huifang::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFkehu_huifang::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFkehu_huifang::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TFkehu_huifang::Button5Click);
}

// `where` must be empty or start with " and ", as it is glued on behind "where 1=1". For a card
// number alone the statement ends in "where 1=1 and 卡号 = :卡号 order by id", and `params` has to
// supply the value of each placeholder used.
void TFkehu_huifang::fillCandidates(const QString& where, const QVariantHash& params) {
    TADOQuery q(&DM->ADOConnection1);
    q.setSQL(QStringLiteral("select id, 卡号, 姓名, 会员卡类型 from 会员卡表 where 1=1") + where +
             QStringLiteral(" order by id"));
    for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()) = it.value();
    try {
        q.Open();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // Clearing waits until the query has opened, so after a database error the previous candidates
    // are still listed.
    ListView1->clear();
    // The select order is the column order of ListView1. Button4Click later relies on the id being
    // in column 0 and the name in column 2.
    for (q.First(); !q.Eof(); q.Next())
        addEntry(ListView1,
                 {q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString()});
}

void TFkehu_huifang::FormShow() {
    fillCandidates(QString(), {});
    // The form can be shown again; without the clear the card types would be appended a second
    // time.
    ComboBox1->clear();
    TADOQuery types(&DM->ADOConnection1);
    types.setSQL(QStringLiteral("select 会员卡类型 from 会员卡类型 order by id"));
    types.Open();
    for (types.First(); !types.Eof(); types.Next()) ComboBox1->addItem(types.Fields(0).AsString());
    DateTimePicker1->setDate(Clock::today());
    DateTimePicker2->setTime(Clock::now().time());  // the call is being made now, not at program start
}

void TFkehu_huifang::Button1Click() {
    // Each condition brings its SQL fragment and its value together. The values are bound as
    // parameters, so what the user types does not become part of the statement text.
    TickedConditions where{QString()};
    where.add(CheckBox1->isChecked(), QStringLiteral(" and 会员卡类型 = :会员卡类型"),
              {{QStringLiteral("会员卡类型"), ComboBox1->currentText()}});
    where.add(CheckBox2->isChecked(),
              QStringLiteral(" and coalesce(姓名, '') ") + DM->ADOConnection1.dialect().likeOperator() +
                  QStringLiteral(" :姓名") + SqlDialect::likeEscape(),
              {{QStringLiteral("姓名"), likeContains(Edit1->text())}});
    where.add(CheckBox3->isChecked(), QStringLiteral(" and 卡号 = :卡号"), {{QStringLiteral("卡号"), Edit2->text()}});
    fillCandidates(where.sql(), where.params());
}

// ListView2 has three columns, so the card type, the fourth text, is left behind.
void TFkehu_huifang::Button2Click() { moveTicked(ListView1, ListView2, 3); }

// An entry that comes back has a blank card type until the next search refills the list.
void TFkehu_huifang::Button3Click() { moveTicked(ListView2, ListView1, 3); }

void TFkehu_huifang::Button4Click() {
    CustomerCare::FollowUp call;
    call.date = DateTimePicker1->date();
    call.time = DateTimePicker2->time().toString(QString::fromLatin1(Clock::TimeFormat));
    call.caller = ComboBox2->currentText();
    // The outcome is passed on as the short word, "成功" or "失败", not as the button caption "回访成功"
    // or "回访失败".
    call.result = RadioButton1->isChecked() ? QStringLiteral("成功") : QStringLiteral("失败");
    call.satisfaction = ComboBox3->currentText();
    call.remark = Edit4->text();
    call.reason = Edit3->text();
    std::vector<CustomerCare::Visited> customers;
    // Everything in the right list is taken, ticked or not; the ticks only steer the moves between
    // the lists.
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListView2->topLevelItem(i);
        customers.push_back({item->text(0), item->text(2)});
    }
    try {
        CustomerCare::recordFollowUps(DM->ADOConnection1, call, customers);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        // Leaving here skips the success message and keeps the selection and the entered call
        // data, so the user can confirm again.
        return;
    }
    Dialogs::information(QStringLiteral("成批回访录入完毕"));
}

void TFkehu_huifang::Button5Click() { Close(); }
