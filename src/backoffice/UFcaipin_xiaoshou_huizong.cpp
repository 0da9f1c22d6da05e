/*
 * Queries sales summed per item for a span of days and shows them as a grid with a bar chart
 * beneath. The search button opens the query into the grid, a click on a column title sorts it,
 * and both then redraw the chart from the same dataset, so bars and rows keep one order.
 */
#include "UFcaipin_xiaoshou_huizong.h"

#include "Currency.h"
#include "FormParts.h"
#include "Udm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFcaipin_xiaoshou_huizong> Fcaipin_xiaoshou_huizong;

TFcaipin_xiaoshou_huizong::TFcaipin_xiaoshou_huizong(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFcaipin_xiaoshou_huizong::build() {
    setObjectName(QStringLiteral("Fcaipin_xiaoshou_huizong"));
    setWindowTitle(QStringLiteral("菜品销售汇总"));
    auto* top = new QHBoxLayout;
    Days.create(this, top);
    CheckBox1 = named(new QCheckBox(QStringLiteral("分类"), this), "CheckBox1");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    CheckBox2 = named(new QCheckBox(QStringLiteral("菜品名称"), this), "CheckBox2");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, ComboBox1, CheckBox2, Edit1, Button1})
        top->addWidget(w);
    top->addStretch();
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->FooterRow = true;
    QVector<TColumnEh> columns{GridColumn(QStringLiteral("消费项目")), GridColumn(QStringLiteral("总数量")),
                               GridColumn(QStringLiteral("总金额"))};
    // Quantity and amount get footer sums; the indices follow the column order just above.
    columns[1].FooterSum = columns[2].FooterSum = true;
    DBGridEh1->setColumns(columns);
    DBChart1 = QueryParts::newChart(this, "DBChart1", QStringLiteral("销售量图"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(DBChart1, 1);
    resize(900, 700);
    connect(Button1, &QPushButton::clicked, this, &TFcaipin_xiaoshou_huizong::Button1Click);
    connect(DBGridEh1, &TDBGridEh::TitleClick, this, &TFcaipin_xiaoshou_huizong::DBGridEh1TitleClick);
}

// Resets the days and refills the categories at each showing, but does not run the query; that
// waits for the button.
void TFcaipin_xiaoshou_huizong::FormShow() {
    Days.reset();
    QueryParts::fillCategories(ComboBox1);
}

// A criterion counts only while its box is ticked; otherwise a null string is passed, whatever its
// control still holds.
void TFcaipin_xiaoshou_huizong::Button1Click() {
    QueryParts::openGrid(ADOQuery1, DBGridEh1,
                         SalesQueries::itemSummary(DM->ADOConnection1.dialect(), Days.range(),
                                                   CheckBox1->isChecked() ? ComboBox1->currentText() : QString(),
                                                   CheckBox2->isChecked() ? Edit1->text() : QString()));
    showChart();
}

void TFcaipin_xiaoshou_huizong::DBGridEh1TitleClick(int column) {
    DM->SortByTitle(DBGridEh1, column);
    showChart();
}

// Must run after each change of the rows or their order. While the query is closed, both lists
// stay empty and the chart is filled with nothing.
void TFcaipin_xiaoshou_huizong::showChart() {
    QStringList labels;
    QList<double> values;
    if (ADOQuery1.Active()) {
        const int item = ADOQuery1.FieldIndex(QStringLiteral("消费项目"));
        const int quantity = ADOQuery1.FieldIndex(QStringLiteral("总数量"));
        for (int row = 0; row < ADOQuery1.RecordCount(); ++row) {  // in the grid's order
            labels << ADOQuery1.valueAt(row, item).toString();
            // Converted to double only for drawing the bars.
            values << Currency::fromVariant(ADOQuery1.valueAt(row, quantity)).toDouble();
        }
    }
    QueryParts::fillBars(DBChart1, labels, values);
}
