// The charts module: bar charts through Qt Charts, loaded by the program at its first chart.
#include "Charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>

#include <algorithm>

namespace {

QChart* chartOf(QWidget* chart) {
    auto* view = qobject_cast<QChartView*>(chart);
    return view ? view->chart() : nullptr;
}

class ChartsBackend final : public Charts::Backend {
public:
    QWidget* newBarChart(QWidget* parent, const QString& title) override {
        auto* chart = new QChart;
        chart->setTitle(title);
        chart->legend()->setVisible(false);
        auto* view = new QChartView(chart, parent);
        view->setRenderHint(QPainter::Antialiasing);
        return view;
    }

    void fillBars(QWidget* widget, const QStringList& labels, const QList<double>& values) override {
        QChart* chart = chartOf(widget);
        if (!chart) return;
        chart->removeAllSeries();
        for (QAbstractAxis* axis : chart->axes()) {
            chart->removeAxis(axis);
            delete axis;
        }
        auto* set = new QBarSet(chart->title());
        set->setColor(Qt::red);
        set->append(values);
        auto* series = new QBarSeries;
        series->append(set);
        chart->addSeries(series);
        // The chart's theme styles the series as it is added (white labels, meant for inside the
        // bars): the values above the bars are set up afterwards, in black, or they do not show.
        series->setLabelsVisible(true);
        series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        set->setLabelColor(Qt::black);
        auto* x = new QBarCategoryAxis;
        x->append(labels);
        chart->addAxis(x, Qt::AlignBottom);
        series->attachAxis(x);
        auto* y = new QValueAxis;
        const double top = values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
        const double bottom = values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
        y->setRange(std::min(0.0, bottom * 1.15), std::max(1.0, top * 1.15));
        chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(y);
    }

    Charts::Bars barsOf(QWidget* widget) override {
        Charts::Bars bars;
        QChart* chart = chartOf(widget);
        if (!chart) return bars;
        if (auto* x = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0)))
            bars.labels = x->categories();
        const QList<QAbstractSeries*> series = chart->series();
        if (series.size() != 1) return bars;
        auto* barSeries = qobject_cast<QBarSeries*>(series[0]);
        if (!barSeries || barSeries->barSets().size() != 1) return bars;
        QBarSet* set = barSeries->barSets()[0];
        for (int i = 0; i < set->count(); ++i) bars.values << set->at(i);
        bars.valuesShown = barSeries->isLabelsVisible();
        bars.valueColor = set->labelColor();
        return bars;
    }

    void render(QWidget* widget, QPainter* painter, const QRectF& target) override {
        if (auto* view = qobject_cast<QChartView*>(widget)) view->render(painter, target, view->viewport()->rect());
    }
};

}  // namespace

// The entry point (LateLibrary.h): the module's Charts::Backend.
extern "C" Q_DECL_EXPORT void* tavora_charts_backend() {
    static ChartsBackend backend;
    return static_cast<Charts::Backend*>(&backend);
}
