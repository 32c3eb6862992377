// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/weak_draw.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "training/exercise_rules.h"

namespace zorv {
namespace {

constexpr double ScoreStep = 0.3;

// A pool entry 1..weights.size() drawn with the given weights from one uniform draw.
int DrawWeighted(RandomSource &random, const std::vector<int> &weights, int total) {
    int x = random.Random(total);
    for (std::size_t k = 0; k < weights.size(); ++k) {
        if (x < weights[k])
            return static_cast<int>(k) + 1;
        x -= weights[k];
    }
    return static_cast<int>(weights.size());
}

} // namespace

double NextErrorScore(double score, bool right) {
    return right ? score - ScoreStep * score : score + ScoreStep * (MaxErrorScore - score);
}

double ErrorScore(const std::vector<bool> &resultsOldestFirst) {
    double score = 0;
    for (bool right : resultsOldestFirst)
        score = NextErrorScore(score, right);
    return score;
}

int WeakWeight(double score) {
    const double s = std::clamp(score, 0.0, MaxErrorScore);
    return static_cast<int>(std::lround(100 * (1 + s) * (1 + s)));
}

SequenceOutcome GenerateWeakSequence(const TrainerState &state, RunState &run, int n, int a,
                                     const ResultsByChar &results, RandomSource &random) {
    const int pool = std::min(a, static_cast<int>(state.LessonChars.size()));
    const ExerciseRule &rule = RuleOf(state.ExerciseNo);
    const bool firstPass = state.FirstPass && state.LessonNo == state.MaxLesson && rule.Kind == ExerciseKind::Groups &&
                           rule.Exercise != 0 && !state.NewChars.empty();
    std::vector<int> weights(static_cast<std::size_t>(std::max(pool, 0)));
    for (int k = 0; k < pool; ++k) {
        auto found = results.find(state.LessonChars[static_cast<std::size_t>(k)]);
        weights[static_cast<std::size_t>(k)] = WeakWeight(found == results.end() ? 0 : ErrorScore(found->second));
    }
    const bool even = std::adjacent_find(weights.begin(), weights.end(), std::not_equal_to<>()) == weights.end();
    if (!rule.DrawsFromLesson || firstPass || even || n < 1)
        return GenerateSequence(state, run, n, a, SequenceMode{}, random);

    run.DoubleOn = false;
    run.Sequence.assign(static_cast<std::size_t>(n), 0);
    random.Reseed();
    const int total = std::accumulate(weights.begin(), weights.end(), 0);
    for (std::size_t i = 0; i < run.Sequence.size(); ++i) {
        int x = DrawWeighted(random, weights, total);
        if (i > 0 && pool > 1)
            while (x == run.Sequence[i - 1])
                x = DrawWeighted(random, weights, total);
        run.Sequence[i] = x;
    }
    // Pool entry k stands for LessonChars[k]: its course position is the entry (GroupChars is a
    // prefix of LessonChars).
    for (int32_t &entry : run.Sequence)
        entry = Pos(state.LessonChars[static_cast<std::size_t>(entry - 1)], state.CharOrder);
    return {};
}

} // namespace zorv
