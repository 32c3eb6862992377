// SPDX-License-Identifier: GPL-3.0-or-later
// When each exercise earns "Weiter": one table over every exercise, the lesson and exercise newest
// or not, a first pass or not, mistakes, every sending mode, and the two moments it may come at
// (the run's end, the close of the text window shown after a group run).
#include "training/exercise_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace zorv {
namespace {

struct WeiterRow {
    int exercise;
    WeiterMoment moment;
    int mistakes;
    // Earned or not for the eight cases, in this order of (lesson newest, exercise newest, first
    // pass): 000 001 010 011 100 101 110 111.
    const char *earned;
};

const WeiterRow WeiterTable[] = {
    // The presentation and the drill of the new characters: only as the newest exercise reached.
    {1, WeiterMoment::RunEnd, 0, "00000011"},
    {1, WeiterMoment::TextClosed, 0, "00000000"},
    {2, WeiterMoment::RunEnd, 0, "00000011"},
    {2, WeiterMoment::RunEnd, 1, "00000000"},
    {2, WeiterMoment::TextClosed, 0, "00000000"},
    // The lesson drill: in the newest lesson whichever exercise was reached there.
    {3, WeiterMoment::RunEnd, 0, "00001111"},
    {3, WeiterMoment::RunEnd, 2, "00000000"},
    {3, WeiterMoment::TextClosed, 0, "00000000"},
    // Groups: never at the run's end; at the text window's close unless it was the first pass.
    {4, WeiterMoment::RunEnd, 0, "00000000"},
    {4, WeiterMoment::TextClosed, 0, "00001010"},
    // No such exercise.
    {0, WeiterMoment::RunEnd, 0, "00000000"},
    {5, WeiterMoment::TextClosed, 0, "00000000"},
};

const char *MomentName(WeiterMoment m) {
    return m == WeiterMoment::RunEnd ? "run end" : "text closed";
}

TEST(ExerciseRules, WeiterIsEarnedByTheTableInEveryMode) {
    const SendMode modes[] = {SendMode::Normal, SendMode::Double, SendMode::Only, SendMode::Weakest};
    for (const WeiterRow &row : WeiterTable)
        for (int bits = 0; bits < 8; ++bits)
            for (SendMode mode : modes) {
                WeiterFacts f;
                f.Exercise = row.exercise;
                f.NewestLesson = (bits & 4) != 0;
                f.NewestExercise = (bits & 2) != 0;
                f.FirstPass = (bits & 1) != 0;
                f.Mistakes = row.mistakes;
                f.Mode = mode;
                f.Moment = row.moment;
                EXPECT_EQ(WeiterEarned(f), row.earned[bits] == '1')
                    << "exercise " << row.exercise << ", " << MomentName(row.moment) << ", mistakes "
                    << row.mistakes << ", lesson/exercise/first pass " << ((bits >> 2) & 1) << ((bits >> 1) & 1)
                    << (bits & 1) << ", mode " << static_cast<int>(mode);
            }
}

TEST(ExerciseRules, AnExerciseNumberOutsideTheCourseAsksNothing) {
    for (int e : {0, 5, -1, 255}) {
        EXPECT_EQ(RuleOf(e).Exercise, 0) << e;
        EXPECT_EQ(RuleOf(e).Answers, AnswerButtons::None) << e;
        EXPECT_EQ(RuleOf(e).ItemsPerChar, 0) << e;
    }
}

} // namespace
} // namespace zorv
