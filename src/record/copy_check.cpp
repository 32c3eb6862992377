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

Text Folded(const Text &text) {
    Text folded;
    folded.reserve(text.size());
    for (char32_t c : text)
        if (char32_t f = CopyFold(c))
            folded.push_back(f);
    return folded;
}

Text WithoutBlanks(const Text &text) {
    Text kept;
    for (char32_t c : text)
        if (CopyFold(c))
            kept.push_back(c);
    return kept;
}

} // namespace

CopyAlignment AlignCopy(const Text &sentText, const Text &copyText) {
    const Text sent = WithoutBlanks(sentText), copy = WithoutBlanks(copyText);
    const Text a = Folded(sent), b = Folded(copy);
    const std::size_t n = a.size();
    const std::size_t m = std::min(b.size(), 2 * n + 64);

    // Edit distance: cost[i][j] aligns the first i sent with the first j typed characters.
    std::vector<int> cost((n + 1) * (m + 1));
    auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    for (std::size_t i = 0; i <= n; ++i)
        cost[at(i, 0)] = static_cast<int>(i);
    for (std::size_t j = 0; j <= m; ++j)
        cost[at(0, j)] = static_cast<int>(j);
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j)
            cost[at(i, j)] = std::min({cost[at(i - 1, j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1),
                                       cost[at(i - 1, j)] + 1, cost[at(i, j - 1)] + 1});

    // Back from the end: a character copied or copied wrong first, then a missed one, then an
    // extra one, so two swapped characters read as two wrong ones in their places.
    CopyAlignment result;
    std::vector<AlignedChar> pairs;
    for (std::size_t j = b.size(); j > m; --j)
        pairs.push_back({CopyMark::Extra, 0, copy[j - 1]});
    std::size_t i = n, j = m;
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 && cost[at(i, j)] == cost[at(i - 1, j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1)) {
            pairs.push_back({a[i - 1] == b[j - 1] ? CopyMark::Right : CopyMark::Wrong, sent[i - 1], copy[j - 1]});
            --i;
            --j;
        } else if (i > 0 && cost[at(i, j)] == cost[at(i - 1, j)] + 1) {
            pairs.push_back({CopyMark::Missing, sent[i - 1], 0});
            --i;
        } else {
            pairs.push_back({CopyMark::Extra, 0, copy[j - 1]});
            --j;
        }
    }
    std::reverse(pairs.begin(), pairs.end());

    for (const AlignedChar &p : pairs) {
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
            continue;
        }
        result.SentMarks.push_back(p.Mark);
    }
    result.Pairs = std::move(pairs);
    result.SentCount = static_cast<int>(n);
    result.PercentRight = n > 0 ? 100.0 * result.Right / static_cast<double>(n) : (b.empty() ? 100.0 : 0.0);
    return result;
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
