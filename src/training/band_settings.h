// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The learner's band conditions as kept in preferences.conf, once per user for every course: each
// value under its name from the range table ("band-snr-db=10"), the two switches under names of
// their own. Off by default, and off is today's sound. Which sounds they are heard in is decided
// here too: group runs (their calls included) and the text window's sending, never a presentation,
// a drill, the Test loop or a free play.
//
//   ReadBandConditions(settings)      -> the conditions kept, each value inside its range
//   KeepBandConditions(settings, c)   writes them in, every other choice left as it is
//   WithinRanges(c)                   -> every value moved to the nearest bound it passes
//   BandConditionsApply(phase)        -> whether a sound of that phase is heard under them
#include "content/user_settings.h"
#include "signal/band_conditions.h"
#include "training/trainer_state.h"

namespace zorv {

inline constexpr const char *BandOnSetting = "band-conditions"; // the whole on or off
inline constexpr const char *BandNoiseSetting = "band-noise";   // band noise on or off

// A value the file does not hold, or holds as no number, is the default; one past a bound (the
// file was edited by hand, or by a version with other ranges) is taken at that bound.
BandConditions ReadBandConditions(const UserSettings &settings);
void KeepBandConditions(UserSettings &settings, const BandConditions &conditions);

// A value past a bound is moved to it; a NaN, which is in no range, to the default. The count of
// other stations is whole already.
BandConditions WithinRanges(const BandConditions &conditions);
// The nearest value of the range: the value itself inside it, the default for a NaN.
double WithinRange(const BandRange &range, double value, double fallback);

bool BandConditionsApply(RunPhase phase);

} // namespace zorv
