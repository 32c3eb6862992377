// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text keyed at a speed in wpm (wpm_timing.h), as the marks of its key: each mark is the span of
// samples [Begin, End) the key is down. The marks are made one at a time as they are asked for, so
// a text of any length is keyed in the same small memory.
//
// Each character's code is looked up as the rest of the program has it (content/alphabet.h: '.' a
// dot, '-' a dash, anything else in a code carries no element). Blanks (spaces, tabs, line ends)
// separate words, a run of them counts as one, blanks before the first character count as none.
// Every character is followed by its gap, the last one too: a character gap, or a word gap when
// the text ends with a blank (so "PARIS " lasts exactly one word at the effective speed, and
// texts keyed one after the other keep their characters apart).
//
// Every edge is the nearest sample to its exact time, counted from the start of the text: the
// rounding of one edge never moves another.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "content/alphabet.h"
#include "signal/wpm_timing.h"

namespace zorv {

// Where the characters of a text come from, one at a time; Rewind starts it over.
class CharacterStream {
  public:
    virtual ~CharacterStream() = default;
    virtual std::optional<char32_t> Next() = 0;
    virtual void Rewind() = 0;
};

// A text held in memory (not copied: it must outlive the stream).
class TextCharacters : public CharacterStream {
  public:
    explicit TextCharacters(std::u32string_view text) : text_(text) {}
    std::optional<char32_t> Next() override;
    void Rewind() override { at_ = 0; }

  private:
    std::u32string_view text_;
    std::size_t at_ = 0;
};

struct KeyMark {
    uint64_t Begin = 0; // the first sample with the key down
    uint64_t End = 0;   // the first sample with the key up again
    friend bool operator==(const KeyMark &, const KeyMark &) = default;
};

// The code of a character, empty when it has none. The view must stay valid while the timeline
// keys the text (a view into the alphabet's tables): keying never copies a code, so it never
// allocates.
using CodeOfCharacter = std::function<std::u32string_view(char32_t)>;

// The codes of an alphabet's tables, capitals A..Z as their small letters (CodeOf, FoldCapitalAtoZ).
// The tables must outlive the function.
CodeOfCharacter CodesOf(const AlphabetTables &tables);

class KeyingTimeline {
  public:
    // A speed out of its ranges is keyed at the nearest bound (NearestInRange); the rate is one of
    // SampleRates (any positive rate keys exactly).
    KeyingTimeline(const KeyingSpeed &speed, int rate, CharacterStream &text, CodeOfCharacter codeOf);

    // The next mark; nullopt once the text is keyed, or at a character without code (Unknown).
    std::optional<KeyMark> Next();
    // Once Next gave nullopt: the sample after the text's last gap.
    uint64_t EndFrame() const { return end_; }
    // The character that stopped the keying, when one had no code.
    std::optional<char32_t> Unknown() const { return unknown_; }
    // Back to the text's first mark.
    void Rewind();

  private:
    uint64_t Frame() const;
    bool NextCharacter();
    void SkipToElement();

    double unit_, charGap_, wordGap_;
    CharacterStream &text_;
    CodeOfCharacter codeOf_;
    // Where keying stands, in exact time: whole units, character gaps and word gaps so far.
    uint64_t units_ = 0, charGaps_ = 0, wordGaps_ = 0;
    std::u32string_view code_; // the code of the character being keyed
    std::size_t element_ = 0;  // the next element of code_ (its size when none is left)
    bool started_ = false, done_ = false;
    std::optional<char32_t> unknown_;
    uint64_t end_ = 0;
};

} // namespace zorv
