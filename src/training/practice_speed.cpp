// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/practice_speed.h"

#include <algorithm>

namespace zorv {

// Steps the speed unless it is fixed, then clamps it, so fixed speeds are limited too.
int AdaptSpeed(int wpm, bool right, bool fixed, const SpeedRule &rule) {
    if (!fixed)
        wpm += right ? rule.Step : -rule.Step;
    return std::clamp(wpm, rule.Floor, rule.Ceiling);
}

} // namespace zorv
