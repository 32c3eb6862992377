// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text window's layout: the characters of the last group run, shown in groups of five, and the
// line that grows while they are keyed again. Offsets are 0-based in the text; the text starts with
// one blank and every group is followed by two, so group k starts at offset 1 + 7k and five groups
// make a line of 36 characters.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/character_tables.h"
#include "content/text.h"
#include "signal/morse_state.h"

namespace zorv {

inline constexpr std::size_t TextGroupSize = 5;
inline constexpr std::size_t TextGroupsPerLine = 5;

// One character of the run: what the text shows and the code that keys it.
struct TextItem {
    char32_t Shown = 0;
    Text Code;
};

// The items of a run: sequence entries 0..itemCount-1 are course positions (1-based) into the
// teaching order. The shown character comes from courseOrder, the code from the same position of
// charOrder looked up in the alphabet. An entry past the end of the sequence, or a position outside
// either order, is skipped; a character the alphabet lacks keeps an empty code (it sends silence).
std::vector<TextItem> TextItemsOf(const std::vector<int32_t> &sequence, int32_t itemCount,
                                  const Text &courseOrder, const Text &charOrder, const Text &alphabet,
                                  const CodeTable &codes);

// The whole text: one blank, then the characters with two blanks after every fifth.
Text GroupedText(const std::vector<TextItem> &items);

// Offset of the group that item `index` belongs to.
inline std::size_t GroupOffset(std::size_t index) {
    return 1 + (TextGroupSize + 2) * (index / TextGroupSize);
}

// The line being keyed once `sent` characters (at least 1) have gone out: one blank, then the
// characters of the current line so far, two blanks after each finished group. After the fifth
// group of a line the next character starts a new line.
Text SentLineText(const std::vector<TextItem> &items, std::size_t sent);

// The gap units of the pause rule (morse_state.h) inside a group and after its fifth character.
inline constexpr uint16_t GapUnitsInGroup = CharGapUnits;
inline constexpr uint16_t GapUnitsAfterGroup = WordGapUnits;

// The unit count of the pause after item `index`: 6 after the fifth character of a group, else 2.
inline uint16_t GapUnitsAfter(std::size_t index) {
    return (index + 1) % TextGroupSize == 0 ? GapUnitsAfterGroup : GapUnitsInGroup;
}

} // namespace zorv
