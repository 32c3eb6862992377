// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/line_chart.h"

#include <QDate>
#include <QLabel>
#include <QVBoxLayout>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>

#include "shell/accessible.h"

namespace zorv {
namespace {

// A chart's labels that can be read apart on its width.
constexpr std::size_t MostDayLabels = 8;

} // namespace

// The view takes ownership of the chart and parent owns the view, so callers keep plain pointers.
// The height set here is a floor that FitAxisTitle may raise.
QChartView *NewLineChart(QWidget *parent, const char *name) {
    auto *view = new QChartView(new QChart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->chart()->legend()->hide();
    view->setMinimumHeight(MinimumChartHeight);
    return view;
}

// The label sits in a layout on the view itself and so covers the chart. It starts hidden and
// without text: FillLineChart switches its visibility, and the caller sets the words.
QLabel *NewEmptyLabel(QChartView *view, const char *name) {
    auto *label = new QLabel(view);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(view);
    layout->addWidget(label);
    label->hide();
    return label;
}

QLabel *NewChartSummary(QWidget *parent, QChartView *chart, const char *name) {
    chart->setFocusPolicy(Qt::TabFocus);
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AccessibleFacts facts;
    facts.role = QAccessible::Chart;
    // Name and description are functions, so a title or summary changed later is picked up without
    // registering again. They hold plain pointers, so the label must live as long as the chart can
    // be asked.
    facts.name = [chart] { return chart->chart()->title(); };
    facts.description = [label] { return label->text(); };
    SetAccessibleFacts(chart, std::move(facts));
    return label;
}

// Rebuilds series and axes from scratch on each call, so it can be repeated with new data or
// another language. Points must rise in x, because the first and last are taken as the ends of the
// axis.
void FillLineChart(QChart *chart, QLabel *empty, const QList<QPointF> &points, const std::vector<DayLabel> &days,
                   double yMax, const QString &yTitle) {
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    empty->setVisible(points.isEmpty());
    auto *series = new QLineSeries;
    series->replace(points);
    series->setPointsVisible(true);
    chart->addSeries(series);

    auto *x = new QCategoryAxis;
    // Puts each label at its own x; by default a category axis centres it between two bounds.
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const double first = points.isEmpty() ? 0 : points.front().x();
    const double last = points.isEmpty() ? 1 : points.back().x();
    // Half a step either side, so the first and last points are not on the frame.
    x->setRange(first - 0.5, last + 0.5);
    // The labels must come in rising X, as a category axis takes each new bound only above the one
    // before.
    for (const DayLabel &d : ThinDayLabels(days, MostDayLabels))
        x->append(QDate(d.Year, d.Month, d.Day).toString("dd.MM"), d.X);
    x->setGridLineVisible(true);
    auto *y = new QValueAxis;
    y->setRange(0, yMax);
    y->applyNiceNumbers(); // round steps: 0, 20, 40 ...
    y->setLabelFormat("%d");
    y->setTitleText(yTitle);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Attaching works only once both the series and the axis belong to the chart, so it comes
    // last.
    series->attachAxis(x);
    series->attachAxis(y);
}

// The title runs up the vertical axis, so its width in text becomes a demand on the view's height.
// Call it after FillLineChart; without a vertical axis it does nothing.
void FitAxisTitle(QChartView *view) {
    QChart *chart = view->chart();
    const auto axes = chart->axes(Qt::Vertical);
    if (axes.isEmpty())
        return;
    const QAbstractAxis *axis = axes.front();
    const int along = QFontMetrics(axis->titleFont()).horizontalAdvance(axis->titleText());
    // What the chart takes beside the plot: as laid out, or before the first layout its title,
    // the day labels below the plot and the margins.
    int beside = view->height() - static_cast<int>(chart->plotArea().height());
    if (chart->plotArea().height() <= 0 || view->height() <= 0)
        beside = 2 * QFontMetrics(chart->titleFont()).height() + 2 * QFontMetrics(axis->labelsFont()).height() +
                 chart->margins().top() + chart->margins().bottom() + 40;
    // A title of 180 pixels with 70 beside the plot asks for 180 + 70 + 8 = 258. It is worked out
    // afresh from the constant, so a shorter title lets the minimum fall again.
    view->setMinimumHeight(std::max(MinimumChartHeight, along + beside + 8));
}

} // namespace zorv
