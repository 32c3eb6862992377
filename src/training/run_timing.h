// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The arithmetic of exercise runs: the pause that keeps the nominal speed, the delays of the
// audible introduction and of the Test loop, the measured real speed and the speed panel's texts.
// Milliseconds are whole, truncated as the timers count them; ticks are the program's millisecond
// tick count.
#include <cstdint>
#include <optional>
#include <string>

namespace zorv {

// The delay armed after a character's buffer is done, so that the next character starts
// (gapUnits + 1) x spacing/10 dots after the end of this character's last element (the pause rule,
// GapMsAfterRendering), counted from the moment it was started. patternTime includes the dot of
// silence that closes every buffer.
struct ScheduledPause {
    int32_t IntervalMs = 1; // what the timer is armed with: never less than 1
    bool TooSlow = false;   // the pause came out as 0 or less: the sound could not keep up
    uint32_t ComputedAt = 0; // the tick it was computed at: the delay counts from there
};
ScheduledPause PauseAfter(uint32_t tickNow, uint16_t playStartTick, int32_t patternTime, uint16_t gapUnits,
                          int32_t dotLen, int32_t spacing);

// Delay before the first call of the audible introduction: two dots plus the extra spacing.
int32_t IntroIntervalMs(int32_t dotLen, int32_t spacing);
// Delay between two repetitions of the Test signal, less the trim that allows for the output.
int32_t TestIntervalMs(int32_t dotLen, int32_t spacing, int32_t trimMs);

// Characters per minute since the run started, not counting the time spent paused; nothing when
// no time has passed or the paused time exceeds the time since the start (a figure from such a
// divisor would be absurd).
std::optional<int32_t> RealSpeedOf(int32_t charsStarted, uint32_t tickNow, uint32_t runStartTick,
                                   uint32_t pausedTotal);

// The speed panel's captions; both keep 16 characters for speeds of 2 and 3 digits, so the text
// does not move in the fixed-pitch font.
std::string NominalSpeedCaption(int32_t speed);
std::string RealSpeedCaption(int32_t speed);

} // namespace zorv
