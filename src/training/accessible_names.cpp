// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/accessible_names.h"

#include <cmath>
#include <cstdlib>

namespace zorv {

Text CharacterName(const AccessibleTexts &texts, const Text &character, const Text &word) {
    // The procedure signs are "@" and "§" inside the tables and "<ka>", "<sk>" on the buttons.
    if (character == U"@" || character == U"<ka>")
        return texts[AccessKey::KA];
    // "§" is written as its code point, so the match does not depend on the encoding this source
    // is saved in.
    if (character == U"\u00A7" || character == U"<sk>")
        return texts[AccessKey::SK];
    // An empty word leaves the character alone, without a trailing comma; AnswerTold in the drill
    // relies on this when it names a typed character.
    return word.empty() ? character : character + U", " + word;
}

Text Number(int32_t value) {
    // std::to_string gives only ASCII digits and a minus sign, so widening them one by one to
    // char32_t needs no decoding.
    const std::string digits = std::to_string(value);
    return Text(digits.begin(), digits.end());
}

Text DecimalText(const AccessibleTexts &texts, int32_t tenths) {
    // The sign is taken before the division, because -5 / 10 is 0 and would lose it: -5 tenths
    // become "-", "0", the decimal point and "5".
    const Text sign = tenths < 0 ? U"-" : U"";
    const int32_t magnitude = std::abs(tenths);
    return sign + Number(magnitude / 10) + texts[AccessKey::DecimalPoint] + Number(magnitude % 10);
}

int32_t PitchHz(int32_t tonePeriod) {
    // A period of zero or less gives 0 instead of a division by zero. 16 samples give 11025 / 16 =
    // 689.06, rounded to 689.
    return tonePeriod > 0 ? static_cast<int32_t>(std::lround(11025.0 / tonePeriod)) : 0;
}

Text GroupsName(const AccessibleTexts &texts, int32_t groupCount) {
    // 50 is the last count said as a number; 51 and everything above it share the endless text.
    return groupCount >= 51 ? texts[AccessKey::GroupsEndless]
                            : Fill(texts[AccessKey::Groups], Number(groupCount));
}

// Half-milliseconds times 5 are tenths of a millisecond, the unit DecimalText takes: attack 7
// gives 35 tenths, said as "3.5".
Text AttackName(const AccessibleTexts &texts, int32_t attack) {
    // A ramp of `attack` half-milliseconds (RampLen: attack * 11025 / 2000 samples).
    return Fill(texts[AccessKey::Attack], DecimalText(texts, attack * 5));
}

// `shown` is used for a wrong answer only, so the drill passes an empty text with a right one.
Text AnswerSaid(const AccessibleTexts &texts, bool right, const Text &shown) {
    return right ? texts[AccessKey::SaidRight] : Fill(texts[AccessKey::SaidWrong], shown);
}

Text DrillEndSaid(const AccessibleTexts &texts, int32_t errors) {
    return Fill(texts[AccessKey::SaidDrillEnd], Number(errors));
}

Text GroupsEndSaid(const AccessibleTexts &texts, int32_t realSpeed, int32_t setSpeed) {
    return Fill(texts[AccessKey::SaidGroupsEnd], Number(realSpeed)) + U", " +
           Fill(texts[AccessKey::SaidSetSpeed], Number(setSpeed));
}

namespace {

// The caption as the button shows it, without the "&" of its mnemonic.
Text PlainCaption(const Text &caption) {
    Text plain;
    for (char32_t c : caption)
        if (c != U'&')
            plain += c;
    return plain;
}

} // namespace

Text WeiterSaid(const AccessibleTexts &texts, const Text &caption) {
    return Fill(texts[AccessKey::SaidWeiter], PlainCaption(caption));
}

WeiterLock WeiterLockAfter(const WeiterFacts &facts) {
    if (WeiterEarned(facts))
        return WeiterLock::None;
    // The question is put again on a copy that differs in the mistakes alone, so a changed answer
    // can only be due to them.
    WeiterFacts clean = facts;
    clean.Mistakes = 0;
    // When mistakes and another condition both stand in the way, the second question fails too and
    // the result is NotNewest: a clean repeat is promised only where it would help.
    return facts.Mistakes > 0 && WeiterEarned(clean) ? WeiterLock::Mistakes : WeiterLock::NotNewest;
}

Text WeiterLockedSaid(const AccessibleTexts &texts, WeiterLock lock, const Text &caption, int32_t lesson,
                      int32_t exercise) {
    const Text plain = PlainCaption(caption);
    switch (lock) {
    case WeiterLock::None:
        return {};
    case WeiterLock::Mistakes:
        return Fill(texts[AccessKey::SaidWeiterMistakes], plain);
    case WeiterLock::NotNewest: {
        Text text = Fill(texts[AccessKey::SaidWeiterNewest], plain, Number(lesson));
        // Fill gets the values for the caption and the lesson; the exercise goes in here by hand.
        // A text without "%3" stays as it is, and only the first "%3" is replaced.
        if (auto at = text.find(U"%3"); at != Text::npos)
            text.replace(at, 2, Number(exercise));
        return text;
    }
    }
    // Reached only by a value outside the enumeration; it says nothing, like None.
    return {};
}

Text Joined(const Text &first, const Text &second) {
    // With one part empty the other comes back unchanged, so calls can be nested, as the end of a
    // drill does, without stray full stops.
    if (first.empty() || second.empty())
        return first + second;
    // A sentence ends before the next begins, so a voice pauses between them.
    const char32_t last = first.back();
    // Only the very last character counts: "Right" and "Right." both lead to "Right. End".
    const bool closed = last == U'.' || last == U'!' || last == U'?';
    return first + (closed ? U" " : U". ") + second;
}

} // namespace zorv
