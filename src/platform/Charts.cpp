/*
 * Passes chart calls to a backend from a separately loaded module; without it they do nothing or
 * return empty results.
 */
#include "Charts.h"

#include "LateLibrary.h"

#include <QWidget>

namespace Charts {

namespace {

// The module beside the program, loaded at first use.
Backend* backend() {
    // Runs once, and a null result is kept, so charts cannot start working midway.
    static Backend* loaded = static_cast<Backend*>(CallModuleEntry("tavora_charts", "tavora_charts_backend"));
    return loaded;
}

}  // namespace

QWidget* NewBarChart(QWidget* parent, const QString& title) {
    if (Backend* b = backend()) return b->newBarChart(parent, title);
    // Gives the caller a widget to lay out, which FillBars and Render then leave alone.
    return new QWidget(parent);
}

void FillBars(QWidget* chart, const QStringList& labels, const QList<double>& values) {
    if (Backend* b = backend()) b->fillBars(chart, labels, values);
}

Bars BarsOf(QWidget* chart) {
    Backend* b = backend();
    return b ? b->barsOf(chart) : Bars{};
}

void Render(QWidget* chart, QPainter* painter, const QRectF& target) {
    if (Backend* b = backend()) b->render(chart, painter, target);
}

}  // namespace Charts
