// SPDX-License-Identifier: GPL-3.0-or-later
// Pattern rendering: one character's pattern into one sound buffer, with a unit pause between the
// elements and one after the last.
#include <algorithm>
#include <cstring>

#include "signal/morse.h"

namespace zorv {

namespace {

template <typename Char> int32_t Render(MorseSettings &e, std::basic_string_view<Char> pattern) {
    if (e.ElementsDue)
        MakeElements(e);
    const int64_t dot = e.DotLen;
    const int64_t dash = e.DashLen;

    // The length first, so that the buffer can be grown before anything is written: a long pattern
    // at a slow speed would not fit the standard size.
    int64_t total = 0;
    const std::size_t count = pattern.size();
    for (std::size_t k = 0; k < count; ++k) {
        const bool last = k + 1 == count;
        if (pattern[k] == Char('-'))
            total += last ? dash : dash + dot;
        else if (pattern[k] == Char('.'))
            total += last ? dot : 2 * dot;
    }
    total += dot;
    const auto needed = static_cast<std::size_t>(std::min<int64_t>(total, MaxPatternSamples));
    if (e.PatternBuf.size() < needed)
        e.PatternBuf.resize(needed);
    std::fill(e.PatternBuf.begin(), e.PatternBuf.end(), Silence);

    const auto size = static_cast<int64_t>(e.PatternBuf.size());
    const auto copy = [&](const uint8_t *source, int64_t at, int64_t len) {
        if (source == nullptr || at >= size)
            return;
        std::memcpy(e.PatternBuf.data() + at, source, static_cast<std::size_t>(std::min(len, size - at)));
    };
    int64_t pos = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const bool last = k + 1 == count;
        if (pattern[k] == Char('-')) {
            copy(e.DashWave, pos, dash);
            pos += last ? dash : dash + dot;
        } else if (pattern[k] == Char('.')) {
            copy(e.DotWave, pos, dot);
            pos += last ? dot : 2 * dot;
        }
    }
    pos += dot;
    e.WaveLen = static_cast<int32_t>(std::min(pos, size));
    e.PatternPtr = e.PatternBuf.data();
    return static_cast<int32_t>(static_cast<int64_t>(e.WaveLen) * 1000 / ToneRate);
}

} // namespace

int32_t MakePattern(MorseSettings &engine, std::u32string_view pattern) {
    return Render(engine, pattern);
}
int32_t MakePattern(MorseSettings &engine, std::string_view pattern) {
    return Render(engine, pattern);
}
int32_t MakePattern(std::u32string_view pattern) {
    return Render(Engine(), pattern);
}
int32_t MakePattern(std::string_view pattern) {
    return Render(Engine(), pattern);
}
int32_t TMorse::MakePattern(std::u32string_view pattern) {
    return Render(Engine(), pattern);
}
int32_t TMorse::MakePattern(std::string_view pattern) {
    return Render(Engine(), pattern);
}

} // namespace zorv
