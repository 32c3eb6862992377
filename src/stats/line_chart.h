// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The statistics window's charts: one line over days, runs or attempts, its points shown (so a
// single one is seen too), "no data yet" over its middle while it has none, and its summary in
// words below it, which a screen reader gets as the chart's description.
//
//   QChartView *view = NewLineChart(parent, "DayChart");
//   QLabel *empty = NewEmptyLabel(view, "DayChartEmpty");
//   QLabel *summary = NewChartSummary(parent, view, "DaySummary");
//   FillLineChart(view->chart(), empty, points, labels, 100, "% right");
//   FitAxisTitle(view);   // tall enough that the y axis' title runs whole along it
#include <QList>
#include <QPointF>
#include <QString>
#include <vector>

#include "record/record_stats.h"

class QChart;
class QChartView;
class QLabel;
class QWidget;

namespace zorv {

inline constexpr int MinimumChartHeight = 220;

QChartView *NewLineChart(QWidget *parent, const char *name);
QLabel *NewEmptyLabel(QChartView *view, const char *name);
// A Tab stop that a screen reader names with the chart's title and tells with the summary.
QLabel *NewChartSummary(QWidget *parent, QChartView *chart, const char *name);
// The x axis labelled with `days` (thinned to what can be read apart), the y axis from 0 to at
// least `yMax` in round steps.
void FillLineChart(QChart *chart, QLabel *empty, const QList<QPointF> &points, const std::vector<DayLabel> &days,
                   double yMax, const QString &yTitle);
void FitAxisTitle(QChartView *view);

} // namespace zorv
