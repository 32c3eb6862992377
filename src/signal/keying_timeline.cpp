// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/keying_timeline.h"

#include <cmath>
#include <utility>

namespace zorv {

namespace {

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
}

bool IsElement(char32_t c) {
    return c == U'.' || c == U'-';
}

} // namespace

CodeOfCharacter CodesOf(const AlphabetTables &tables) {
    return [&tables](char32_t c) -> std::u32string_view {
        const int at = Pos(FoldCapitalAtoZ(c), tables.Alphabet);
        return at > 0 ? std::u32string_view(tables.MorseCodes[static_cast<std::size_t>(at)])
                      : std::u32string_view();
    };
}

std::optional<char32_t> TextCharacters::Next() {
    if (at_ == text_.size())
        return std::nullopt;
    return text_[at_++];
}

KeyingTimeline::KeyingTimeline(const KeyingSpeed &speed, int rate, CharacterStream &text,
                               CodeOfCharacter codeOf)
    : unit_(UnitSamples(NearestInRange(speed), rate)),
      charGap_(CharacterGapSamples(NearestInRange(speed), rate)),
      wordGap_(WordGapSamples(NearestInRange(speed), rate)), text_(text), codeOf_(std::move(codeOf)) {}

void KeyingTimeline::Rewind() {
    text_.Rewind();
    units_ = charGaps_ = wordGaps_ = 0;
    code_ = {};
    element_ = 0;
    started_ = done_ = false;
    unknown_.reset();
    end_ = 0;
}

uint64_t KeyingTimeline::Frame() const {
    // Every edge from the counts, never from the edge before: no rounding adds up.
    const double exact = static_cast<double>(units_) * unit_ + static_cast<double>(charGaps_) * charGap_ +
                         static_cast<double>(wordGaps_) * wordGap_;
    return static_cast<uint64_t>(std::llround(exact));
}

// Reads up to the next character with a code and counts the gap before it; false at the end of
// the text (its last gap counted) or at a character without code.
bool KeyingTimeline::NextCharacter() {
    bool wordEnd = false;
    std::optional<char32_t> c;
    while ((c = text_.Next()) && IsBlank(*c))
        wordEnd = true;
    if (started_) {
        ++(wordEnd ? wordGaps_ : charGaps_);
    }
    if (!c)
        return false;
    code_ = codeOf_(*c);
    element_ = 0;
    SkipToElement();
    if (element_ == code_.size()) {
        unknown_ = *c;
        return false;
    }
    started_ = true;
    return true;
}

void KeyingTimeline::SkipToElement() {
    while (element_ < code_.size() && !IsElement(code_[element_]))
        ++element_;
}

std::optional<KeyMark> KeyingTimeline::Next() {
    if (done_)
        return std::nullopt;
    if (element_ == code_.size() && !NextCharacter()) {
        done_ = true;
        end_ = Frame();
        return std::nullopt;
    }
    KeyMark mark;
    mark.Begin = Frame();
    units_ += code_[element_] == U'-' ? 3 : 1;
    mark.End = Frame();
    ++element_;
    SkipToElement();
    if (element_ < code_.size())
        ++units_; // the gap inside the character
    return mark;
}

} // namespace zorv
