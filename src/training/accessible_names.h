// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader says for the trainer's controls: the accessible texts of the course's
// language with the values the controls stand for. Plain functions, so each name is tested
// without a window.
//
//   CharacterName(texts, ch, word)   "а, ай-даа"; "KA, start signal" for "@" (or "<ka>"), SK likewise
//   DecimalText(texts, tenths)       25 -> "2.5", or "2,5" where the language writes a comma
//   PitchHz(tonePeriod)              the pitch of a period of that many samples at 11025 Hz
//   GroupsName(texts, groupCount)    51 groups are endless
//   AttackName(texts, attack)        the attack ramp in milliseconds: attack / 2
//
// What a run says after its steps, in the words the eye reads there:
//   AnswerSaid(texts, right, shown)   "Right", or "Wrong, the right character is а" with the
//                                     character as the correction shows it ("ka" for <ka>)
//   DrillEndSaid(texts, errors)       the end of a drill with its mistakes
//   GroupsEndSaid(texts, real, set)  the end of a group run with its real speed against the set one
//   WeiterSaid(texts, caption)        "Weiter" earned, by the caption of its button
//   WeiterLockAfter(facts)            why "Weiter" stays locked at the end of a drill, if it does
//   WeiterLockedSaid(texts, lock, caption, lesson, exercise)   that reason in words
//   Joined(first, second)             two of them said as one: "Right. End of the run, ..."
#include <cstdint>

#include "content/access_texts.h"
#include "content/text.h"
#include "training/exercise_rules.h"

namespace zorv {

Text CharacterName(const AccessibleTexts &texts, const Text &character, const Text &word);
Text DecimalText(const AccessibleTexts &texts, int32_t tenths);
int32_t PitchHz(int32_t tonePeriod);
Text Number(int32_t value);
Text GroupsName(const AccessibleTexts &texts, int32_t groupCount);
Text AttackName(const AccessibleTexts &texts, int32_t attack);

Text AnswerSaid(const AccessibleTexts &texts, bool right, const Text &shown);
Text DrillEndSaid(const AccessibleTexts &texts, int32_t errors);
Text GroupsEndSaid(const AccessibleTexts &texts, int32_t realSpeed, int32_t setSpeed);
Text WeiterSaid(const AccessibleTexts &texts, const Text &caption);

enum class WeiterLock {
    None,      // "Weiter" is earned
    Mistakes,  // a run without mistakes would have earned it
    NotNewest, // no run of this exercise earns it: it is not the newest one reached
};
// By the rule that earns "Weiter" (exercise_rules.h), asked once more without the mistakes.
WeiterLock WeiterLockAfter(const WeiterFacts &facts);
// The reason said and shown; empty for None. `lesson` and `exercise` are the newest reached.
Text WeiterLockedSaid(const AccessibleTexts &texts, WeiterLock lock, const Text &caption, int32_t lesson,
                      int32_t exercise);
Text Joined(const Text &first, const Text &second);

} // namespace zorv
