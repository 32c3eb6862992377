// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/fist_chart.h"

#include <QPainter>
#include <algorithm>

namespace zorv {
namespace {
// Draws timed elements as bars scaled by their ratio to an ideal length. Show() computes the
// ratios and asks for a repaint, and paintEvent() works from those stored ratios alone. How many
// are kept depends on the width when Show() runs, while the bars are sized at each painting.
constexpr int MinBarWidth = 4;
constexpr int MaxBarWidth = 14;
constexpr double TopRatio = 2.0; // a bar twice its ideal reaches the top
} // namespace

FistChart::FistChart(QWidget *parent) : QWidget(parent) {
    setMinimumSize(320, 90);
    setFocusPolicy(Qt::TabFocus); // read by a screen reader as the chart told in words
}

void FistChart::Show(const std::deque<TimedElement> &elements, double unitMs) {
    bars_.clear();
    // Without a positive unit there is no ideal to divide by, so the chart is left empty.
    if (unitMs > 0) {
        const std::size_t fit = static_cast<std::size_t>(std::max(1, width() / MinBarWidth));
        // At a width of 320, 320 / 4 = 80 bars fit and older elements are skipped.
        const std::size_t from = elements.size() > fit ? elements.size() - fit : 0;
        for (std::size_t i = from; i < elements.size(); ++i)
            bars_.emplace_back(elements[i].kind, elements[i].ms / (IdealUnits(elements[i].kind) * unitMs));
    }
    update();
}

void FistChart::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const int h = height() - 2;
    // At a height of 90, h is 88: ratio 1 gives y = 45, and 2 or more gives 1.
    const auto yOf = [&](double ratio) { return 1 + h - static_cast<int>(std::min(ratio, TopRatio) / TopRatio * h); };
    const QColor mark = palette().color(QPalette::Highlight);
    const QColor gap = palette().color(QPalette::Mid);
    const int bar = bars_.empty() ? MaxBarWidth
                                  : std::clamp(width() / static_cast<int>(bars_.size()), MinBarWidth, MaxBarWidth);
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        const bool isMark = bars_[i].first == ElementKind::Dot || bars_[i].first == ElementKind::Dash;
        const int x = static_cast<int>(i) * bar;
        const int top = yOf(bars_[i].second);
        p.fillRect(x, top, bar - 1, 1 + h - top, isMark ? mark : gap);
    }
    p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DashLine));
    p.drawLine(0, yOf(1.0), width(), yOf(1.0));
}

} // namespace zorv
