// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole contacts and blocks of traffic, made from rules.
//
//   QsoPartsFrom(sections)        the names, towns, rigs, antennas and weather of qso_parts.txt
//   MakeQso(parts, calls, alphabet, random) -> the transmissions of one contact in the course's
//       spelling: a CQ now and then, the answer, the first report (RST, name, QTH), the second with
//       rig, antenna and weather now and then, the 73s; the usual abbreviations, AR as "+", BT as
//       "=", SK as "§". Copied as free text and checked with the copy check's alignment.
//   MakeQtcBlock(calls, random, lines)   10 lines (or as many as asked) of time (HHMM, rising),
//                                 call and number (1..999)
//   ScoreQtcLine(line, typed)     field by field: the typed line split at blanks, the n-th word
//                                 against the n-th field; a number is right without its leading
//                                 zeros ("056" and "56")
#include <map>
#include <string>
#include <vector>

#include "content/text.h"
#include "training/practice_callsigns.h"
#include "training/practice_chars.h"
#include "training/random_source.h"

namespace zorv {

struct QsoParts {
    std::vector<Text> Names, Towns, Rigs, Antennas, Weather;
    bool Complete() const;
};

QsoParts QsoPartsFrom(const std::map<std::string, std::vector<Text>> &sections);

// Empty when the course cannot spell a contact (no call can be made, or a part is missing).
std::vector<Text> MakeQso(const QsoParts &parts, const CallsignSource &calls, const PracticeAlphabet &alphabet,
                          RandomSource &random);

struct QtcLine {
    Text Time, Call, Number;
    Text Sent() const { return Time + U' ' + Call + U' ' + Number; }
    friend bool operator==(const QtcLine &, const QtcLine &) = default;
};

inline constexpr int QtcLines = 10;

std::vector<QtcLine> MakeQtcBlock(const CallsignSource &calls, RandomSource &random, int lines = QtcLines);

struct QtcLineScore {
    bool Time = false, Call = false, Number = false;
    int Right() const { return Time + Call + Number; }
    friend bool operator==(const QtcLineScore &, const QtcLineScore &) = default;
};

QtcLineScore ScoreQtcLine(const QtcLine &line, const Text &typed);

} // namespace zorv
