// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/copy_check.h"

#include <algorithm>
#include <cstddef>

namespace zorv {

char32_t CopyFold(char32_t c) {
    if (c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == U'\u00A0')
        return 0;
    if ((c >= U'A' && c <= U'Z') || (c >= U'\u00C0' && c <= U'\u00DE' && c != U'\u00D7') ||
        (c >= U'\u0410' && c <= U'\u042F'))
        return c + 0x20;
    if (c >= U'\u0400' && c <= U'\u040F') // Ё and the other Cyrillic capitals with marks
        return c + 0x50;
    if (c == U'\u011E' || c == U'\u015E') // Ğ, Ş
        return c + 1;
    if (c == U'\u0130') // İ
        return U'i';
    return c;
}

namespace {

// A text as the alignment reads it: its characters with one 0 between two groups; blanks at
// either end and runs of blanks are one separator or none.
Text Tokens(const Text &text) {
    Text tokens;
    bool blank = false;
    for (char32_t c : text) {
        if (!CopyFold(c)) {
            blank = true;
            continue;
        }
        if (blank && !tokens.empty())
            tokens.push_back(0);
        blank = false;
        tokens.push_back(c);
    }
    return tokens;
}

// Costs in quarters of a mark. A separator left unpaired costs less than a character, so a blank
// typed one place off never turns right characters into mistakes, and more than half of one, so
// two mistakes that shift the groups' blanks against each other cost more than a missed and an
// extra character inside their groups.
constexpr int CharCost = 4, SeparatorCost = 3;
constexpr int Impossible = 1 << 28; // a separator never stands for a character

int PairCost(char32_t a, char32_t b) {
    if (a == 0 || b == 0)
        return a == b ? 0 : Impossible;
    return CopyFold(a) == CopyFold(b) ? 0 : CharCost;
}

int SkipCost(char32_t c) {
    return c == 0 ? SeparatorCost : CharCost;
}

} // namespace

CopyAlignment AlignCopy(const Text &sentText, const Text &copyText) {
    const Text a = Tokens(sentText), b = Tokens(copyText);
    const std::size_t n = a.size();
    const std::size_t m = std::min(b.size(), 2 * n + 64);

    // Edit distance: cost[i][j] aligns the first i sent with the first j typed tokens.
    std::vector<int> cost((n + 1) * (m + 1));
    auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    for (std::size_t i = 1; i <= n; ++i)
        cost[at(i, 0)] = cost[at(i - 1, 0)] + SkipCost(a[i - 1]);
    for (std::size_t j = 1; j <= m; ++j)
        cost[at(0, j)] = cost[at(0, j - 1)] + SkipCost(b[j - 1]);
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j)
            cost[at(i, j)] = std::min({cost[at(i - 1, j - 1)] + PairCost(a[i - 1], b[j - 1]),
                                       cost[at(i - 1, j)] + SkipCost(a[i - 1]),
                                       cost[at(i, j - 1)] + SkipCost(b[j - 1])});

    // Back from the end: a character copied or copied wrong first, then a missed one, then an
    // extra one, so two swapped characters read as two wrong ones in their places. Separators
    // leave no pair.
    std::vector<AlignedChar> pairs;
    for (std::size_t j = b.size(); j > m; --j)
        if (b[j - 1])
            pairs.push_back({CopyMark::Extra, 0, b[j - 1]});
    std::size_t i = n, j = m;
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 && cost[at(i, j)] == cost[at(i - 1, j - 1)] + PairCost(a[i - 1], b[j - 1])) {
            if (a[i - 1])
                pairs.push_back({PairCost(a[i - 1], b[j - 1]) == 0 ? CopyMark::Right : CopyMark::Wrong, a[i - 1],
                                 b[j - 1]});
            else
                pairs.push_back({CopyMark::Right, 0, 0}); // the two separators, dropped below
            --i;
            --j;
        } else if (i > 0 && cost[at(i, j)] == cost[at(i - 1, j)] + SkipCost(a[i - 1])) {
            pairs.push_back({CopyMark::Missing, a[i - 1], 0});
            --i;
        } else {
            if (b[j - 1])
                pairs.push_back({CopyMark::Extra, 0, b[j - 1]});
            --j;
        }
    }
    std::reverse(pairs.begin(), pairs.end());

    // The places, in text order: a sent separator (paired or not) begins the next group.
    CopyAlignment result;
    int group = 1, place = 0;
    for (AlignedChar &p : pairs) {
        if (p.Mark != CopyMark::Extra && p.Sent == 0) {
            ++group;
            place = 0;
            continue;
        }
        p.Group = group;
        p.Place = p.Mark == CopyMark::Extra ? place + 1 : ++place;
        switch (p.Mark) {
        case CopyMark::Right:
            ++result.Right;
            break;
        case CopyMark::Wrong:
            ++result.Wrong;
            break;
        case CopyMark::Missing:
            ++result.Missing;
            break;
        case CopyMark::Extra:
            ++result.Extra;
            break;
        }
        if (p.Mark != CopyMark::Extra)
            result.SentMarks.push_back(p.Mark);
        result.Pairs.push_back(p);
    }
    result.SentCount = static_cast<int>(result.SentMarks.size());
    const int judged = result.SentCount + result.Extra;
    result.PercentRight = judged > 0 ? 100.0 * result.Right / judged : 100.0;
    return result;
}

std::vector<AlignedChar> SentCharacterResults(const Text &sent, const Text &copy) {
    std::vector<AlignedChar> results;
    for (const AlignedChar &p : AlignCopy(sent, copy).Pairs)
        if (p.Mark != CopyMark::Extra)
            results.push_back({p.Mark, CopyFold(p.Sent), CopyFold(p.Typed), p.Group, p.Place});
    return results;
}

CopyCheckEntry CopyCheckFor(const CopyAlignment &alignment, const Text &copy, int64_t runKey, int64_t whenMs) {
    CopyCheckEntry entry;
    entry.RunKey = runKey;
    entry.WhenMs = whenMs;
    entry.Copy = copy;
    entry.Right = alignment.Right;
    entry.Wrong = alignment.Wrong;
    entry.Missing = alignment.Missing;
    entry.Extra = alignment.Extra;
    entry.PercentRight = alignment.PercentRight;
    for (const AlignedChar &p : alignment.Pairs) {
        if (p.Mark != CopyMark::Wrong && p.Mark != CopyMark::Missing)
            continue;
        auto found = std::find_if(entry.ErrorsPerChar.begin(), entry.ErrorsPerChar.end(),
                                  [&](const auto &e) { return e.first == p.Sent; });
        if (found == entry.ErrorsPerChar.end())
            entry.ErrorsPerChar.emplace_back(p.Sent, 1);
        else
            ++found->second;
    }
    return entry;
}

} // namespace zorv
