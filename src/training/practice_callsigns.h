// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Callsigns to copy, and their score.
//
//   CallsignSource::Generated(table, alphabet, allowed)  calls made from the prefix table: a country
//       drawn (each equally likely), one of its prefixes, a digit, a suffix of one of its lengths,
//       and now and then "/P" (1 in 10) or "/MM" (1 in 30). Only the prefixes, digits and suffix
//       letters the course can spell within `allowed` (all the course's characters when empty).
//   CallsignSource::FromList(entries, alphabet, allowed)  the learner's own calls, drawn at random;
//       `Skipped()` counts the entries left out (a character without a code or not yet learned)
//   source.Usable()  false when no call can be made: then `Lack()` says why
//   source.Next(random)  a call in the course's spelling
//
//   CallsignErrors(sent, typed)   wrong characters: each sent character missed or copied wrong and
//                                 each extra one typed, by the copy check's alignment
//   CallsignPoints(length, errors, cpm, repeated)
//       2 × length × cpm for a right call; each wrong character takes one character's share off,
//       up to 3 wrong characters; more than 3 score nothing. A call repeated (F6) scores half.
#include <vector>

#include "content/callsign_prefixes.h"
#include "content/text.h"
#include "training/practice_chars.h"
#include "training/random_source.h"

namespace zorv {

enum class CallsignLack {
    None,
    NoDigit,  // every call has a digit, and none is learned yet (or the course has none)
    NoLetter, // no prefix or suffix letter the course can spell is learned yet
    NoCall,   // the learner's list holds no call the course can send
};

class CallsignSource {
  public:
    static CallsignSource Generated(const PrefixTable &table, const PracticeAlphabet &alphabet, const Text &allowed);
    static CallsignSource FromList(const std::vector<Text> &entries, const PracticeAlphabet &alphabet,
                                   const Text &allowed);

    bool Usable() const { return lack_ == CallsignLack::None; }
    CallsignLack Lack() const { return lack_; }
    int Skipped() const { return skipped_; }
    Text Next(RandomSource &random) const;

  private:
    struct Country {
        std::vector<Text> Prefixes;
        std::vector<int> SuffixLengths;
    };
    CallsignLack lack_ = CallsignLack::None;
    int skipped_ = 0;
    std::vector<Country> countries_;
    Text digits_, letters_;
    Text portable_, maritime_; // "/p" and "/mm" in the course's spelling, empty when not learned
    std::vector<Text> list_;
};

int CallsignErrors(const Text &sent, const Text &typed);

inline constexpr int MaxCallsignErrors = 3;

int CallsignPoints(int length, int errors, int cpm, bool repeated);

} // namespace zorv
