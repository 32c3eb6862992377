// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole texts and series of patterns rendered into one sound, with the engine's elements and the
// pause rule of the trainer: a character is followed by 3 x Spacing/10 dots of silence, the last
// of them inside its own rendering; a blank between words makes it 7 x Spacing/10. Used by zorv-cw.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv {

// The patterns rendered one after the other, each exactly as MakePattern renders it, with nothing
// between them.
std::vector<uint8_t> RenderPatterns(const std::vector<std::string> &patterns);

// The code of a character, empty when there is none.
using CodeLookup = std::function<std::u32string(char32_t)>;

struct TextSound {
    std::vector<uint8_t> samples;
    bool ok = true;
    char32_t unknown = 0; // the first character without a code, when !ok
};

// Blanks (spaces, tabs, line ends) separate words; a run of them counts as one. The sound ends with
// the last character's own closing pause.
TextSound RenderText(std::u32string_view text, const CodeLookup &codeOf);

} // namespace zorv
