// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/weak_draw.h"

#include <gtest/gtest.h>

#include <map>

#include "training/course.h"

namespace zorv {
namespace {

// The built-in course over a 26-letter alphabet, at a lesson and exercise as navigation leaves it.
class WeakDrawTest : public ::testing::Test {
  protected:
    WeakDrawTest() {
        State.Alphabet = Text(U"abcdefghijklmnopqrstuvwxyz") + Digits + Signs;
        State.CharOrder = Text(U"tmoeishagfpdlwbzqjyunxkrvc") + Digits + Signs;
        Shape = *CutCourse(State.CharOrder);
        State.LastLetterLesson = Shape.LastLetterLesson;
        State.LastDigitLesson = Shape.LastDigitLesson;
        State.LastLesson = Shape.LastLesson;
        State.MaxLesson = static_cast<uint8_t>(Shape.LastLesson + 1);
        State.MaxExercise = 4;
    }
    void Enter(int lesson, int exercise) {
        State.LessonNo = static_cast<uint8_t>(lesson);
        State.ExerciseNo = static_cast<uint8_t>(exercise);
        const LessonContent content = LessonCharsFor(State.CharOrder, Shape, lesson);
        State.LessonChars = content.LessonChars;
        State.NewChars = content.NewChars;
        Run.GroupChars = State.LessonChars;
        if (Pos(U'@', State.LessonChars) > 0)
            Run.GroupChars.resize(Run.GroupChars.size() - 2);
    }
    int Pool() const {
        return static_cast<int>((State.ExerciseNo == 4 ? Run.GroupChars : State.LessonChars).size());
    }
    std::map<char32_t, int> Counts() const {
        std::map<char32_t, int> counts;
        for (int entry : Run.Sequence)
            ++counts[State.CharOrder[static_cast<std::size_t>(entry - 1)]];
        return counts;
    }
    TrainerState State;
    RunState Run;
    CourseShape Shape;
};

std::vector<bool> Alternating(int n) {
    std::vector<bool> results;
    for (int i = 0; i < n; ++i)
        results.push_back(i % 2 == 1); // wrong, right, ...: 50 %
    return results;
}

TEST(WeakDraw, TheScoreRisesOnWrongAndFallsOnRight) {
    struct Case {
        std::vector<bool> results;
        double score;
    };
    const Case cases[] = {
        {{}, 0},
        {{true, true}, 0},
        {{false}, 1.2},
        {{false, false}, 2.04},
        {{false, true}, 0.84},
        {{false, true, true}, 0.588},
        {std::vector<bool>(100, false), 4.0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(ErrorScore(c.results), c.score, 1e-9) << c.results.size();
    EXPECT_EQ(WeakWeight(0), 100);
    EXPECT_EQ(WeakWeight(1), 400);
    EXPECT_EQ(WeakWeight(MaxErrorScore), 2500);
    EXPECT_EQ(WeakWeight(-1), 100);
}

// A character right half the time comes at least twice as often as one always right, over 2,000
// draws, for every one of a set of fixed seeds.
TEST_F(WeakDrawTest, ACharacterAtHalfAccuracyComesAtLeastTwiceAsOftenAsOneAlwaysRight) {
    for (int exercise : {3, 4}) {
        Enter(2, exercise); // "tmoeisha"
        const ResultsByChar results = {{U't', Alternating(20)}, {U'm', std::vector<bool>(20, true)}};
        for (uint32_t seed = 1; seed <= 10; ++seed) {
            SeededRandomSource random(seed);
            GenerateWeakSequence(State, Run, 2000, Pool(), results, random);
            ASSERT_EQ(Run.Sequence.size(), 2000u);
            std::map<char32_t, int> counts = Counts();
            EXPECT_GE(counts[U't'], 2 * counts[U'm']) << "exercise " << exercise << " seed " << seed;
            // Every character still comes.
            EXPECT_EQ(counts.size(), 8u);
            EXPECT_EQ(std::adjacent_find(Run.Sequence.begin(), Run.Sequence.end()), Run.Sequence.end());
        }
    }
}

// No record yet (or none that sets one character apart): exactly the Normal draw.
TEST_F(WeakDrawTest, WithoutADifferenceInTheRecordItDrawsAsNormal) {
    struct Case {
        const char *what;
        int lesson, exercise;
        ResultsByChar results;
    };
    const Case cases[] = {
        {"empty record, lesson drill", 3, 3, {}},
        {"empty record, groups", 4, 4, {}},
        {"empty record, a digit lesson", Shape.LastLetterLesson + 1, 4, {}},
        {"every character always right", 2, 3,
         {{U't', {true}}, {U'm', {true, true}}, {U'o', {true}}, {U'e', {true}},
          {U'i', {true}}, {U's', {true}}, {U'h', {true}}, {U'a', {true}}}},
        {"only characters outside the lesson", 2, 3, {{U'z', {false, false}}}},
        {"exercise 2 is always normal", 2, 2, {{U't', {false}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Enter(c.lesson, c.exercise);
        const int n = c.exercise == 2 ? 5 * static_cast<int>(State.NewChars.size()) : 3 * Pool();
        const int a = c.exercise == 2 ? static_cast<int>(State.NewChars.size()) : Pool();
        SeededRandomSource normalRandom(7), weakRandom(7);
        GenerateSequence(State, Run, n, a, SequenceMode{}, normalRandom);
        const std::vector<int32_t> normal = Run.Sequence;
        Run.Sequence.clear();
        GenerateWeakSequence(State, Run, n, a, c.results, weakRandom);
        EXPECT_EQ(Run.Sequence, normal);
    }
}

// Entries are course positions of the pool's characters; groups never send <ka> and <sk>, however
// weak they are.
TEST_F(WeakDrawTest, EntriesAreCoursePositionsOfThePool) {
    Enter(Shape.LastLesson, 4); // all eight signs, <ka> and <sk> last
    ASSERT_EQ(Run.GroupChars.size(), 6u);
    const ResultsByChar results = {{U'@', std::vector<bool>(10, false)}, {U'.', Alternating(10)}};
    SeededRandomSource random(3);
    GenerateWeakSequence(State, Run, 500, Pool(), results, random);
    std::map<char32_t, int> counts = Counts();
    EXPECT_EQ(counts.count(U'@'), 0u);
    EXPECT_EQ(counts.count(U'§'), 0u);
    for (auto [c, count] : counts)
        EXPECT_GT(Pos(c, Run.GroupChars), 0) << static_cast<uint32_t>(c);
    EXPECT_GT(counts[U'.'], counts[U',']);
    EXPECT_FALSE(Run.DoubleOn);
}

// "Due today": the due characters of the pool first, each once and the most urgent first, then the
// weighted draw, n items in all without equal neighbours; where nothing due is in the pool, or in
// exercise 2 and a first pass, the draw of "Weakest".
TEST_F(WeakDrawTest, TheDueCharactersComeFirstThenTheWeakestDraw) {
    struct Case {
        const char *what;
        int lesson, exercise, n;
        Text due;
        Text first; // the characters the run opens with; empty: exactly the Weakest draw
        bool firstPass = false;
    };
    const Case cases[] = {
        {"two due in the lesson", 3, 3, 36, U"sm", U"sm"},
        {"due outside the lesson are left out", 3, 3, 36, U"zstq", U"st"},
        {"more due than items", 3, 3, 3, U"tmoeish", U"tmo"},
        {"the same character twice is asked once", 3, 3, 36, U"ss", U"s"},
        {"groups", 4, 4, 60, U"h", U"h"},
        {"nothing due", 3, 3, 36, U"", U""},
        {"only characters of other lessons due", 3, 3, 36, U"zq", U""},
        {"exercise 2 introduces its characters", 3, 2, 20, U"s", U""},
        {"a first pass introduces its characters", State.MaxLesson, 4, 60, U"t", U"", true},
        {"a pool of two", 1, 3, 9, U"m", U"m"},
    };
    const ResultsByChar results = {{U'o', Alternating(10)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Enter(c.lesson, c.exercise);
        State.FirstPass = c.firstPass;
        const int a = c.exercise == 2 ? static_cast<int>(State.NewChars.size()) : Pool();
        if (c.lesson == 1)
            Run.GroupChars = State.LessonChars = U"tm";
        const int pool = c.lesson == 1 ? 2 : a;
        SeededRandomSource weakRandom(5), dueRandom(5);
        GenerateWeakSequence(State, Run, c.n, pool, results, weakRandom);
        const std::vector<int32_t> weak = Run.Sequence;
        Run.Sequence.clear();
        GenerateDueSequence(State, Run, c.n, pool, c.due, results, dueRandom);
        if (c.first.empty()) {
            EXPECT_EQ(Run.Sequence, weak);
            continue;
        }
        ASSERT_EQ(Run.Sequence.size(), static_cast<std::size_t>(c.n));
        for (std::size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(State.CharOrder[static_cast<std::size_t>(Run.Sequence[i] - 1)], c.first[i]) << i;
        for (std::size_t i = 0; i < Run.Sequence.size(); ++i) {
            EXPECT_GT(Pos(State.CharOrder[static_cast<std::size_t>(Run.Sequence[i] - 1)],
                          State.LessonChars.substr(0, static_cast<std::size_t>(pool))), 0) << i;
            if (i > 0) {
                EXPECT_NE(Run.Sequence[i], Run.Sequence[i - 1]) << i;
            }
        }
    }
}

} // namespace
} // namespace zorv
