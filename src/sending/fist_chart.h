// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fist as a picture: one bar for each element of the sending (the newest ones that fit), its
// height the element's length against its ideal at the measured speed; the line across is the
// ideal, so a bar above it was too long and one below too short. Marks are drawn in the highlight colour, gaps in grey.
#include <QWidget>
#include <deque>

#include "signal/fist.h"

namespace zorv {

class FistChart final : public QWidget {
  public:
    explicit FistChart(QWidget *parent);
    // The elements measured and the unit their ideals are counted in.
    void Show(const std::deque<TimedElement> &elements, double unitMs);
    // The bars drawn: each element's length over its ideal, oldest first.
    const std::vector<std::pair<ElementKind, double>> &Bars() const { return bars_; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    std::vector<std::pair<ElementKind, double>> bars_;
};

} // namespace zorv
