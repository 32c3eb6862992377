// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How well a text stands out from what lies behind it, as the accessibility guidelines for the
// web measure it: the relative luminances of the two colours, (lighter + 0.05) / (darker + 0.05),
// from 1 (the same colour) to 21 (black and white). Normal text needs at least 4.5.
#include <QColor>

namespace zorv {

inline constexpr double ReadableContrast = 4.5;

double ContrastRatio(const QColor &text, const QColor &background);

} // namespace zorv
