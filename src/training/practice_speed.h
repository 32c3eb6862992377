// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The practice speed after an answer: up by a step on a right one, down by a step on a wrong one,
// never below the floor nor above the ceiling. A fixed speed stays as it is.
//
//   Words:     ±1 wpm        Callsigns: ±2 wpm        both from 5 to 100 wpm
namespace zorv {

struct SpeedRule {
    int Step = 1;
    int Floor = 5;
    int Ceiling = 100;
};

inline constexpr SpeedRule WordSpeedRule{1, 5, 100};
inline constexpr SpeedRule CallsignSpeedRule{2, 5, 100};

int AdaptSpeed(int wpm, bool right, bool fixed, const SpeedRule &rule);

// Characters a minute at `wpm` words a minute: PARIS, five characters a word.
inline int CharsPerMinute(int wpm) {
    return 5 * wpm;
}

} // namespace zorv
