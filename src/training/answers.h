// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checks behind an answer: which keys count, what a typed key selects on the on-screen
// keyboard, and whether an answer is right.
//
//   IsAnswerKeyCode(key)                  digit, letter and keypad keys (virtual-key codes 48..105)
//   KeypadSignNo(key)                     the sign a keypad key stands for by its place, 0 for others
//   LowerLatin(c)                         A..Z lowered; every other character as it is
//   SelectKey(key, typed, rowChars)       the key button (1-based) a typed key selects
//   SameCode(answer, expected)            the whole codes are equal
//   CorrectionText(c)                     what the correction shows for a character
#include <cstdint>

#include "content/text.h"

namespace zorv {

inline constexpr int32_t FirstDrillDelayMs = 1000; // Start to the first character of a drill
inline constexpr int32_t NextItemDelayMs = 500;    // an answer to the next character
inline constexpr int32_t CorrectionStepMs = 1000;  // between the replays of a correction
inline constexpr int32_t CorrectionPlays = 4;      // counted down to three replays
inline constexpr int32_t RepeatDelayMs = 15000;    // a character heard to "Repeat" offered
inline constexpr int32_t RepeatsCounted = 3;       // the Repeat press of a run that is an error

bool IsAnswerKeyCode(uint16_t key);

// The keypad matches the 3 x 3 block of sign buttons: 7 8 9 -> 1 2 3, 4 5 6 -> 4 5 6,
// 1 2 3 -> 7 8 9, and 0 -> 10. Any key outside the keypad digits gives 0.
int KeypadSignNo(uint16_t key);

// Caps Lock must not stop a Latin answer; Cyrillic and other letters are left alone.
char32_t LowerLatin(char32_t c);

struct KeySelection {
    int KeyButtonNo = 0; // 1-based number of the key button, 0 for none
    bool Keypad = false; // chosen by its place on the keypad, not by a typed character
    char32_t Typed = 0;  // the typed character as looked up (lowered), 0 for a keypad key
};

// A keypad key selects a sign button (they follow the rows' buttons); keypad keys beyond the
// signs select nothing. Any other key selects the button of its (lowered) character in the key
// rows, or nothing when the rows do not hold it.
KeySelection SelectKey(uint16_t key, char32_t typed, const Text &rowChars, std::size_t signCount);

// Codes are compared as a whole: ".-" is not ".-." and not ".".
bool SameCode(const Text &answer, const Text &expected);

// The procedure signs are shown by name: "@" as "ka", "§" as "sk".
Text CorrectionText(char32_t c);

} // namespace zorv
