/*
 * Searches the follow-up records by up to three conditions, each of which counts only while its
 * box is ticked. Button1Click builds one statement from the ticked conditions and opens it into
 * ADOQuery1. The grid was tied to that query in build, so the result appears there without further
 * wiring. With nothing ticked every record is listed, in order of id.
 */
#include "Uhuifang_chaxun.h"

#include "CareParts.h"
#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFhuifang_chaxun> Fhuifang_chaxun;

// The query takes its connection here only if DM already exists; FormShow sets it again, when DM
// must be there.
TFhuifang_chaxun::TFhuifang_chaxun(QWidget* parent) : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr) {
    buildUnlessDeferred();
}

void TFhuifang_chaxun::build() {
    setObjectName(QStringLiteral("Fhuifang_chaxun"));
    setWindowTitle(QStringLiteral("回访查询"));
    CheckBox1 = named(new QCheckBox(QStringLiteral("日期"), this), "CheckBox1");
    dp1 = NewDatePicker(this, "dp1");
    Label1 = named(new QLabel(QStringLiteral("到"), this), "Label1");
    dp2 = NewDatePicker(this, "dp2");
    CheckBox2 = named(new QCheckBox(QStringLiteral("回访人员"), this), "CheckBox2");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    CheckBox3 = named(new QCheckBox(QStringLiteral("被访客户"), this), "CheckBox3");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    ShowReadOnlyColumns(DBGridEh1, &ADOQuery1,
                        {QStringLiteral("回访日期"), QStringLiteral("回访时间"), QStringLiteral("回访人员"),
                         QStringLiteral("客户姓名"), QStringLiteral("客户编号"), QStringLiteral("成功失败"),
                         QStringLiteral("客户满意度"), QStringLiteral("回访备注"), QStringLiteral("失败原因")});

    auto* conditions = new QGridLayout;
    AddConditionRow(conditions, CheckBox1, {dp1, Label1, dp2});
    AddConditionRow(conditions, CheckBox2, {ComboBox1});
    AddConditionRow(conditions, CheckBox3, {Edit1, Button1});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(conditions);
    layout->addWidget(DBGridEh1, 1);
    resize(860, 480);

    connect(Button1, &QPushButton::clicked, this, &TFhuifang_chaxun::Button1Click);
}

// Both dates go back to today at each showing, while the ticks, the typed conditions and the last
// result are left alone.
void TFhuifang_chaxun::FormShow() {
    ADOQuery1.Connection = &DM->ADOConnection1;
    dp1->setDate(Clock::today());
    dp2->setDate(Clock::today());
}

void TFhuifang_chaxun::Button1Click() {
    TADOConnection& db = DM->ADOConnection1;
    // The always-true 1=1 lets each condition start with " and", whichever of them is the first
    // one ticked.
    TickedConditions sql(QStringLiteral("select * from 回访记录 where 1=1"));
    sql.addDays(CheckBox1->isChecked(), QStringLiteral("回访日期"), dp1->date(), dp2->date());
    // The caller must equal the typed text, whereas the customer below is found by a part of the
    // name.
    sql.add(CheckBox2->isChecked(), QStringLiteral(" and 回访人员=:回访人员"),
            {{QStringLiteral("回访人员"), ComboBox1->currentText()}});
    // The visited customer is stored in 客户姓名 (被访人员 is written by nobody).
    sql.add(CheckBox3->isChecked(),
            QStringLiteral(" and coalesce(客户姓名, '') ") + db.dialect().likeOperator() +
                QStringLiteral(" :被访客户") + SqlDialect::likeEscape(),
            {{QStringLiteral("被访客户"), likeContains(Edit1->text())}});
    try {
        sql.openInto(ADOQuery1, QStringLiteral(" order by id"));
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}
