// The charts module: bar charts through Qt Charts, loaded by the program at its first chart.
#include "Charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

QChart* chartOf(QWidget* chart) {
    auto* view = qobject_cast<QChartView*>(chart);
    return view ? view->chart() : nullptr;
}

// A value axis from `low` to `high` widened to whole steps of 1, 2 or 5 times a power of ten,
// at most ten of them, each tick a whole number written without decimals.
void wholeSteps(QValueAxis* axis, double low, double high) {
    constexpr int mostSteps = 10;
    double step = 1;
    for (double scale = 1; step * mostSteps < high - low; scale *= 10)
        for (const double factor : {1.0, 2.0, 5.0}) {
            step = factor * scale;
            if (step * mostSteps >= high - low) break;
        }
    const double from = std::floor(low / step) * step, to = std::ceil(high / step) * step;
    axis->setRange(from, to);
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setTickCount(static_cast<int>(std::lround((to - from) / step)) + 1);
    axis->setMinorTickCount(0);
    axis->setLabelFormat(QStringLiteral("%.0f"));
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
        const double low = std::min(0.0, bottom * 1.15), high = std::max(1.0, top * 1.15);
        if (std::all_of(values.begin(), values.end(), [](double v) { return v == std::floor(v); }))
            wholeSteps(y, low, high);
        else
            y->setRange(low, high);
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
        if (auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0))) {
            const int ticks = y->tickCount();
            for (int i = 0; i < ticks; ++i)
                bars.axisTicks << y->min() + (y->max() - y->min()) * i / std::max(1, ticks - 1);
            bars.axisFormat = y->labelFormat();
        }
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
