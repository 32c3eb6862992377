// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keying speeds as learners know them, in words per minute: PARIS, 50 units a word.
//
//   character speed c (wpm)    one unit (a dot) lasts 1.2 / c s; a dash 3 units, the gap inside a
//                              character 1 unit
//   effective speed s (wpm)    s <= c; the ARRL Farnsworth rule stretches only the gaps between
//                              characters and words: one word's spacing takes
//                              ta = (60c - 37.2s) / (s c) s, a character gap 3 ta / 19, a word gap
//                              7 ta / 19 (with s = c: 3 and 7 units)
//   extra word space (units)   added to every word gap, in units of the character speed
//
// Every length below is in samples at a rate, unrounded: a keying timeline adds them up in exact
// time and rounds each edge to its sample, so a whole text never drifts.
#include <array>
#include <optional>
#include <string>

namespace zorv {

struct KeyingSpeed {
    double CharacterWpm = 20;  // the speed of each character
    double EffectiveWpm = 20;  // the speed of the text, by the Farnsworth rule; at most CharacterWpm
    double ExtraWordUnits = 0; // added to every word gap (Wordsworth)
    friend bool operator==(const KeyingSpeed &, const KeyingSpeed &) = default;
};

// One bound of a keying setting, in the unit its name says.
struct KeyingRange {
    const char *Name; // the name in settings files and in messages
    double Min;
    double Max;
};

inline constexpr KeyingRange CharacterWpmRange{"keying-wpm", 5, 100};
// The effective speed is also never above the character speed.
inline constexpr KeyingRange EffectiveWpmRange{"keying-effective-wpm", 1, 100};
inline constexpr KeyingRange ExtraWordUnitsRange{"keying-word-space-units", 0, 40};
inline constexpr std::array<int, 2> SampleRates{44100, 48000};

inline constexpr bool InRange(const KeyingRange &range, double value) {
    return value >= range.Min && value <= range.Max; // a NaN is in no range
}

bool IsSampleRate(int rate);

// The value at the nearest bound of its range when it is outside (a NaN at the lower bound).
double NearestInRange(const KeyingRange &range, double value);
// Every setting taken into its range, the effective speed at most the character speed.
KeyingSpeed NearestInRange(const KeyingSpeed &speed);

// The first setting out of its range, as a message that names the setting and its range; nullopt
// when every one is in range.
std::optional<std::string> KeyingSpeedError(const KeyingSpeed &speed);

// Characters per minute, shown beside the wpm: 5 characters a word.
double CharactersPerMinute(double wpm);

// One unit of the character speed: a dot, the gap inside a character, one unit of extra word space.
double UnitSamples(const KeyingSpeed &speed, int rate);
double DotSamples(const KeyingSpeed &speed, int rate);
double DashSamples(const KeyingSpeed &speed, int rate);
double ElementGapSamples(const KeyingSpeed &speed, int rate);
// The Farnsworth spacing of one word, ta, in seconds.
double FarnsworthSpacingSeconds(const KeyingSpeed &speed);
// From the end of a character's last element to the start of the next character.
double CharacterGapSamples(const KeyingSpeed &speed, int rate);
// From the end of a word's last element to the start of the next word, extra word space included.
double WordGapSamples(const KeyingSpeed &speed, int rate);

} // namespace zorv
