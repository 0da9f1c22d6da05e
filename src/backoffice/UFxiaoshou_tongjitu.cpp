/*
 * Charts the takings of a span of days and prints the chart as a picture. Button1Click rebuilds a
 * table in the ADObendi database from the main connection, opens it in ADOQuery1 and hands over to
 * showChart, which fills the bars and the list from one pass over the rows. Button2Click renders
 * the chart widget as it stands and runs no query, so the print matches the last one shown.
 */
#include "UFxiaoshou_tongjitu.h"

#include "Charts.h"

#include "Clock.h"
#include "Currency.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "PrintSpooler.h"
#include "QueryParts.h"
#include "Udm.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFxiaoshou_tongjitu> Fxiaoshou_tongjitu;

TFxiaoshou_tongjitu::TFxiaoshou_tongjitu(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFxiaoshou_tongjitu::build() {
    setObjectName(QStringLiteral("Fxiaoshou_tongjitu"));
    setWindowTitle(QStringLiteral("销售统计图"));
    DateTimePicker1 = QueryParts::datePicker(this, "DateTimePicker1");
    DateTimePicker2 = QueryParts::datePicker(this, "DateTimePicker2");
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    Button2 = NewButton(this, QStringLiteral("打印"), "Button2");
    DBChart1 = QueryParts::newChart(this, "DBChart1", QStringLiteral("营业收入走势图"));
    ListBox1 = named(new QListWidget(this), "ListBox1");
    ListBox1->setMaximumWidth(200);
    auto* top = new QHBoxLayout;
    top->addWidget(DateTimePicker1);
    top->addWidget(new QLabel(QStringLiteral("到"), this));
    top->addWidget(DateTimePicker2);
    top->addWidget(Button1);
    top->addWidget(Button2);
    top->addStretch();
    auto* chartRow = new QHBoxLayout;
    chartRow->addWidget(DBChart1, 1);
    chartRow->addWidget(ListBox1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(chartRow, 1);
    resize(900, 560);
    connect(Button1, &QPushButton::clicked, this, &TFxiaoshou_tongjitu::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFxiaoshou_tongjitu::Button2Click);
}

void TFxiaoshou_tongjitu::FormShow() {
    DateTimePicker1->setDate(Clock::today());
    DateTimePicker2->setDate(Clock::today());
}

void TFxiaoshou_tongjitu::Button1Click() {
    try {
        // The rebuild has to come before the open, which reads the table just filled. Both use
        // ADObendi; ADOConnection1 is passed to the rebuild alone.
        SalesQueries::rebuildTakingsTable(DM->ADObendi, DM->ADOConnection1,
                                          SalesQueries::Range::days(DateTimePicker1->date(), DateTimePicker2->date()));
        SalesQueries::open(ADOQuery1, DM->ADObendi, SalesQueries::takingsTable());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        // Closing the query makes showChart below clear the list and draw no bars, so an earlier
        // span's figures do not stay beside the new dates.
        ADOQuery1.Close();
    }
    showChart();
}

void TFxiaoshou_tongjitu::showChart() {
    QStringList labels;
    QList<double> values;
    ListBox1->clear();
    if (ADOQuery1.Active()) {
        for (ADOQuery1.First(); !ADOQuery1.Eof(); ADOQuery1.Next()) {
            const Currency amount = ADOQuery1.FieldByName(QStringLiteral("金额")).AsCurrency();
            labels << ADOQuery1.FieldByName(QStringLiteral("日期")).AsString();
            values << amount.toDouble();
            // The list shows the exact Currency text, while the bars get a double; both come from
            // the same row, so entry n of the list belongs to bar n.
            ListBox1->addItem(labels.back() + QStringLiteral("  ") + amount.toString());
        }
    }
    QueryParts::fillBars(DBChart1, labels, values);
}

void TFxiaoshou_tongjitu::Button2Click() {
    // One A4 landscape page holding the chart as drawn on the screen.
    const QSize size(1600, 1000);
    QImage picture(size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the page is painted white before the chart is drawn on
    // it.
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is handed to the report; an image
        // should not be used while a painter is still active on it.
        QPainter painter(&picture);
        Charts::Render(DBChart1, &painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    Report::Document doc;
    doc.title = QStringLiteral("营业收入走势图");
    doc.page.widthMm = 297;
    doc.page.lengthMm = 210;
    doc.page.leftMm = doc.page.topMm = doc.page.rightMm = doc.page.bottomMm = 10;
    doc.page.unitMm = Report::Millimetre;
    // The picture fills the page inside its 10 mm margins: 297 - 20 = 277 wide and 210 - 20 = 190
    // high.
    doc.addPicture(Report::BandKind::Title, 0, 0, 277, 190, picture).name = QStringLiteral("图表");
    PrintSpooler::submit(PrintSpooler::Job(doc, Report::Data{}, PrintSpooler::Output::Direct));
}
