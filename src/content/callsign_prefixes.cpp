// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/callsign_prefixes.h"

#include <algorithm>
#include <optional>

namespace zorv {

namespace {

// Parses a tab-separated table whose lines give prefixes, suffix lengths and an optional country.
// Each line is split into fields, the prefix ranges and lengths are expanded into plain lists, and
// the result becomes one block. A line with any bad item is dropped whole and its number recorded,
// while parsing goes on with the next.
bool IsPrefixChar(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

bool IsPrefix(const Text &p) {
    return !p.empty() && p.size() <= 3 && std::all_of(p.begin(), p.end(), IsPrefixChar);
}

// Empty parts are kept, so an empty text gives one empty part and callers may use the first
// without a check.
std::vector<Text> Split(const Text &text, char32_t at) {
    std::vector<Text> parts;
    std::size_t start = 0;
    for (;;) {
        auto end = text.find(at, start);
        parts.push_back(text.substr(start, end == Text::npos ? Text::npos : end - start));
        if (end == Text::npos)
            return parts;
        start = end + 1;
    }
}

Text Trim(const Text &t) {
    auto first = t.find_first_not_of(U' ');
    if (first == Text::npos)
        return {};
    return t.substr(first, t.find_last_not_of(U' ') - first + 1);
}

// "DA-DR" -> DA, DB, ..., DR; "DL" -> DL. Nothing when the item is no prefix or range.
std::optional<std::vector<Text>> Prefixes(const Text &item) {
    auto ends = Split(item, U'-');
    if (ends.size() == 1)
        return IsPrefix(ends[0]) ? std::optional(std::vector<Text>{ends[0]}) : std::nullopt;
    if (ends.size() != 2 || !IsPrefix(ends[0]) || !IsPrefix(ends[1]) || ends[0].size() != ends[1].size())
        return std::nullopt;
    const Text &from = ends[0], &to = ends[1];
    // A range may vary only in its last character and must not run backwards: "DA-DR" passes,
    // "DA-EA" and "DR-DA" do not.
    if (from.substr(0, from.size() - 1) != to.substr(0, to.size() - 1) || from.back() > to.back())
        return std::nullopt;
    std::vector<Text> all;
    // Between "9" and "A" lie characters that are no prefix characters, and the test skips them:
    // "A8-AB" gives A8, A9, AA, AB.
    for (char32_t c = from.back(); c <= to.back(); ++c)
        if (IsPrefixChar(c))
            all.push_back(from.substr(0, from.size() - 1) + c);
    return all;
}

std::optional<int> Length(const Text &t) {
    if (t.size() != 1 || t[0] < U'1' || t[0] > U'4')
        return std::nullopt;
    return static_cast<int>(t[0] - U'0');
}

std::optional<std::vector<int>> SuffixLengths(const Text &field) {
    std::vector<int> lengths;
    for (const Text &item : Split(field, U',')) {
        auto ends = Split(Trim(item), U'-');
        auto from = Length(ends[0]);
        // A single number is a range from itself to itself.
        auto to = ends.size() == 2 ? Length(ends[1]) : from;
        if (ends.size() > 2 || !from || !to || *from > *to)
            return std::nullopt;
        for (int n = *from; n <= *to; ++n)
            lengths.push_back(n);
    }
    // Overlapping items merge here: "2-3,1-2" yields 2, 3, 1, 2 and ends as 1, 2, 3.
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    return lengths;
}

} // namespace

PrefixTable ParsePrefixTable(const Text &text) {
    PrefixTable table;
    int lineNo = 0;
    for (Text line : Split(text, U'\n')) {
        // Counted before blank and comment lines are skipped, so BadLines holds true line numbers
        // from 1.
        ++lineNo;
        if (!line.empty() && line.back() == U'\r')
            line.pop_back();
        if (Trim(line).empty() || line[0] == U'#')
            continue;
        auto fields = Split(line, U'\t');
        std::optional<std::vector<int>> lengths;
        PrefixBlock block;
        // The size test must come first, as it guards fields[1]; the assignment then keeps the
        // lengths for the block.
        bool good = fields.size() >= 2 && (lengths = SuffixLengths(fields[1]));
        for (std::size_t i = 0; good && i < fields[0].size();) {
            auto end = fields[0].find(U',', i);
            auto prefixes = Prefixes(Trim(fields[0].substr(i, end == Text::npos ? Text::npos : end - i)));
            if (!prefixes)
                good = false;
            else
                block.Prefixes.insert(block.Prefixes.end(), prefixes->begin(), prefixes->end());
            // A comma at the very end closes the loop without another item, whereas an empty item
            // between two commas makes the line bad.
            i = end == Text::npos ? fields[0].size() : end + 1;
        }
        // An empty first field never enters the loop, so the missing prefixes are caught here.
        if (!good || block.Prefixes.empty()) {
            table.BadLines.push_back(lineNo);
            continue;
        }
        block.SuffixLengths = *lengths;
        if (fields.size() >= 3)
            block.Country = Trim(fields[2]);
        table.Blocks.push_back(std::move(block));
    }
    return table;
}

} // namespace zorv
