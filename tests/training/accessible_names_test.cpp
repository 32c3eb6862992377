// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears for the trainer's values, in the words and decimal sign of a language.
#include "training/accessible_names.h"

#include <gtest/gtest.h>

namespace zorv {
namespace {

// A small Russian table built from lines as a language file would hold them: a section header,
// then key=text, with %1 where the value goes. It sets only the keys the tests below look up in
// Russian.
AccessibleTexts Russian() {
    return ParseAccessibleTexts({U"<Access>", U"DecimalPoint=,", U"KA=КА, начало передачи",
                                 U"Groups=Групп: %1", U"GroupsEndless=Групп: без конца",
                                 U"Attack=Фронт, %1 миллисекунды"});
}

// A default AccessibleTexts speaks English. The two procedure signs are said by name whether they
// arrive as a character or as a tag such as <ka>, and a word given with them is dropped. Other
// characters are followed by a comma and their word; an empty word leaves no comma behind, so "q"
// stays "q". The comma itself gives ",, di-DAH": the character, then the separator.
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
    // The translated name has a comma of its own, so a table line must be split at the equals sign
    // only.
    EXPECT_EQ(CharacterName(Russian(), U"@", U""), U"КА, начало передачи");
}

TEST(AccessibleNames, ValuesInTheLanguagesWordsAndDecimalSign) {
    const AccessibleTexts en;
    const AccessibleTexts ru = Russian();
    // Values come in tenths, and the decimal is kept even when it is zero: 30 gives "3.0", not
    // "3".
    EXPECT_EQ(DecimalText(en, 30), U"3.0");
    EXPECT_EQ(DecimalText(ru, 25), U"2,5");
    EXPECT_EQ(DecimalText(en, 5), U"0.5");
    // Below one whole, integer division by ten gives 0 and loses the sign, so -5 would read as
    // "0.5" unless the minus is handled apart from the digits.
    EXPECT_EQ(DecimalText(en, -5), U"-0.5");
    EXPECT_EQ(GroupsName(ru, 10), U"Групп: 10");
    // The value 51 stands for a run without end and takes its own sentence, so the number is never
    // said.
    EXPECT_EQ(GroupsName(ru, 51), U"Групп: без конца");
    EXPECT_EQ(GroupsName(en, 5), U"Groups per run, 5");
    // The attack ramp is half a millisecond per step of the slider's value.
    EXPECT_EQ(AttackName(ru, 5), U"Фронт, 2,5 миллисекунды");
    // An odd step count keeps its half: 13 steps are 65 tenths, said as "6.5".
    EXPECT_EQ(AttackName(en, 13), U"Attack, 6.5 milliseconds");
}

TEST(AccessibleNames, ThePitchOfEveryTonePeriodInHertz) {
    struct Case {
        int32_t period, hz;
    };
    // The expected values are 11025 divided by the period, without the fraction: 11025 / 8 =
    // 1378.125 gives 1378, and 11025 / 23 = 479.3 gives 479. Period 0 must give 0 instead of a
    // division by zero.
    for (const Case &c : {Case{8, 1378}, Case{23, 479}, Case{38, 290}, Case{11, 1002}, Case{0, 0}})
        EXPECT_EQ(PitchHz(c.period), c.hz) << c.period;
}

// What a run says after its steps; two moments said at once are two sentences.
TEST(AccessibleNames, TheResultsOfARunInTheLanguagesWords) {
    const AccessibleTexts en;
    const AccessibleTexts ru = ParseAccessibleTexts(
        {U"<Access>", U"SaidWrong=Неверно, правильный знак %1", U"SaidWeiter=Доступна кнопка %1 (F8)"});
    // A right answer names no character; only a wrong one fills the right character into its text.
    EXPECT_EQ(AnswerSaid(en, true, U"a"), U"Right");
    EXPECT_EQ(AnswerSaid(ru, false, U"ж"), U"Неверно, правильный знак ж");
    EXPECT_EQ(AnswerSaid(en, false, U"ka"), U"Wrong, the right character is ka");
    EXPECT_EQ(DrillEndSaid(en, 0), U"End of the run, mistakes: 0");
    // The real speed is passed before the set speed. Both are plain integers, so a swap would
    // compile and only the spoken text would show it.
    EXPECT_EQ(GroupsEndSaid(en, 118, 120),
              U"End of the groups, real speed 118 characters per minute, set speed 120 characters per minute");
    // A caption's "&" marks its key; it is not said.
    EXPECT_EQ(WeiterSaid(ru, U"&Дальше"), U"Доступна кнопка Дальше (F8)");
    struct Case {
        const char32_t *first, *second, *expected;
    };
    // A full stop is put between the two parts only when the first does not end in one, and an
    // empty part brings neither stop nor space.
    for (const Case &c : {Case{U"Right", U"End", U"Right. End"}, Case{U"End.", U"Next", U"End. Next"},
                          Case{U"", U"End", U"End"}, Case{U"Right", U"", U"Right"}})
        EXPECT_EQ(Joined(c.first, c.second), c.expected) << Utf8Encode(c.first);
}

// A locked "Weiter" gave no reason. The end of a drill says which one holds, by the rule that
// earns it.
TEST(AccessibleNames, WhyWeiterStaysLockedAtTheEndOfADrill) {
    struct Case {
        const char *what;
        int exercise;
        bool newestLesson, newestExercise;
        int mistakes;
        WeiterLock lock;
    };
    // Being behind the newest position outweighs mistakes: the fourth row has a mistake and still
    // reports NotNewest, since a clean repeat there would not open the button. Exercise 3 is the
    // lesson drill, where only the lesson must be the newest; exercise 2 needs the newest exercise
    // as well.
    const Case cases[] = {
        {"clean, newest exercise", 2, true, true, 0, WeiterLock::None},
        {"mistakes, newest exercise", 2, true, true, 2, WeiterLock::Mistakes},
        {"clean, an exercise behind the newest", 2, true, false, 0, WeiterLock::NotNewest},
        {"mistakes, a lesson behind the newest", 3, false, false, 1, WeiterLock::NotNewest},
        {"lesson drill: the newest lesson is enough", 3, true, false, 0, WeiterLock::None},
        {"lesson drill with mistakes in the newest lesson", 3, true, false, 1, WeiterLock::Mistakes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WeiterFacts facts;
        facts.Exercise = c.exercise;
        facts.NewestLesson = c.newestLesson;
        facts.NewestExercise = c.newestExercise;
        facts.Mistakes = c.mistakes;
        EXPECT_EQ(WeiterLockAfter(facts), c.lock);
    }
    const AccessibleTexts en;
    // With no lock the sentence is empty. Lesson 7 and exercise 3 are passed each time but said
    // only for NotNewest.
    EXPECT_EQ(WeiterLockedSaid(en, WeiterLock::None, U"&Next", 7, 3), U"");
    EXPECT_EQ(WeiterLockedSaid(en, WeiterLock::Mistakes, U"&Next", 7, 3),
              U"Next stays locked: it opens after a run without mistakes");
    EXPECT_EQ(WeiterLockedSaid(en, WeiterLock::NotNewest, U"&Next", 7, 3),
              U"Next stays locked: it opens in the newest exercise only, lesson 7, exercise 3");
}

} // namespace
} // namespace zorv
