// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/sending_exercise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/code_page.h"
#include "practice_fixture.h"

namespace zorv {
namespace {

// Checks the path of a sending exercise from choosing what to ask to reporting how it was sent.
// Targets are drawn from the lesson, the word list or the learned characters, and a source that
// yields nothing is reported as a lack. What was decoded is then aligned with what was asked,
// which gives a score, a marked text and four counts, and the result sentence is built from that
// judgement. Fixed seeds make the draws repeatable, so expectations about shuffles and drawn words
// hold from run to run.
struct JudgeCase {
    const char32_t *asked, *decoded;
    bool right;
    int score;
    // A difference stands as [asked→sent]; the left side is empty for an extra character, the
    // right side for a missing one.
    const char32_t *marked;
    // Right, wrong and missing add up to the characters asked, blanks not counted: "cq de" gives
    // 4. The score is the right ones' share of all four counts, so "parise" gets 5 of 6, or 83.
    int rightCount, wrong, missing, extra;
};

TEST(SendingExercise, WhatWasSentIsJudgedByTheCopyChecksAlignment) {
    const JudgeCase cases[] = {
        {U"paris", U"paris", true, 100, U"paris", 5, 0, 0, 0},
        {U"paris", U"PARIS", true, 100, U"paris", 5, 0, 0, 0},    // the decoder's case is no mistake
        {U"paris", U"  paris ", true, 100, U"paris", 5, 0, 0, 0}, // nor blanks before and after
        {U"cq de", U"cq de", true, 100, U"cq de", 4, 0, 0, 0},
        {U"paris", U"pars", false, 80, U"par[i→]s", 4, 0, 1, 0}, // one left out shifts nothing
        {U"paris", U"parix", false, 80, U"pari[s→x]", 4, 1, 0, 0},
        {U"paris", U"parise", false, 83, U"paris[→e]", 5, 0, 0, 1}, // one more lowers the share
        // A pattern of no character is one character sent wrong, not eight extra ones.
        {U"paris", U"pa<..-.-->is", false, 80, U"pa[r→\uFFFD]is", 4, 1, 0, 0},
        {U"paris", U"", false, 0, U"[p→][a→][r→][i→][s→]", 0, 0, 5, 0},
    };
    for (const JudgeCase &c : cases) {
        const SendingJudgement j = JudgeSending(c.asked, c.decoded);
        const std::string name = Utf8Encode(c.asked) + " / " + Utf8Encode(c.decoded);
        EXPECT_EQ(j.Right, c.right) << name;
        EXPECT_EQ(j.Score, c.score) << name;
        EXPECT_EQ(Utf8Encode(j.Marked), Utf8Encode(c.marked)) << name;
        EXPECT_EQ(j.Alignment.Right, c.rightCount) << name;
        EXPECT_EQ(j.Alignment.Wrong, c.wrong) << name;
        EXPECT_EQ(j.Alignment.Missing, c.missing) << name;
        EXPECT_EQ(j.Alignment.Extra, c.extra) << name;
    }
}

TEST(SendingExercise, TheResultsSayWhatWasSentAgainstWhatWasAskedAndTheFist) {
    const test::PracticeCourse course = test::ShippedPracticeCourse(1);
    EXPECT_EQ(SendingResultText(JudgeSending(U"paris", U"paris"), U"paris", U"paris", course.Alphabet,
                                {"You sent at 20 words per minute."}),
              "Right: PARIS. Score 100 of 100. You sent at 20 words per minute.");
    // With no remarks on the sending, the text ends at the score.
    EXPECT_EQ(SendingResultText(JudgeSending(U"paris", U"parix"), U"paris", U"parix", course.Alphabet, {}),
              "You sent PARIX for PARIS: 4 of 5 characters right (PARI[S→X]). Score 80 of 100.");
}

TEST(SendingExercise, TheLessonsGroupsTakeEveryCharacterInTurn) {
    SeededRandomSource random(7);
    const std::vector<Text> groups = LessonGroups(U"abcd", 10, random);
    ASSERT_EQ(groups.size(), 10u);
    // The groups are joined because the shuffled runs are counted through the whole text, whatever
    // the group length; a tail shorter than four goes unchecked.
    Text all;
    for (const Text &g : groups) {
        EXPECT_EQ(g.size(), static_cast<std::size_t>(LessonGroupLength));
        all += g;
    }
    // Each run of four is the four characters in some order: none comes twice before the others.
    for (std::size_t i = 0; i + 4 <= all.size(); i += 4) {
        Text deck = all.substr(i, 4);
        std::sort(deck.begin(), deck.end());
        EXPECT_EQ(Utf8Encode(deck), "abcd") << Utf8Encode(all);
    }
    // Two independent shuffles of four characters can agree by chance, once in 24, so this
    // expectation depends on the seed.
    EXPECT_NE(all.substr(0, 4), all.substr(4, 4)) << "the deck is shuffled anew";
    EXPECT_TRUE(LessonGroups(U"", 3, random).empty());
}

TEST(SendingExercise, TargetsComeFromTheLessonOrThePracticeSourcesWithinWhatWasLearned) {
    const test::PracticeCourse course = test::ShippedPracticeCourse(1);
    PracticeContent content;
    content.Alphabet = course.Alphabet;
    content.Words = {U"paris", U"test", U"zebra", U"tea"};
    // One source serves all the calls below, so adding or moving a call changes the draws of those
    // after it.
    SeededRandomSource random(3);

    // The lesson's characters as the course writes them, those without a code left out.
    SendingCourse lesson{U"KMUR\u263a", U"", false};
    for (SendingExercise exercise : {SendingExercise::Lesson, SendingExercise::EchoLesson}) {
        const SendingTargetsMade made = MakeSendingTargets(exercise, content, lesson, random);
        ASSERT_EQ(made.Lack, PracticeLack::None);
        ASSERT_EQ(made.Targets.size(), static_cast<std::size_t>(LessonGroupsPerRound));
        for (const Text &t : made.Targets)
            EXPECT_EQ(t.find_first_not_of(U"kmur"), Text::npos) << Utf8Encode(t);
    }
    // When no character of the lesson has a code, the lack is reported instead of a round of empty
    // groups.
    EXPECT_EQ(MakeSendingTargets(SendingExercise::Lesson, content, {U"\u263a", U"", false}, random).Lack,
              PracticeLack::NoText);

    // Words and characters only of those learned, when the course says so.
    const SendingCourse learned{U"ta", U"teaprsi", true};
    std::set<Text> words;
    // Looping over a data member of the returned temporary is sound: the reference bound to it
    // keeps the whole result alive until the loop ends.
    for (const Text &t : MakeSendingTargets(SendingExercise::EchoWord, content, learned, random).Targets)
        words.insert(t);
    // "zebra" drops out because z and b are not learned. Equality also requires each of the other
    // three words to be drawn at least once.
    EXPECT_EQ(words, (std::set<Text>{U"paris", U"test", U"tea"}));
    for (const Text &t :
         MakeSendingTargets(SendingExercise::EchoCharacter, content, learned, random).Targets) {
        ASSERT_EQ(t.size(), 1u);
        EXPECT_NE(learned.Learned.find(t[0]), Text::npos) << Utf8Encode(t);
    }
    // No word can be spelled with x and q alone, and this lack differs from that of an unusable
    // lesson.
    EXPECT_EQ(MakeSendingTargets(SendingExercise::EchoWord, content, {U"", U"xq", true}, random).Lack,
              PracticeLack::NoWords);
    // Free sending asks for nothing, so an empty list is the expected result here.
    EXPECT_TRUE(MakeSendingTargets(SendingExercise::Free, content, learned, random).Targets.empty());
}

TEST(SendingExercise, EveryExerciseIsFoundByTheNameTheRecordKeeps) {
    // Looking up each row by its own name also catches two exercises that share one name, since
    // one of them would come back as the other.
    for (const SendingExerciseRow &row : SendingExercises)
        EXPECT_EQ(SendingExerciseOf(row.Name), row.Exercise) << row.Name;
    EXPECT_EQ(SendingExerciseOf("echo"), std::nullopt);
}

} // namespace
} // namespace zorv
