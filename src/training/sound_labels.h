// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the sound settings labels.
#include <cstdint>
#include <string>

namespace zorv {

// The speed, between "<" and ">" unless spacing and ratio are normal (10 and 30).
std::string SpeedCaption(int32_t speed, int32_t spacing, int32_t dashRatio);
// The ratio with "." after its first digit: 25 gives "2.5".
std::string RatioCaption(int32_t dashRatio);
// "x" and the factor with one decimal: 10 gives "x1.0", 5 gives "x0.5".
std::string SpacingCaption(int32_t spacing);

} // namespace zorv
