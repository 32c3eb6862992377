// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/practice_own_text.h"

namespace zorv {

// Cleans the learner's text into what the course can send, then cuts such text into pieces of
// limited length. The first function leaves single blanks between words and none at either end,
// and the second cuts at those blanks.
OwnText PrepareOwnText(const Text &raw, const PracticeAlphabet &alphabet) {
    OwnText own;
    bool blank = false;
    for (char32_t c : raw) {
        if (c == U'\uFEFF')
            continue;
        // A blank is only remembered here and written once a sendable character follows. A skipped
        // character leaves the flag set, so in a course without €, "a € b" becomes "a b".
        if (PracticeFold(c, alphabet) == 0) {
            blank = true;
            continue;
        }
        auto spelt = SpellInCourse(Text(1, c), alphabet);
        if (!spelt) {
            ++own.Skipped;
            // Skipped goes on counting after the list of kinds is full.
            if (own.SkippedKinds.size() < 10 && own.SkippedKinds.find(c) == Text::npos)
                own.SkippedKinds += c;
            continue;
        }
        if (blank && !own.Sendable.empty())
            own.Sendable += U' ';
        blank = false;
        own.Sendable += *spelt;
    }
    return own;
}

std::vector<Text> OwnTextChunks(const Text &text, int maxChars) {
    std::vector<Text> chunks;
    if (maxChars < 1)
        return chunks;
    const std::size_t most = static_cast<std::size_t>(maxChars);
    Text chunk;
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find(U' ', at);
        Text word = text.substr(at, end == Text::npos ? Text::npos : end - at);
        at = end == Text::npos ? text.size() : end + 1;
        // The pending chunk goes out first to keep the order. With a limit of 3, "abcdefgh" gives
        // "abc" and "def", and "gh" starts the next chunk.
        while (word.size() > most) {
            if (!chunk.empty())
                chunks.push_back(chunk), chunk.clear();
            chunks.push_back(word.substr(0, most));
            word.erase(0, most);
        }
        if (word.empty())
            continue;
        // The 1 is the joining blank. With a limit of 5, "ab cd" just fits, and a following "ef"
        // starts a new chunk.
        if (!chunk.empty() && chunk.size() + 1 + word.size() > most)
            chunks.push_back(chunk), chunk.clear();
        chunk += chunk.empty() ? word : U' ' + word;
    }
    if (!chunk.empty())
        chunks.push_back(chunk);
    return chunks;
}

} // namespace zorv
