#pragma once
// Bar charts (the query windows' 统计图). The charts library, and what it depends on, load
// when the first chart is made, not when the program starts.
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;
class QWidget;

namespace Charts {

// What a bar chart shows.
struct Bars {
    QStringList labels;
    QList<double> values;
    bool valuesShown = false;  // each value written above its bar
    QColor valueColor;
    QList<double> axisTicks;  // the value axis's ticks, bottom to top
    QString axisFormat;       // how the value axis writes them (printf style)
};

// The charts module's entry points.
class Backend {
public:
    virtual ~Backend() = default;
    virtual QWidget* newBarChart(QWidget* parent, const QString& title) = 0;
    virtual void fillBars(QWidget* chart, const QStringList& labels, const QList<double>& values) = 0;
    virtual Bars barsOf(QWidget* chart) = 0;
    virtual void render(QWidget* chart, QPainter* painter, const QRectF& target) = 0;
};

// A bar chart titled `title`, without a legend; without the charts module, a plain panel.
QWidget* NewBarChart(QWidget* parent, const QString& title);
// Shows one bar per label, with the values written above the bars. When every value is a
// whole number (counts, portions) the value axis counts in whole steps of 1, 2, 5, 10, ….
void FillBars(QWidget* chart, const QStringList& labels, const QList<double>& values);
Bars BarsOf(QWidget* chart);
// Draws the chart scaled into `target` (printing).
void Render(QWidget* chart, QPainter* painter, const QRectF& target);

}  // namespace Charts
