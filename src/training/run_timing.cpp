// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/run_timing.h"

#include "signal/morse.h"
#include "signal/morse_state.h"

namespace zorv {

ScheduledPause PauseAfter(uint32_t tickNow, uint16_t playStartTick, int32_t patternTime, uint16_t gapUnits,
                          int32_t dotLen, int32_t spacing) {
    // The start tick keeps only 16 bits; the elapsed time is counted in the same width.
    const auto elapsed = static_cast<uint16_t>(static_cast<uint16_t>(tickNow) - playStartTick);
    const int64_t pause = static_cast<int64_t>(GapMsAfterRendering(gapUnits, spacing, dotLen)) + patternTime - elapsed;
    ScheduledPause result;
    result.ComputedAt = tickNow;
    if (pause <= 0) {
        result.IntervalMs = 1;
        result.TooSlow = true;
    } else {
        result.IntervalMs = static_cast<int32_t>(pause);
    }
    return result;
}

// Two spaced dots: the gap of one unit after a rendering, and the closing dot no rendering gave.
int32_t IntroIntervalMs(int32_t dotLen, int32_t spacing) {
    return GapMsAfterRendering(1, spacing, dotLen) + DotMs(dotLen);
}

// With the closing dot of its "...-", the character space of 3 x spacing/10 dots.
int32_t TestIntervalMs(int32_t dotLen, int32_t spacing, int32_t trimMs) {
    return GapMsAfterRendering(CharGapUnits, spacing, dotLen) - trimMs;
}

std::optional<int32_t> RealSpeedOf(int32_t charsStarted, uint32_t tickNow, uint32_t runStartTick,
                                   uint32_t pausedTotal) {
    const uint32_t divisor = tickNow - runStartTick - pausedTotal;
    if (divisor == 0 || divisor > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(Nearest(static_cast<double>(charsStarted) * 60000.0 / divisor));
}

std::string NominalSpeedCaption(int32_t speed) {
    const std::string number = std::to_string(speed);
    return (number.size() <= 2 ? "Speed(Paris): " : "Speed(Paris):") + number;
}

std::string RealSpeedCaption(int32_t speed) {
    const std::string number = std::to_string(speed);
    return (number.size() < 3 ? "Speed(real) : " : "Speed(real) :") + number;
}

} // namespace zorv
