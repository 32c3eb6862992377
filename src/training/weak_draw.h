// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drill on the weakest characters ("Weak" beside Normal, x 2 and Only, exercises 3 and 4): the
// lesson's characters drawn with weights from the learner's latest results.
//
//   ErrorScore(results)         a character's error score from its results, oldest first
//   WeakWeight(score)           its weight, ∝ (1 + score)²
//   GenerateWeakSequence(...)   the drill order, as GenerateSequence gives it, but weighted
//   GenerateDueSequence(...)    the characters due for review first, then the weighted draw
#include <map>
#include <vector>

#include "training/random_source.h"
#include "training/sequence.h"
#include "training/trainer_state.h"

namespace zorv {

// The score rises on each wrong answer, 30 % of the way up to MaxErrorScore, and falls on each
// right one, 30 % of the way down to 0; a character never asked scores 0. Recent answers weigh
// most, so a character learnt at last soon draws as often as the others again.
inline constexpr double MaxErrorScore = 4.0;
double NextErrorScore(double score, bool right);
double ErrorScore(const std::vector<bool> &resultsOldestFirst);

// (1 + score)² in hundredths: 100 for a character never missed, up to 2500.
int WeakWeight(double score);

// A character's latest results (true right), oldest first.
using ResultsByChar = std::map<char32_t, std::vector<bool>>;

// Fills state.Sequence with n course positions from the pool of `a` characters (LessonChars in
// exercise 3, GroupChars in exercise 4), each drawn with its WeakWeight; no two neighbours are
// equal when the pool has two characters or more. There are no caps and no "x 2" (DoubleOn is
// cleared): the weights decide. When every character of the pool weighs the same (no record yet,
// or nothing missed lately) it is exactly the Normal draw, and so are exercise 2 and the first
// pass of a new lesson's groups, which introduce characters the learner has not answered yet.
SequenceOutcome GenerateWeakSequence(const TrainerState &state, RunState &run, int n, int a,
                                     const ResultsByChar &results, RandomSource &random);

// "Due today": the characters of `due` (those due for review, the most urgent first) that are in
// the pool come first, each once, then the rest of the n items as GenerateWeakSequence draws them;
// no two neighbours are equal when the pool has two characters or more. Exercise 2 and a first
// pass, which introduce characters, draw as "Weakest" does there, and so does a day with nothing due.
SequenceOutcome GenerateDueSequence(const TrainerState &state, RunState &run, int n, int a, const Text &due,
                                    const ResultsByChar &results, RandomSource &random);

} // namespace zorv
