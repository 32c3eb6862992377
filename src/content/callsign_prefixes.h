// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table of callsign prefixes (data/practice/callsign_prefixes.txt): per country, the prefixes
// the ITU gave it and the lengths of the suffix its calls have.
//
//   ParsePrefixTable(text) -> PrefixTable: one PrefixBlock per usable line, and the lines that
//                             could not be used (1-based) in `badLines`
//
// A line: prefixes, tab, suffix lengths, tab, country. Prefixes are a comma-separated list of
// prefixes ("DL") or ranges that differ only in their last character ("DA-DR"); a prefix is 1 to 3
// capital letters or digits. Suffix lengths are a list ("2,3") or a range ("1-3") of 1 to 4.
// Lines starting with "#" and empty lines are skipped.
#include <vector>

#include "content/text.h"

namespace zorv {

struct PrefixBlock {
    std::vector<Text> Prefixes;    // every prefix, the ranges spelt out
    std::vector<int> SuffixLengths; // ascending, no repeats
    Text Country;
    friend bool operator==(const PrefixBlock &, const PrefixBlock &) = default;
};

struct PrefixTable {
    std::vector<PrefixBlock> Blocks;
    std::vector<int> BadLines;
};

PrefixTable ParsePrefixTable(const Text &text);

} // namespace zorv
