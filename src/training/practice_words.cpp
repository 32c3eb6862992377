// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/practice_words.h"

#include <algorithm>
#include <unordered_set>

namespace zorv {

// Reduces a word list to the words a learner can copy and draws from the result. Length,
// characters and duplicates are judged on the course's spelling, not the list's.
std::vector<Text> UsableWords(const std::vector<Text> &list, const WordFilter &filter,
                              const PracticeAlphabet &alphabet) {
    std::vector<Text> words;
    std::unordered_set<Text> seen;
    // The limit counts list words before filtering, so 100 may leave fewer than 100.
    const std::size_t considered =
        filter.MostFrequent > 0 ? std::min(list.size(), static_cast<std::size_t>(filter.MostFrequent)) : list.size();
    for (std::size_t i = 0; i < considered; ++i) {
        auto spelt = SpellInCourse(list[i], alphabet);
        if (!spelt || spelt->find(U' ') != Text::npos)
            continue;
        const int length = static_cast<int>(spelt->size());
        if (length < filter.MinLength || length > filter.MaxLength)
            continue;
        if (!filter.Allowed.empty() && !AllIn(*spelt, filter.Allowed))
            continue;
        if (seen.insert(*spelt).second)
            words.push_back(*spelt);
    }
    return words;
}

Text DrawWord(const std::vector<Text> &words, const Text &previous, RandomSource &random) {
    if (words.empty())
        return {};
    const int n = static_cast<int>(words.size());
    int at = random.Random(n);
    // Moves on by 1 to n - 1 places, which cannot come back to the same index: with 5 words and
    // index 3 it reaches 4, 0, 1 or 2. This relies on the words being distinct, as UsableWords
    // leaves them.
    if (n > 1 && words[at] == previous)
        at = (at + 1 + random.Random(n - 1)) % n;
    return words[at];
}

} // namespace zorv
