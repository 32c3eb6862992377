// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/contrast.h"

#include <algorithm>
#include <cmath>

namespace zorv {
namespace {

// A channel of sRGB, 0..1, made linear.
double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double Luminance(const QColor &c) {
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

} // namespace

double ContrastRatio(const QColor &text, const QColor &background) {
    const double a = Luminance(text), b = Luminance(background);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace zorv
