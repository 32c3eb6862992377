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

namespace {

// A first pass of the newest lesson's groups introduces its characters: no record weighs there.
bool IntroducingPass(const TrainerState &state, const ExerciseRule &rule) {
    return state.FirstPass && state.LessonNo == state.MaxLesson && rule.Kind == ExerciseKind::Groups &&
           rule.Exercise != 0 && !state.NewChars.empty();
}

} // namespace

SequenceOutcome GenerateWeakSequence(const TrainerState &state, RunState &run, int n, int a,
                                     const ResultsByChar &results, RandomSource &random) {
    const int pool = std::min(a, static_cast<int>(state.LessonChars.size()));
    const ExerciseRule &rule = RuleOf(state.ExerciseNo);
    const bool firstPass = IntroducingPass(state, rule);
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

SequenceOutcome GenerateDueSequence(const TrainerState &state, RunState &run, int n, int a, const Text &due,
                                    const ResultsByChar &results, RandomSource &random) {
    const SequenceOutcome drawn = GenerateWeakSequence(state, run, n, a, results, random);
    const ExerciseRule &rule = RuleOf(state.ExerciseNo);
    if (!rule.DrawsFromLesson || IntroducingPass(state, rule) || n < 1)
        return drawn;
    // The pool is the first `a` characters of the lesson (GroupChars is a prefix of LessonChars).
    const int pool = std::min(a, static_cast<int>(state.LessonChars.size()));
    const Text inPool = state.LessonChars.substr(0, static_cast<std::size_t>(std::max(pool, 0)));
    std::vector<int32_t> sequence;
    for (char32_t c : due)
        if (inPool.find(c) != Text::npos && static_cast<int>(sequence.size()) < n) {
            const int32_t position = Pos(c, state.CharOrder);
            if (std::find(sequence.begin(), sequence.end(), position) == sequence.end())
                sequence.push_back(position);
        }
    if (sequence.empty())
        return drawn;
    // Then the weighted draw; the one entry that would repeat the last due character is left out,
    // and a draw cut short so is made up from the pool.
    for (int32_t entry : run.Sequence) {
        if (static_cast<int>(sequence.size()) >= n)
            break;
        if (pool > 1 && entry == sequence.back())
            continue;
        sequence.push_back(entry);
    }
    while (static_cast<int>(sequence.size()) < n) {
        int32_t entry = Pos(inPool[static_cast<std::size_t>(random.Random(pool))], state.CharOrder);
        if (pool > 1 && entry == sequence.back())
            continue;
        sequence.push_back(entry);
    }
    run.Sequence = std::move(sequence);
    return drawn;
}

} // namespace zorv
