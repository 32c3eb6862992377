// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears for the trainer's values, in the words and decimal sign of a language.
#include "training/accessible_names.h"

#include <gtest/gtest.h>

namespace zorv {
namespace {

AccessibleTexts Russian() {
    return ParseAccessibleTexts({U"<Access>", U"DecimalPoint=,", U"KA=КА, начало передачи",
                                 U"Groups=Групп: %1", U"GroupsEndless=Групп: без конца",
                                 U"Attack=Фронт, %1 миллисекунды"});
}

TEST(AccessibleNames, CharactersSayTheirWordAndTheProcedureSignsTheirName) {
    const AccessibleTexts en;
    struct Case {
        const char32_t *character, *word, *expected;
    };
    for (const Case &c :
         {Case{U"а", U"ай-даа", U"а, ай-даа"}, Case{U"q", U"", U"q"}, Case{U"@", U"", U"KA, start signal"},
          Case{U"<ka>", U"word", U"KA, start signal"}, Case{U"\u00A7", U"", U"SK, end of work"},
          Case{U"<sk>", U"", U"SK, end of work"}, Case{U",", U"di-DAH", U",, di-DAH"}})
        EXPECT_EQ(CharacterName(en, c.character, c.word), c.expected) << Utf8Encode(c.character);
    EXPECT_EQ(CharacterName(Russian(), U"@", U""), U"КА, начало передачи");
}

TEST(AccessibleNames, ValuesInTheLanguagesWordsAndDecimalSign) {
    const AccessibleTexts en;
    const AccessibleTexts ru = Russian();
    EXPECT_EQ(DecimalText(en, 30), U"3.0");
    EXPECT_EQ(DecimalText(ru, 25), U"2,5");
    EXPECT_EQ(DecimalText(en, 5), U"0.5");
    EXPECT_EQ(DecimalText(en, -5), U"-0.5");
    EXPECT_EQ(GroupsName(ru, 10), U"Групп: 10");
    EXPECT_EQ(GroupsName(ru, 51), U"Групп: без конца");
    EXPECT_EQ(GroupsName(en, 5), U"Groups per run, 5");
    // The attack ramp is half a millisecond per step of the slider's value.
    EXPECT_EQ(AttackName(ru, 5), U"Фронт, 2,5 миллисекунды");
    EXPECT_EQ(AttackName(en, 13), U"Attack, 6.5 milliseconds");
}

TEST(AccessibleNames, ThePitchOfEveryTonePeriodInHertz) {
    struct Case {
        int32_t period, hz;
    };
    for (const Case &c : {Case{8, 1378}, Case{23, 479}, Case{38, 290}, Case{11, 1002}, Case{0, 0}})
        EXPECT_EQ(PitchHz(c.period), c.hz) << c.period;
}

} // namespace
} // namespace zorv
