// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/exercise_rules.h"

#include <array>

#include "training/answers.h"

namespace zorv {
namespace {

// One constant table holds what sets the exercises apart, and two functions read it without
// keeping any state. RuleOf turns an exercise number into its row; WeiterEarned takes that row and
// the facts of the moment and answers yes or no.
constexpr int32_t PresentationFirstMs = 100;

// RuleOf finds a row by its place, so the rows stand in exercise order without gaps, and the
// values follow the field order of ExerciseRule.
const std::array<ExerciseRule, 4> Rules{{
    {1, ExerciseKind::Presentation, AnswerButtons::None, AnswerButtons::Answer, 0, 6, PresentationFirstMs, false, false, false, false,
     WeiterRule::NewestExercise},
    {2, ExerciseKind::NewCharDrill, AnswerButtons::Answer, AnswerButtons::Answer, 5, 0, FirstDrillDelayMs, false, false, false, true,
     WeiterRule::NewestExercise},
    {3, ExerciseKind::LessonDrill, AnswerButtons::Keys, AnswerButtons::Keys, 3, 0, FirstDrillDelayMs, false, true, true, true,
     WeiterRule::NewestLesson},
    {4, ExerciseKind::Groups, AnswerButtons::None, AnswerButtons::Keys, 5, 0, 0, true, true, false, false, WeiterRule::AfterText},
}};

// An exercise number outside the course asks nothing and earns nothing.
const ExerciseRule NoExercise{0, ExerciseKind::Presentation, AnswerButtons::None, AnswerButtons::None, 0, 0, 0, false, false, false, true,
                              WeiterRule::AfterText};

} // namespace

// Exercise 4 reads index 3; 0 and 5 both get NoExercise, whose number 0 makes WeiterEarned refuse
// at once.
const ExerciseRule &RuleOf(int exercise) {
    return exercise >= 1 && exercise <= static_cast<int>(Rules.size()) ? Rules[static_cast<std::size_t>(exercise - 1)]
                                                                        : NoExercise;
}

bool WeiterEarned(const WeiterFacts &facts) {
    const ExerciseRule &rule = RuleOf(facts.Exercise);
    if (rule.Exercise == 0 || !facts.NewestLesson)
        return false;
    // One mistake is enough to refuse exercises 2 and 3; 1 and 4 ignore the count.
    if (rule.CleanRunOnly && facts.Mistakes > 0)
        return false;
    // The sending mode picks the characters of a run; it has no say here.
    switch (rule.Weiter) {
    case WeiterRule::NewestExercise:
        return facts.Moment == WeiterMoment::RunEnd && facts.NewestExercise;
    case WeiterRule::NewestLesson:
        return facts.Moment == WeiterMoment::RunEnd;
    case WeiterRule::AfterText:
        // A group run's end earns nothing yet: the same facts pass only once the text is closed.
        return facts.Moment == WeiterMoment::TextClosed && !facts.FirstPass;
    }
    return false;
}

} // namespace zorv
