// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The practice speed after an answer: up by a step on a right one, down by a step on a wrong one,
// never below the floor nor above the ceiling. A fixed speed stays as it is.
//
//   Words:     ±1 wpm        Callsigns: ±2 wpm        both within the keying's character speeds
#include "signal/wpm_timing.h"

namespace zorv {

struct SpeedRule {
    int Step = 1;
    int Floor = 5;
    int Ceiling = 100;
};

inline constexpr int MinWpm = static_cast<int>(CharacterWpmRange.Min);
inline constexpr int MaxWpm = static_cast<int>(CharacterWpmRange.Max);
inline constexpr SpeedRule WordSpeedRule{1, MinWpm, MaxWpm};
inline constexpr SpeedRule CallsignSpeedRule{2, MinWpm, MaxWpm};

int AdaptSpeed(int wpm, bool right, bool fixed, const SpeedRule &rule);

} // namespace zorv
