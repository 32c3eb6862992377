// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/wpm_timing.h"

#include <algorithm>
#include <cstdio>

namespace zorv {

namespace {

// "%g" drops trailing zeros, so 20 reads "20" and 12.5 stays "12.5"; its longest output fits well
// inside 32 bytes.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string RangeError(const KeyingRange &range, double value) {
    return std::string(range.Name) + " " + Number(value) + " is outside " + Number(range.Min) + ".." +
           Number(range.Max);
}

} // namespace

bool IsSampleRate(int rate) {
    return std::find(SampleRates.begin(), SampleRates.end(), rate) != SampleRates.end();
}

double NearestInRange(const KeyingRange &range, double value) {
    // Negated so that a NaN, which fails every comparison, lands here; value < range.Min would let
    // it through.
    if (!(value >= range.Min))
        return range.Min;
    return value > range.Max ? range.Max : value;
}

KeyingSpeed NearestInRange(const KeyingSpeed &speed) {
    KeyingSpeed near;
    near.CharacterWpm = NearestInRange(CharacterWpmRange, speed.CharacterWpm);
    // Needs near.CharacterWpm already clamped: a character speed of 4 becomes 5, and an effective
    // speed of 50 then comes down to 5 as well.
    near.EffectiveWpm = std::min(NearestInRange(EffectiveWpmRange, speed.EffectiveWpm), near.CharacterWpm);
    near.ExtraWordUnits = NearestInRange(ExtraWordUnitsRange, speed.ExtraWordUnits);
    return near;
}

std::optional<std::string> KeyingSpeedError(const KeyingSpeed &speed) {
    if (!InRange(CharacterWpmRange, speed.CharacterWpm))
        return RangeError(CharacterWpmRange, speed.CharacterWpm);
    if (!InRange(EffectiveWpmRange, speed.EffectiveWpm))
        return RangeError(EffectiveWpmRange, speed.EffectiveWpm);
    // Both speeds are known to be in range here, so neither is a NaN and the comparison can be
    // relied on.
    if (speed.EffectiveWpm > speed.CharacterWpm)
        return std::string(EffectiveWpmRange.Name) + " " + Number(speed.EffectiveWpm) +
               " is above the character speed " + Number(speed.CharacterWpm);
    if (!InRange(ExtraWordUnitsRange, speed.ExtraWordUnits))
        return RangeError(ExtraWordUnitsRange, speed.ExtraWordUnits);
    return std::nullopt;
}

double CharactersPerMinute(double wpm) {
    return 5 * wpm;
}

double UnitSamples(const KeyingSpeed &speed, int rate) {
    // At 20 wpm and 48000 Hz a unit is 48000 * 1.2 / 20 = 2880 samples. CharacterWpm must not be
    // zero.
    return rate * 1.2 / speed.CharacterWpm;
}

double DotSamples(const KeyingSpeed &speed, int rate) {
    return UnitSamples(speed, rate);
}

double DashSamples(const KeyingSpeed &speed, int rate) {
    return 3 * UnitSamples(speed, rate);
}

double ElementGapSamples(const KeyingSpeed &speed, int rate) {
    return UnitSamples(speed, rate);
}

double FarnsworthSpacingSeconds(const KeyingSpeed &speed) {
    const double c = speed.CharacterWpm, s = speed.EffectiveWpm;
    // The same as 60 / s - 37.2 / c: a word's time less its 31 units inside characters (31 * 1.2 =
    // 37.2). With c = s = 20 it gives 1.14 s; with s = 10, 4.14 s.
    return (60 * c - 37.2 * s) / (s * c);
}

double CharacterGapSamples(const KeyingSpeed &speed, int rate) {
    return rate * 3 * FarnsworthSpacingSeconds(speed) / 19;
}

double WordGapSamples(const KeyingSpeed &speed, int rate) {
    // The extra units use the character speed, so Farnsworth stretching leaves them alone.
    return rate * 7 * FarnsworthSpacingSeconds(speed) / 19 + speed.ExtraWordUnits * UnitSamples(speed, rate);
}

} // namespace zorv
