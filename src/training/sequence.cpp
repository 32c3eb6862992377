// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/sequence.h"

#include <algorithm>

#include "training/exercise_rules.h"

namespace zorv {

namespace {

// A value 1..pool whose count is still below the cap. The callers size the cap so that pool × cap
// covers the whole sequence, so there is always room; were there none, the cap gives way rather
// than the draw spinning forever.
int DrawBelowCap(RandomSource &random, int pool, const std::vector<int> &counts, int cap) {
    const bool room =
        std::any_of(counts.begin() + 1, counts.begin() + 1 + pool, [cap](int count) { return count < cap; });
    int x;
    do
        x = random.Random(pool) + 1;
    while (room && counts[static_cast<std::size_t>(x)] + 1 > cap);
    return x;
}

// A new value 1..pool in place of a repetition of `previous`. A pool of one has no other value.
int AvoidRepeat(RandomSource &random, int pool, int value, int previous) {
    if (pool < 2)
        return value;
    while (value == previous)
        value = random.Random(pool) + 1;
    return value;
}

bool IsMarked(const TrainerState &state, const RunState &run, int poolEntry) {
    if (poolEntry < 1 || poolEntry > static_cast<int>(state.LessonChars.size()))
        return false;
    const int p = Pos(state.LessonChars[static_cast<std::size_t>(poolEntry - 1)], state.Alphabet);
    return p >= 1 && p < static_cast<int>(run.MarkedChars.size()) && run.MarkedChars[static_cast<std::size_t>(p)];
}

// The first exercise 4 of the newest lesson introduces its new characters: each five times in a
// row, in their order, then a free draw from them alone.
void DrawFirstPass(const TrainerState &state, std::vector<int32_t> &sequence, int n, RandomSource &random) {
    const int m = static_cast<int>(state.NewChars.size());
    random.Reseed();
    int i = 0;
    for (int k = 1; k <= m; ++k)
        for (int copy = 0; copy < 5 && i < n; ++copy)
            sequence[static_cast<std::size_t>(i++)] = k;
    random.Reseed();
    for (; i < n; ++i)
        sequence[static_cast<std::size_t>(i)] = AvoidRepeat(
            random, m, random.Random(m) + 1, i > 0 ? sequence[static_cast<std::size_t>(i - 1)] : 0);
    for (auto &entry : sequence)
        entry = Pos(state.NewChars[static_cast<std::size_t>(entry - 1)], state.CharOrder);
}

} // namespace

SequenceOutcome GenerateSequence(const TrainerState &state, RunState &run, int n, int a, const SequenceMode &mode,
                                 RandomSource &random) {
    SequenceOutcome outcome;
    auto &sequence = run.Sequence;
    if (a < 1 || n < 1) {
        sequence.clear();
        return outcome;
    }
    sequence.assign(static_cast<std::size_t>(n), 0);

    // A drill asks each character as often as its row says; groups spread the characters evenly.
    const ExerciseRule &rule = RuleOf(state.ExerciseNo);
    const bool groups = rule.Kind == ExerciseKind::Groups && rule.Exercise != 0;
    int cap = rule.ItemsPerChar > 0 ? rule.ItemsPerChar : n;
    if (groups) {
        cap = n / a + 1;
        run.DoubleOn = mode.DoubleChecked && !state.FirstPass;
    }
    random.Reseed();

    if (state.FirstPass && state.LessonNo == state.MaxLesson && groups &&
        !state.NewChars.empty()) {
        DrawFirstPass(state, sequence, n, random);
        return outcome;
    }

    bool onlyDraw = false;
    if (rule.DrawsFromLesson && mode.OnlyChecked) {
        run.OnlyChars = mode.LimeChars;
        const int marked = static_cast<int>(run.OnlyChars.size());
        if (marked >= 2) {
            cap = n / marked + 1;
            onlyDraw = true;
        } else {
            outcome.OnlyFellBack = true;
        }
    }
    outcome.DrawnFromOnly = onlyDraw;

    const int pool = onlyDraw ? static_cast<int>(run.OnlyChars.size()) : a;
    // With only two marked characters "Only" allows a repetition.
    const bool noRepeat = !onlyDraw || pool > 2;
    std::vector<int> counts(static_cast<std::size_t>(pool) + 1, 0);
    for (int i = 0; i < n; ++i) {
        auto at = static_cast<std::size_t>(i);
        const int x = DrawBelowCap(random, pool, counts, cap);
        sequence[at] = x;
        ++counts[static_cast<std::size_t>(x)]; // the replacement below does not count toward the cap
        if (i > 0 && noRepeat)
            sequence[at] = AvoidRepeat(random, pool, x, sequence[at - 1]);
        // "x 2": a marked character is sent twice in a row; the copy is not counted, and at the end
        // of the sequence it is dropped.
        if (!onlyDraw && run.DoubleOn && groups && IsMarked(state, run, sequence[at]) &&
            (i == 0 || sequence[at] != sequence[at - 1])) {
            ++i;
            if (i < n)
                sequence[at + 1] = sequence[at];
        }
    }

    if (rule.DrawsFromLesson) {
        if (onlyDraw) {
            for (auto &entry : sequence)
                entry = Pos(run.OnlyChars[static_cast<std::size_t>(entry - 1)], state.CharOrder);
        } else {
            int offset = 0;
            if (state.LastLetterLesson < state.LessonNo && state.LessonNo <= state.LastDigitLesson)
                offset = Pos(U'1', state.CharOrder) - 1;
            else if (state.LastDigitLesson < state.LessonNo && state.LessonNo <= state.LastLesson)
                offset = Pos(U'.', state.CharOrder) - 1;
            for (auto &entry : sequence)
                entry += offset;
        }
    }
    return outcome;
}

} // namespace zorv
