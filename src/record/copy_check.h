// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checking the learner's copy of a group run against what was sent: an edit-distance alignment, so
// a character missed or added shifts nothing and costs one mark, not the rest of the line. The
// groups the learner typed count too: a blank of the copy stands against a blank of the text
// where it can, so a character missed in one group and one added in the next are a missed and an
// extra one, not every character between them copied wrong.
//
//   AlignCopy(sent, copy) -> CopyAlignment: one pair per aligned position, the counts, % right
//   CopyCheckFor(alignment, copy, runKey, whenMs) -> the entry the record keeps
//
// Blanks and line ends separate groups and are not characters of the copy; letters are compared
// without regard to case (Latin, Latin-1, Cyrillic, and the Turkish Ğ, Ş and İ).
#include <cstdint>
#include <vector>

#include "content/text.h"
#include "record/record_entries.h"

namespace zorv {

enum class CopyMark {
    Right,   // the sent character was copied
    Wrong,   // copied as another character
    Missing, // not in the copy
    Extra,   // a typed character that stands for nothing sent
};

struct AlignedChar {
    CopyMark Mark = CopyMark::Right;
    char32_t Sent = 0;  // 0 for Extra
    char32_t Typed = 0; // 0 for Missing
    // Where it stands, both 1-based: the group of the text, and the character of that group (for
    // Extra, the character it stands before; one past the group's last when it follows them all).
    int Group = 0, Place = 0;
    friend bool operator==(const AlignedChar &, const AlignedChar &) = default;
};

struct CopyAlignment {
    std::vector<AlignedChar> Pairs;     // in text order
    std::vector<CopyMark> SentMarks;    // one per sent character (blanks left out): Right, Wrong or Missing
    int Right = 0, Wrong = 0, Missing = 0, Extra = 0;
    int SentCount = 0;
    // Right of SentCount + Extra: a character typed for nothing sent lowers the share as one
    // copied wrong does. 100 when nothing was sent and nothing typed.
    double PercentRight = 0;
};

// A copy far longer than the text is aligned over its first 2 × sent + 64 characters; the rest
// are extra. This keeps the alignment's table small whatever is pasted into the box.
CopyAlignment AlignCopy(const Text &sent, const Text &copy);

// Sent character -> how often it was copied wrong or missed, in the order first met.
CopyCheckEntry CopyCheckFor(const CopyAlignment &alignment, const Text &copy, int64_t runKey, int64_t whenMs);

// Each sent character of an item copied in the practice window, in text order, as the alignment
// judged it (Right, Wrong or Missing; Typed is what stood for it), both as compared (capitals as
// small letters, the course's own form of them): what the per-character
// statistics and the weakest-character drill count of practice, as they count the drills' answers.
std::vector<AlignedChar> SentCharacterResults(const Text &sent, const Text &copy);

// The character compared: blanks are none (0), capitals become small letters.
char32_t CopyFold(char32_t c);

} // namespace zorv
