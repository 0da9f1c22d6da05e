/*
 * Lists recorded redemptions in a read-only grid, filtered by the conditions the user has ticked.
 * build() binds the grid to ADOQuery1, FormShow() gives that query its connection and sets both
 * dates to today, and Button1Click() assembles the SQL and reopens the query. Nothing is loaded on
 * showing the form; rows appear after the first search.
 */
#include "Ujifen_duihuan_chaxun.h"

#include "CareParts.h"
#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFjifen_duihuan_chaxun> Fjifen_duihuan_chaxun;

// DM may not exist yet when the form is constructed, so the connection can start out null;
// FormShow() sets it again before a search can run.
TFjifen_duihuan_chaxun::TFjifen_duihuan_chaxun(QWidget* parent)
    : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr) {
    buildUnlessDeferred();
}

void TFjifen_duihuan_chaxun::build() {
    setObjectName(QStringLiteral("Fjifen_duihuan_chaxun"));
    setWindowTitle(QStringLiteral("积分兑换查询"));
    CheckBox1 = named(new QCheckBox(QStringLiteral("日期"), this), "CheckBox1");
    DateTimePicker1 = NewDatePicker(this, "DateTimePicker1");
    Label1 = named(new QLabel(QStringLiteral("到"), this), "Label1");
    DateTimePicker2 = NewDatePicker(this, "DateTimePicker2");
    CheckBox2 = named(new QCheckBox(QStringLiteral("客户姓名"), this), "CheckBox2");
    Edit1 = named(new QLineEdit(this), "Edit1");
    CheckBox3 = named(new QCheckBox(QStringLiteral("兑换商品"), this), "CheckBox3");
    Edit2 = named(new QLineEdit(this), "Edit2");
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    // 编号 is selected by the search but has no column here; it serves the sort order.
    ShowReadOnlyColumns(DBGridEh1, &ADOQuery1,
                        {QStringLiteral("客户编号"), QStringLiteral("客户姓名"), QStringLiteral("兑换日期"),
                         QStringLiteral("兑换礼品"), QStringLiteral("兑换积分"), QStringLiteral("备注")});

    auto* conditions = new QGridLayout;
    AddConditionRow(conditions, CheckBox1, {DateTimePicker1, Label1, DateTimePicker2});
    AddConditionRow(conditions, CheckBox2, {Edit1});
    AddConditionRow(conditions, CheckBox3, {Edit2, Button1});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(conditions);
    layout->addWidget(DBGridEh1, 1);
    resize(760, 480);

    connect(Button1, &QPushButton::clicked, this, &TFjifen_duihuan_chaxun::Button1Click);
}

void TFjifen_duihuan_chaxun::FormShow() {
    ADOQuery1.Connection = &DM->ADOConnection1;
    DateTimePicker1->setDate(Clock::today());
    DateTimePicker2->setDate(Clock::today());
}

void TFjifen_duihuan_chaxun::Button1Click() {
    // The constant 1=1 lets each ticked condition start with " and". With only the gift ticked,
    // the text ends in "where 1=1 and 兑换礼品 = :兑换礼品 order by 编号"; with nothing ticked, all
    // redemptions are listed.
    TickedConditions sql(
        QStringLiteral("select 编号, 客户编号, 客户姓名, 兑换日期, 兑换礼品, 兑换积分, 备注 "
                       "from 积分兑换记录 where 1=1"));
    sql.addDays(CheckBox1->isChecked(), QStringLiteral("兑换日期"), DateTimePicker1->date(), DateTimePicker2->date());
    // Name and gift are compared for equality and the text is not trimmed, so part of a name finds
    // nothing.
    sql.add(CheckBox2->isChecked(), QStringLiteral(" and 客户姓名 = :客户姓名"),
            {{QStringLiteral("客户姓名"), Edit1->text()}});
    sql.add(CheckBox3->isChecked(), QStringLiteral(" and 兑换礼品 = :兑换礼品"),
            {{QStringLiteral("兑换礼品"), Edit2->text()}});
    try {
        sql.openInto(ADOQuery1, QStringLiteral(" order by 编号"));
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}
