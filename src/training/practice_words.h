// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words of the words mode: from the interface language's word list and the abbreviations, those
// the learner can copy, one drawn at a time.
//
//   UsableWords(list, filter, alphabet) -> the list's words in the course's spelling that pass the
//       filter, in list order (most frequent first), each once; a word with a character that has no
//       code, or outside `filter.Allowed` when it is set, is left out
//   DrawWord(words, previous, random)   -> one of them, never `previous` twice in a row when there
//       are two or more; empty when there are none
#include <vector>

#include "content/text.h"
#include "training/practice_chars.h"
#include "training/random_source.h"

namespace zorv {

struct WordFilter {
    int MinLength = 2;
    int MaxLength = 8;
    int MostFrequent = 0; // only the first n words of the list; 0 for all of them
    Text Allowed;         // the characters learned so far; empty for all the course's characters
};

std::vector<Text> UsableWords(const std::vector<Text> &list, const WordFilter &filter,
                              const PracticeAlphabet &alphabet);

Text DrawWord(const std::vector<Text> &words, const Text &previous, RandomSource &random);

} // namespace zorv
