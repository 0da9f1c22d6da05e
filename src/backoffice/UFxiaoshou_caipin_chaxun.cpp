/*
 * Lists the sold item lines of a span of days, with totals in the grid's footer. The two combo
 * boxes form a chain: the category chosen in ComboBox1 decides what ComboBox2 offers. Both count
 * only while CheckBox1 is ticked; Button1Click reads all the conditions afresh at each query.
 */
#include "UFxiaoshou_caipin_chaxun.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFxiaoshou_caipin_chaxun> Fxiaoshou_caipin_chaxun;

TFxiaoshou_caipin_chaxun::TFxiaoshou_caipin_chaxun(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFxiaoshou_caipin_chaxun::build() {
    setObjectName(QStringLiteral("Fxiaoshou_caipin_chaxun"));
    setWindowTitle(QStringLiteral("销售菜品查询"));
    auto* top = new QHBoxLayout;
    Days.create(this, top);
    CheckBox1 = named(new QCheckBox(QStringLiteral("分类"), this), "CheckBox1");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox2 = named(new QComboBox(this), "ComboBox2");
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    top->addWidget(CheckBox1);
    top->addWidget(ComboBox1);
    top->addWidget(ComboBox2);
    top->addWidget(Button1);
    top->addStretch();
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->FooterRow = true;
    QVector<TColumnEh> columns{
        GridColumn(QStringLiteral("总流水号")), GridColumn(QStringLiteral("流水号"), QStringLiteral("当日流水号")),
        GridColumn(QStringLiteral("消费项目")), GridColumn(QStringLiteral("单价")),
        GridColumn(QStringLiteral("消费数量")), GridColumn(QStringLiteral("金额")),
        GridColumn(QStringLiteral("技师")),     GridColumn(QStringLiteral("库存金额"))};
    // Zero-based positions in the list above: 4 is 消费数量, 5 is 金额 and 7 is 库存金额. Inserting or
    // moving a column means changing these numbers as well.
    for (int i : {4, 5, 7}) columns[i].FooterSum = true;
    DBGridEh1->setColumns(columns);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1, 1);
    resize(900, 560);
    // The activated signal comes from a user's choice, not from filling the box in code, so
    // FormShow does not set off ComboBox1Change.
    connect(ComboBox1, &QComboBox::activated, this, &TFxiaoshou_caipin_chaxun::ComboBox1Change);
    connect(Button1, &QPushButton::clicked, this, &TFxiaoshou_caipin_chaxun::Button1Click);
}

void TFxiaoshou_caipin_chaxun::FormShow() {
    Days.reset();
    QueryParts::fillCategories(ComboBox1);
    // Items left from an earlier showing would not belong to the refilled categories; the box
    // stays empty until a category is picked.
    ComboBox2->clear();
}

void TFxiaoshou_caipin_chaxun::ComboBox1Change() { QueryParts::fillItems(ComboBox2, ComboBox1->currentText()); }

void TFxiaoshou_caipin_chaxun::Button1Click() {
    // Unticked, both filters are passed as null strings, whatever the boxes still show.
    const bool byCategory = CheckBox1->isChecked();
    QueryParts::openGrid(ADOQuery1, DBGridEh1,
                         SalesQueries::itemLines(Days.range(), byCategory ? ComboBox1->currentText() : QString(),
                                                 byCategory ? ComboBox2->currentText() : QString()));
}
