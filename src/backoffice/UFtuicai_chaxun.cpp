/*
 * Lists the returned items of a span of days and exports them to a workbook. Days supplies the
 * range, Button1Click turns it into a query that fills ADOQuery1 and the grid, and Button2Click
 * writes out that same dataset. The export therefore holds what the last query loaded, even if the
 * day choice has been changed since.
 */
#include "UFtuicai_chaxun.h"

#include "FormParts.h"
#include "XlsxWriter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFtuicai_chaxun> Ftuicai_chaxun;

TFtuicai_chaxun::TFtuicai_chaxun(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFtuicai_chaxun::build() {
    setObjectName(QStringLiteral("Ftuicai_chaxun"));
    setWindowTitle(QStringLiteral("退菜查询"));
    auto* top = new QHBoxLayout;
    Days.create(this, top);
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    Button2 = NewButton(this, QStringLiteral("导出到EXCEL"), "Button2");
    Label2 = named(new QLabel(QStringLiteral("结账后才可以查询到退菜情况"), this), "Label2");
    top->addWidget(Button1);
    top->addWidget(Button2);
    top->addWidget(Label2);
    top->addStretch();
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    QVector<TColumnEh> columns;
    for (const char* f : {"流水号", "总流水号", "手牌号", "消费项目", "退菜原因", "单价", "消费数量", "金额", "技师"})
        columns << GridColumn(QString::fromUtf8(f));
    // Set apart from the loop because its title differs from its field name; the export relies on
    // this title too.
    columns << GridColumn(QStringLiteral("消费日期"), QStringLiteral("退菜时间"));
    DBGridEh1->setColumns(columns);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1, 1);
    resize(900, 560);
    connect(Button1, &QPushButton::clicked, this, &TFtuicai_chaxun::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFtuicai_chaxun::Button2Click);
}

void TFtuicai_chaxun::FormShow() { Days.reset(); }

void TFtuicai_chaxun::Button1Click() {
    QueryParts::openGrid(ADOQuery1, DBGridEh1, SalesQueries::returnedItems(Days.range()));
}

void TFtuicai_chaxun::Button2Click() {
    // Before a first query there is no dataset to write, so the click does nothing.
    if (!ADOQuery1.Active()) return;
    // The grid's columns under the grid's titles: 消费日期 holds the time of the return.
    QStringList fields, titles;
    for (const TColumnEh& c : DBGridEh1->Columns) {
        fields << c.FieldName;
        // A column with no title of its own is exported under its field name.
        titles << (c.Title.isEmpty() ? c.FieldName : c.Title);
    }
    Xlsx::exportDataset(ADOQuery1, QStringLiteral("退菜明细"), fields, titles);
}
