// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keying as a hand sends it, for the keyer's, the decoder's and the fist's tests: each mark and
// gap its length in units at a speed, times a random 1 ± jitter (seeded), or with known faults (dashes
// of 2.4 units, character gaps of 1.8).
#include <random>
#include <string>
#include <vector>

#include "content/alphabet.h"
#include "content/code_page.h"
#include "content/content_folder.h"
#include "signal/decoder.h"
#include "signal/keyer.h"

namespace zorv::test {

inline AlphabetTables EnglishTables() {
    return LoadAlphabet(ContentFolder(ZORV_SOURCE_DIR "/data"), "Eng.txt", CodePage::Windows1252).tables;
}

struct HandTiming {
    double wpm = 20;
    double jitter = 0; // each length times 1 + a uniform draw in [-jitter, +jitter]
    double dot = 1, dash = 3, elementGap = 1, charGap = 3, wordGap = 7; // units
};

class HandKeying {
  public:
    explicit HandKeying(uint32_t seed = 1) : random_(seed) {}

    // Appends the text's keying; a blank is a word gap before the next character.
    void Key(const std::u32string &text, const HandTiming &timing, const AlphabetTables &tables) {
        const double unit = DotMsAtWpm(timing.wpm);
        bool wordBreak = false;
        for (char32_t c : text) {
            if (c == U' ') {
                wordBreak = true;
                continue;
            }
            if (any_)
                t_ += Length(wordBreak ? timing.wordGap : timing.charGap, unit, timing.jitter);
            wordBreak = false;
            const Text code = CodeOf(FoldCapitalAtoZ(c), tables);
            for (std::size_t i = 0; i < code.size(); ++i) {
                if (i > 0)
                    t_ += Length(timing.elementGap, unit, timing.jitter);
                edges_.push_back({t_, true});
                t_ += Length(code[i] == U'-' ? timing.dash : timing.dot, unit, timing.jitter);
                edges_.push_back({t_, false});
            }
            any_ = true;
        }
    }
    const std::vector<KeyEdge> &Edges() const { return edges_; }
    double End() const { return t_; }

  private:
    double Length(double units, double unit, double jitter) {
        std::uniform_real_distribution<double> draw(-jitter, jitter);
        return units * unit * (1 + (jitter > 0 ? draw(random_) : 0));
    }
    std::mt19937 random_;
    std::vector<KeyEdge> edges_;
    double t_ = 1000;
    bool any_ = false;
};

// The text a decoder makes of the edges, ticked between them as a window would be.
inline std::u32string DecodeAll(Decoder &decoder, const std::vector<KeyEdge> &edges) {
    std::u32string text;
    for (const KeyEdge &e : edges) {
        decoder.Idle(e.ms);
        decoder.Key(e);
        text += decoder.TakeText();
    }
    if (!edges.empty())
        decoder.Idle(edges.back().ms + 60000);
    return text + decoder.TakeText();
}

} // namespace zorv::test
