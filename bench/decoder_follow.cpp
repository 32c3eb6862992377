// SPDX-License-Identifier: GPL-3.0-or-later
// How well the decoder follows a hand: for each speed, or change of speed half-way through, 50 texts
// of 300 characters keyed with each element off by up to 20 % at random (seeded), the share of
// characters after the first three that came out right, on average and at worst.
//   build/bench/decoder_follow
#include <cstdio>
#include <random>
#include <algorithm>
#include "hand_keying.h"
using namespace zorv;
namespace {
// Words of 2 to 6 characters with single spaces between, none at either end. The length is checked
// only before a word is added, so the text can overshoot: from 299 characters, a space and six
// more make 306.
std::u32string RandomWords(std::size_t characters, uint32_t seed) {
    const std::u32string pool = U"abcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1), length(2, 6);
    std::u32string text;
    while (text.size() < characters) { if (!text.empty()) text += U' '; for (std::size_t n = length(random); n > 0; --n) text += pool[pick(random)]; }
    return text;
}
// Edit distance (insertions, deletions, substitutions) in a single row: before pass i, row[j] is
// the distance from the first i-1 characters of a to the first j of b. "ab" against "b" gives 1.
std::size_t Distance(const std::u32string &a, const std::u32string &b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) { std::size_t d = row[0]; row[0] = i;
        // Kept before row[j] is overwritten, as the next column needs it as its diagonal.
        for (std::size_t j = 1; j <= b.size(); ++j) { const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, d + (a[i - 1] == b[j - 1] ? 0 : 1)}); d = above; } }
    return row[b.size()];
}
} // namespace

int main() {
    const AlphabetTables tables = test::EnglishTables();
    struct Row { const char* name; std::vector<double> speeds; double cg; double wg; };
    Row rows[] = {{"10", {10}, 3, 7}, {"20", {20}, 3, 7}, {"30", {30}, 3, 7}, {"40", {40}, 3, 7}, {"15->25", {15, 25}, 3, 7}, {"25->15", {25, 15}, 3, 7}, {"12->18 (+50%)", {12, 18}, 3,7}, {"30->20", {30,20},3,7}};
    for (const Row& r : rows) {
        double worst = 1, sum = 0; int n = 0;
        for (uint32_t seed = 1; seed <= 50; ++seed) {
            // Seeds 1 to 50 recur in each row, so the speeds are compared on the same texts.
            const std::u32string text = RandomWords(300, seed);
            test::HandKeying keying(seed);
            // The speed changes at a space, never inside a word; the second part starts with that
            // space.
            const std::size_t half = text.find(U' ', text.size() / 2);
            for (std::size_t i = 0; i < r.speeds.size(); ++i) {
                const std::size_t from = i == 0 ? 0 : half, to = i + 1 == r.speeds.size() ? text.size() : half;
                keying.Key(text.substr(from, to - from), test::HandTiming{.wpm = r.speeds[i], .jitter = 0.2, .charGap = r.cg, .wordGap = r.wg}, tables);
            }
            Decoder decoder(tables, 20);
            std::u32string decoded = test::DecodeAll(decoder, keying.Edges());
            while (!decoded.empty() && decoded.back() == U' ') decoded.pop_back();
            const std::u32string rest = text.substr(3);
            std::size_t best = rest.size();
            // The decoder may get the opening wrong by a varying number of characters, so up to
            // eight leading ones are dropped and the best fit counts. Starting from rest.size()
            // keeps the share from going below 0.
            for (std::size_t f = 0; f <= std::min<std::size_t>(8, decoded.size()); ++f) best = std::min(best, Distance(rest, decoded.substr(f)));
            // With 297 characters left and a distance of 3, the share is about 0.99.
            const double share = 1.0 - double(best) / rest.size();
            worst = std::min(worst, share); sum += share; ++n;
        }
        std::printf("%-14s mean %.2f %%  worst %.2f %%  (50 seeds, 300 characters, +-20 %% jitter)\n", r.name, 100*sum/n, 100*worst);
    }
}
