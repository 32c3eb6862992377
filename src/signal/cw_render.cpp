// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/cw_render.h"

#include "signal/morse.h"

namespace zorv {

namespace {

void AppendRendering(std::vector<uint8_t> &out) {
    const MorseSettings &e = Engine();
    out.insert(out.end(), e.PatternBuf.begin(), e.PatternBuf.begin() + e.WaveLen);
}

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
}

} // namespace

std::vector<uint8_t> RenderPatterns(const std::vector<std::string> &patterns) {
    std::vector<uint8_t> out;
    for (const std::string &pattern : patterns) {
        MakePattern(pattern);
        AppendRendering(out);
    }
    return out;
}

TextSound RenderText(std::u32string_view text, const CodeLookup &codeOf) {
    TextSound sound;
    const MorseSettings &e = Engine();
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    while (i < text.size()) {
        const std::u32string code = codeOf(text[i]);
        if (code.empty()) {
            sound.ok = false;
            sound.unknown = text[i];
            return sound;
        }
        MakePattern(code);
        AppendRendering(sound.samples);
        ++i;
        bool wordEnd = false;
        while (i < text.size() && IsBlank(text[i])) {
            wordEnd = true;
            ++i;
        }
        if (i == text.size())
            break;
        const int64_t pause =
            GapSamplesAfterRendering(wordEnd ? WordGapUnits : CharGapUnits, e.Spacing, e.DotLen);
        if (pause > 0)
            sound.samples.insert(sound.samples.end(), static_cast<std::size_t>(pause), Silence);
    }
    return sound;
}

} // namespace zorv
