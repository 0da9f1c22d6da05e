/*
 * Shows one row per settlement day with the amount due and the takings of each tender, summed in
 * the footer. FormShow sets both dates to today and runs the query at once, so the form opens with
 * figures in it; Button1Click serves that first query and the later ones alike.
 */
#include "UFyewu_huizong.h"

#include "Clock.h"
#include "FormParts.h"
#include "QueryParts.h"
#include "Udm.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFyewu_huizong> Fyewu_huizong;

TFyewu_huizong::TFyewu_huizong(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFyewu_huizong::build() {
    setObjectName(QStringLiteral("Fyewu_huizong"));
    setWindowTitle(QStringLiteral("业务汇总查询"));
    DateTimePicker1 = QueryParts::datePicker(this, "DateTimePicker1");
    DateTimePicker2 = QueryParts::datePicker(this, "DateTimePicker2");
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->FooterRow = true;
    QVector<TColumnEh> columns{GridColumn(QStringLiteral("结帐日期"))};
    // Each of these money fields gets a footer sum; the date column above is added separately
    // because it has none.
    for (const char* f : {"应收金额", "总现金", "总代金卷", "信用卡总额", "会员卡总额"}) {
        TColumnEh c = GridColumn(QString::fromUtf8(f));
        c.FooterSum = true;
        columns << c;
    }
    DBGridEh1->setColumns(columns);
    auto* top = new QHBoxLayout;
    top->addWidget(DateTimePicker1);
    top->addWidget(new QLabel(QStringLiteral("到"), this));
    top->addWidget(DateTimePicker2);
    top->addWidget(Button1);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1, 1);
    resize(760, 480);
    connect(Button1, &QPushButton::clicked, this, &TFyewu_huizong::Button1Click);
}

void TFyewu_huizong::FormShow() {
    DateTimePicker1->setDate(Clock::today());
    DateTimePicker2->setDate(Clock::today());
    // Must follow the two setDate calls, since the query reads its range from the pickers.
    Button1Click();
}

void TFyewu_huizong::Button1Click() {
    QueryParts::openGrid(
        ADOQuery1, DBGridEh1,
        SalesQueries::dailyTotals(DM->ADOConnection1.dialect(),
                                  SalesQueries::Range::days(DateTimePicker1->date(), DateTimePicker2->date())));
}
