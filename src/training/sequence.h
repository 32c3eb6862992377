// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The random drill order of exercises 2 to 4.
#include "content/text.h"
#include "training/random_source.h"
#include "training/trainer_state.h"

namespace zorv {

// The mode buttons as the window shows them when a run starts.
struct SequenceMode {
    bool DoubleChecked = false; // "x 2" (DoopRB)
    bool OnlyChecked = false;   // "Only" (OnlyRB)
    Text LimeChars;             // captions of the lime (marked) key buttons, KeyButtons[0] first
};

struct SequenceOutcome {
    // "Only" was checked with fewer than two marked keys: the run was drawn normally, and the window
    // unchecks "Only" and checks "Normal" (which clears the marks).
    bool OnlyFellBack = false;
    // The entries were drawn from the marked characters alone.
    bool DrawnFromOnly = false;
};

// Fills run.Sequence with n entries (it is resized here) from a pool of `a` characters: the
// length of NewChars in exercise 2, of LessonChars in exercise 3, of GroupChars in exercise 4.
// Reads ExerciseNo, LessonNo, MaxLesson, FirstPass, NewChars, LessonChars, CharOrder, Alphabet and
// the lesson limits of the course, and the run's MarkedChars; writes the run's Sequence, DoubleOn
// (exercise 4) and OnlyChars ("Only" checked, exercises 3 and 4).
// Exercise-2 entries are answer-button numbers 1..a; exercise-3 and -4 entries are course
// positions. An empty pool (a < 1) gives an empty Sequence.
SequenceOutcome GenerateSequence(const TrainerState &state, RunState &run, int n, int a, const SequenceMode &mode,
                                 RandomSource &random);

} // namespace zorv
