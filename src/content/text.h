// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts of the core: one element per character, decoded from a file's code page at the file boundary.
#include <cstddef>
#include <string>

namespace zorv {

using Text = std::u32string;

// Fixed-capacity texts silently keep only their first `capacity` characters.
inline Text Cut(Text value, std::size_t capacity) {
    if (value.size() > capacity)
        value.resize(capacity);
    return value;
}

// 1-based position of `c` in `text`, 0 when absent.
inline int Pos(char32_t c, const Text &text) {
    auto at = text.find(c);
    return at == Text::npos ? 0 : static_cast<int>(at) + 1;
}

} // namespace zorv
