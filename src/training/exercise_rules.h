// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What makes each exercise what it is, one row per exercise: how a run of it starts, what it asks
// and how often, which buttons take its answers, whether marks and "Repeat" apply, and when it
// earns "Weiter". The run controller reads the row of the exercise shown instead of asking the
// exercise's number; a new exercise is a new row.
#include <cstdint>

#include "training/trainer_state.h"

namespace zorv {

// The run that Start begins.
enum class ExerciseKind {
    Presentation, // each new character played and spoken, a set number of times
    NewCharDrill, // the new characters asked, answered on the answer buttons
    LessonDrill,  // every character of the lesson asked, answered on the keyboard of keys
    Groups,       // groups of five sent at the nominal speed while the real speed is measured
};

// Which buttons take the answers of a drill, and what its sequence holds.
enum class AnswerButtons {
    None,   // nothing is asked
    Answer, // the answer buttons; the sequence holds answer-button numbers (the new characters)
    Keys,   // the keys; the sequence holds course positions
};

// When "Weiter" is earned, beside a run that ended by itself (and, for a drill, without a mistake).
enum class WeiterRule {
    NewestExercise, // in the newest lesson, this exercise being the newest reached there
    NewestLesson,   // in the newest lesson, whichever exercise was reached there
    AfterText,      // in the newest lesson, when the text window shown after the run closes,
                    // unless the run was the lesson's first pass (which only introduced it)
};

struct ExerciseRule {
    int Exercise = 0;
    ExerciseKind Kind = ExerciseKind::Presentation;
    AnswerButtons Answers = AnswerButtons::None;
    AnswerButtons Typed = AnswerButtons::None; // the buttons a typed key stands for, in a run or not
    int ItemsPerChar = 0;     // asked per character of the pool (groups: characters per group)
    int Plays = 0;            // the presentation's count of plays: the first character sounds this
                              // often, each later one once more
    int32_t FirstDelayMs = 0; // Start to the first sound (groups: counted down, or the calls' own)
    bool MarksApply = false;  // "x 2" and "Only" mark the characters of this exercise's runs
    // The run draws from the lesson's characters (its sequence holds course positions), and "Only"
    // and "Weakest" draw for it; otherwise it draws the new characters by answer button.
    bool DrawsFromLesson = false;
    bool OffersRepeat = false; // "Repeat" is offered a while after each character
    bool CleanRunOnly = false; // a run with a mistake earns no "Weiter"
    WeiterRule Weiter = WeiterRule::NewestExercise;
};

// The row of exercise 1..4; any other number gets a row of an exercise that asks nothing.
const ExerciseRule &RuleOf(int exercise);

// The moment "Weiter" may be earned at.
enum class WeiterMoment {
    RunEnd,      // the run has ended by itself
    TextClosed,  // the text window opened by the end of a group run has closed
};

// What decides "Weiter", as the course and the run stand at that moment.
struct WeiterFacts {
    int Exercise = 0;
    bool NewestLesson = false;   // the lesson shown is the highest reached
    bool NewestExercise = false; // and the exercise shown is the highest reached there
    bool FirstPass = false;      // the run was the newest lesson's first group run
    int Mistakes = 0;            // wrong answers of the run, the third "Repeat" counted
    SendMode Mode = SendMode::Normal;
    WeiterMoment Moment = WeiterMoment::RunEnd;
};
bool WeiterEarned(const WeiterFacts &facts);

} // namespace zorv
