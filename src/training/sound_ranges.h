// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ranges of the sound settings, in one table: the spin buttons, the sliders, the loaded values
// and the text window's speed take their limits and steps from here.
#include <algorithm>
#include <cstdint>

#include "training/trainer_state.h"

namespace zorv {

struct SoundRange {
    int32_t Min;
    int32_t Max;
    int32_t Step; // what one click of its spin button moves
    constexpr int32_t Clamp(int32_t value) const { return std::clamp(value, Min, Max); }
    constexpr int32_t Up(int32_t value) const { return std::min(value + Step, Max); }
    constexpr int32_t Down(int32_t value) const { return std::max(value - Step, Min); }
};

inline constexpr SoundRange SpeedRange{30, MaxSpeed, 5}; // characters per minute
inline constexpr SoundRange RatioRange{25, 45, 5};       // dash/dot ratio times ten
inline constexpr SoundRange SpacingRange{10, 60, 2};     // character spacing times ten
inline constexpr SoundRange ToneRange{8, 38, 1};         // tone period in samples; the top is highest
inline constexpr SoundRange AttackRange{1, 13, 1};       // edge ramp in half milliseconds

// The attack slider runs the other way: its top (position 0) is the longest ramp.
inline constexpr int32_t AttackOfPosition(int32_t position) { return AttackRange.Max - position; }
// The position the settings record keeps for an attack.
inline constexpr int32_t PositionOfAttack(int32_t attack) { return AttackRange.Max - AttackRange.Clamp(attack); }
inline constexpr int32_t AttackPositions = AttackRange.Max - AttackRange.Min; // positions 0..12

} // namespace zorv
