// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The characters a practice text may hold, in the course's own spelling.
//
//   MakePracticeAlphabet(tables, turkish)  the course's characters with a code, and for each Latin
//                                          letter the course letter that sounds the same (its code)
//   LearnedChars(order, lessonNo)          the characters of the course's lessons 1..lessonNo
//   PracticeFold(c, alphabet)              the character as the course writes it: small letters
//                                          (in the Turkish course I is ı and İ is i); blanks are 0
//   SpellInCourse(text, alphabet)          the text in the course's characters: each character
//                                          folded, a Latin letter the course lacks replaced by the
//                                          letter of the same code ("ua3abc" in the Russian course is
//                                          "уа3абц"); nothing when a character has no code
//   CopyInCourse(typed, alphabet)          a learner's copy in the course's spelling: each character
//                                          spelt as SpellInCourse does where it can, kept as typed
//                                          where not (a Latin "e" typed in the Russian course is е)
//   AllIn(text, chars)                     whether every character of `text` is one of `chars`
//   DisplayCase(text, alphabet)            capitals for the window ("dl1abc" -> "DL1ABC", Turkish i -> İ)
//
// Calls, abbreviations and QSOs are written in Latin letters and sent by their codes, as the
// Russian and Turkish amateurs copy them, so every course hears the same sounds.
#include <array>

#include "content/alphabet.h"
#include "content/text.h"

namespace zorv {

struct PracticeAlphabet {
    Text Chars;                        // every character with a code: letters, digits, signs
    std::array<char32_t, 26> Latin{};  // a..z -> the course's letter with that letter's code, 0 if none
    bool Turkish = false;
};

PracticeAlphabet MakePracticeAlphabet(const AlphabetTables &tables, bool turkish);

Text LearnedChars(const Text &charOrder, int lessonNo);

char32_t PracticeFold(char32_t c, const PracticeAlphabet &alphabet);

std::optional<Text> SpellInCourse(const Text &text, const PracticeAlphabet &alphabet);

Text CopyInCourse(const Text &typed, const PracticeAlphabet &alphabet);

bool AllIn(const Text &text, const Text &chars);

Text DisplayCase(const Text &text, const PracticeAlphabet &alphabet);

} // namespace zorv
