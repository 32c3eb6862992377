// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "training/course.h"

namespace zorv {
namespace {

constexpr int Seeds = 300;

SequenceMode Double() {
    SequenceMode mode;
    mode.DoubleChecked = true;
    return mode;
}

SequenceMode Only(Text limeChars) {
    SequenceMode mode;
    mode.OnlyChecked = true;
    mode.LimeChars = std::move(limeChars);
    return mode;
}

// Plays back scripted draws, to pin exactly how a draw is accepted.
class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::deque<int> draws) : draws_(std::move(draws)) {}
    int Random(int m) override {
        // Running out of script must end the test, not spin in a draw loop.
        if (draws_.empty())
            throw std::runtime_error("more draws than scripted");
        int value = draws_.front();
        draws_.pop_front();
        EXPECT_LT(value, m);
        return value;
    }
    void Reseed() override {}
    uint64_t BandSeed() override { return 1; }
    bool Exhausted() const { return draws_.empty(); }

  private:
    std::deque<int> draws_;
};

// The built-in course over a 26-letter alphabet, positioned at a lesson and exercise as the
// navigation leaves it.
class SequenceTest : public ::testing::Test {
  protected:
    SequenceTest() {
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

    // The run's length and pool as the drill starts choose them.
    int Length() const {
        switch (State.ExerciseNo) {
        case 2:
            return 5 * static_cast<int>(State.NewChars.size());
        case 3:
            return 3 * static_cast<int>(State.LessonChars.size());
        default:
            return 5 * State.GroupCount;
        }
    }
    int Pool() const {
        switch (State.ExerciseNo) {
        case 2:
            return static_cast<int>(State.NewChars.size());
        case 3:
            return static_cast<int>(State.LessonChars.size());
        default:
            return static_cast<int>(Run.GroupChars.size());
        }
    }

    SequenceOutcome Generate(RandomSource &random, const SequenceMode &mode = {}) {
        return GenerateSequence(State, Run, Length(), Pool(), mode, random);
    }

    int At(char32_t c) const { return Pos(c, State.CharOrder); }

    void Mark(char32_t c) { Run.MarkedChars[static_cast<std::size_t>(Pos(c, State.Alphabet))] = true; }

    static int EqualNeighbours(const std::vector<int32_t> &sequence) {
        int equal = 0;
        for (std::size_t i = 1; i < sequence.size(); ++i)
            equal += sequence[i] == sequence[i - 1];
        return equal;
    }

    TrainerState State;
    RunState Run;
    CourseShape Shape;
};

// Length, value range and the rule against repetition for the drills of a letter, digit, sign
// and the last sign lesson.
TEST_F(SequenceTest, DrillsCoverTheirPoolWithoutEqualNeighbours) {
    struct Case {
        int lesson, exercise, length, low, high;
    };
    const std::vector<Case> cases = {
        {2, 2, 20, 1, 4},                     // answer-button numbers
        {3, 3, 36, 1, 12},                    // course positions of the first 12 letters
        {8, 4, 50, At(U'1'), At(U'5')},       // first digit lesson
        {9, 3, 30, At(U'1'), At(U'0')},       // second digit lesson
        {11, 4, 50, At(U'.'), At(U'=')},      // second sign lesson
        {12, 3, 24, At(U'.'), At(U'\u00A7')}, // last sign lesson, <ka> and <sk> included
        {13, 4, 50, 1, At(U'=')},             // all characters, no procedure signs in groups
    };
    for (const Case &c : cases) {
        Enter(c.lesson, c.exercise);
        for (uint32_t seed = 0; seed < Seeds; ++seed) {
            SeededRandomSource random(seed);
            Generate(random);
            const auto &sequence = Run.Sequence;
            ASSERT_EQ(static_cast<int>(sequence.size()), c.length) << "lesson " << c.lesson;
            EXPECT_GE(*std::min_element(sequence.begin(), sequence.end()), c.low) << "lesson " << c.lesson;
            EXPECT_LE(*std::max_element(sequence.begin(), sequence.end()), c.high) << "lesson " << c.lesson;
            EXPECT_EQ(EqualNeighbours(sequence), 0) << "lesson " << c.lesson << " seed " << seed;
        }
    }
}

TEST_F(SequenceTest, EveryCharacterOfTheDrillIsUsedOverManyRuns) {
    Enter(8, 4);
    std::map<int, int> seen;
    for (uint32_t seed = 0; seed < Seeds; ++seed) {
        SeededRandomSource random(seed);
        Generate(random);
        for (int entry : Run.Sequence)
            ++seen[entry];
    }
    ASSERT_EQ(seen.size(), 5u);
    // Each digit about a fifth of all entries.
    for (auto [entry, count] : seen)
        EXPECT_NEAR(count, Seeds * 50 / 5, Seeds * 50 / 5 / 10) << entry;
}

// The cap is counted on the value the cap test accepted: a value then replaced by the rule
// against repetition still counts, its replacement does not. A character can therefore appear
// more often than the cap.
TEST_F(SequenceTest, CapCountsTheAcceptedDrawNotTheReplacement) {
    Enter(6, 2);                                         // new characters "nxk": 15 entries, cap 5
    ScriptedRandom random({1, 1, 0,                      // 2, then 2 again is replaced by 1 (uncounted)
                           2, 0, 2, 0, 2, 0, 2, 0, 2, 0, // 3 and 1 alternate: 1 reaches its cap
                           1,                            // 2
                           0, 2, 1, 0,                   // 1 and 3 are at their cap; 2 repeats, replaced by 1
                           1});                          // 2 (its fifth)
    Generate(random);
    EXPECT_EQ(Run.Sequence, (std::vector<int32_t>{2, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 2, 1, 2}));
    EXPECT_TRUE(random.Exhausted());
}

TEST_F(SequenceTest, FirstPassIntroducesTheNewCharactersInBlocksOfFive) {
    Enter(3, 4);
    State.MaxLesson = 3;
    State.FirstPass = true;
    const std::vector<int32_t> blocks = {At(U'g'), At(U'f'), At(U'p'), At(U'd')};
    for (uint32_t seed = 0; seed < Seeds; ++seed) {
        SeededRandomSource random(seed);
        Generate(random, Double());
        const auto &sequence = Run.Sequence;
        ASSERT_EQ(sequence.size(), 50u);
        for (std::size_t i = 0; i < 20; ++i)
            ASSERT_EQ(sequence[i], blocks[i / 5]) << i;
        for (std::size_t i = 20; i < 50; ++i) {
            ASSERT_NE(sequence[i], sequence[i - 1]) << "seed " << seed << " entry " << i;
            ASSERT_NE(std::find(blocks.begin(), blocks.end(), sequence[i]), blocks.end());
        }
    }
    EXPECT_FALSE(Run.DoubleOn); // no doubling while the new characters are introduced
}

TEST_F(SequenceTest, FirstPassOnlyInTheNewestLesson) {
    Enter(3, 4);
    State.MaxLesson = 4;
    State.FirstPass = true;
    SeededRandomSource random(1);
    Generate(random);
    EXPECT_EQ(EqualNeighbours(Run.Sequence), 0);
    EXPECT_GT(*std::max_element(Run.Sequence.begin(), Run.Sequence.end()), At(U'a')); // not only "gfpd"
}

// "x 2": a marked character is always followed by its copy; the copy may be cut off at the end.
TEST_F(SequenceTest, DoubleSendsEveryMarkedCharacterTwice) {
    Enter(3, 4);
    Mark(U'p');
    const int marked = At(U'p');
    int pairs = 0;
    for (uint32_t seed = 0; seed < Seeds; ++seed) {
        SeededRandomSource random(seed);
        Generate(random, Double());
        ASSERT_TRUE(Run.DoubleOn);
        const auto &sequence = Run.Sequence;
        for (std::size_t i = 0; i < sequence.size();) {
            if (sequence[i] == marked) {
                if (i + 1 < sequence.size()) {
                    ASSERT_EQ(sequence[i + 1], marked) << "seed " << seed << " entry " << i;
                    ASSERT_TRUE(i + 2 == sequence.size() || sequence[i + 2] != marked);
                    ++pairs;
                }
                i += 2;
            } else {
                ASSERT_TRUE(i == 0 || sequence[i] != sequence[i - 1]) << "seed " << seed << " entry " << i;
                ++i;
            }
        }
    }
    EXPECT_GT(pairs, Seeds);

    // Outside the groups the marks do nothing.
    Enter(3, 3);
    SeededRandomSource random(7);
    Generate(random, Double());
    EXPECT_EQ(EqualNeighbours(Run.Sequence), 0);
}

TEST_F(SequenceTest, DoubleIsOffWithoutItsButton) {
    Enter(3, 4);
    Mark(U'p');
    Run.DoubleOn = true;
    SeededRandomSource random(3);
    Generate(random);
    EXPECT_FALSE(Run.DoubleOn);
    EXPECT_EQ(EqualNeighbours(Run.Sequence), 0);
}

TEST_F(SequenceTest, OnlyDrawsFromTheMarkedCharacters) {
    Enter(9, 4); // all ten digits
    const SequenceMode mode = Only(U"270");
    const std::set<int32_t> allowed = {At(U'2'), At(U'7'), At(U'0')};
    for (uint32_t seed = 0; seed < Seeds; ++seed) {
        SeededRandomSource random(seed);
        const SequenceOutcome outcome = Generate(random, mode);
        EXPECT_TRUE(outcome.DrawnFromOnly);
        EXPECT_FALSE(outcome.OnlyFellBack);
        for (int entry : Run.Sequence)
            ASSERT_TRUE(allowed.count(entry)) << "seed " << seed << " entry " << entry;
        ASSERT_EQ(EqualNeighbours(Run.Sequence), 0) << "seed " << seed;
    }
    EXPECT_EQ(Run.OnlyChars, U"270");
}

// With two marked characters the rule against repetition is off, so the cap alone bounds them:
// 50 entries, cap 26, each character 24 to 26 times.
TEST_F(SequenceTest, OnlyWithTwoMarksKeepsTheCapExactly) {
    Enter(5, 4);
    const SequenceMode mode = Only(U"qe");
    int repeats = 0;
    for (uint32_t seed = 0; seed < Seeds; ++seed) {
        SeededRandomSource random(seed);
        Generate(random, mode);
        const auto q = std::count(Run.Sequence.begin(), Run.Sequence.end(), At(U'q'));
        const auto e = std::count(Run.Sequence.begin(), Run.Sequence.end(), At(U'e'));
        ASSERT_EQ(q + e, 50);
        ASSERT_LE(q, 26);
        ASSERT_LE(e, 26);
        repeats += EqualNeighbours(Run.Sequence);
    }
    EXPECT_GT(repeats, 0);
}

TEST_F(SequenceTest, OnlyWithOneMarkFallsBackToNormal) {
    Enter(3, 4);
    SeededRandomSource random(5);
    const SequenceOutcome outcome = Generate(random, Only(U"g"));
    EXPECT_TRUE(outcome.OnlyFellBack);
    EXPECT_FALSE(outcome.DrawnFromOnly);
    EXPECT_EQ(Run.OnlyChars, U"g");
    std::set<int32_t> used(Run.Sequence.begin(), Run.Sequence.end());
    EXPECT_GT(used.size(), 2u);
    EXPECT_EQ(EqualNeighbours(Run.Sequence), 0);

    // The new-character drill ignores "Only".
    Enter(3, 2);
    Run.OnlyChars.clear();
    const SequenceOutcome drill = Generate(random, Only(U"g"));
    EXPECT_FALSE(drill.OnlyFellBack);
    EXPECT_TRUE(Run.OnlyChars.empty());
}

// A course of one letter: its pools hold one character, which can never differ from its
// neighbour; the drill still ends.
TEST_F(SequenceTest, PoolOfOneCharacterDoesNotHang) {
    State.CharOrder = Text(U"e") + Digits + Signs;
    Shape = *CutCourse(State.CharOrder);
    State.LastLetterLesson = Shape.LastLetterLesson;
    State.LastDigitLesson = Shape.LastDigitLesson;
    State.LastLesson = Shape.LastLesson;
    State.MaxLesson = 1;
    for (bool firstPass : {false, true}) {
        for (int exercise : {2, 4}) {
            Enter(1, exercise);
            State.FirstPass = firstPass;
            SeededRandomSource random(11);
            Generate(random, Double());
            ASSERT_EQ(static_cast<int>(Run.Sequence.size()), Length());
            for (int entry : Run.Sequence)
                EXPECT_EQ(entry, 1);
        }
    }
}

TEST_F(SequenceTest, EmptyPoolGivesNoEntries) {
    Enter(3, 4);
    Run.Sequence = {1, 2, 3};
    SeededRandomSource random(1);
    GenerateSequence(State, Run, 50, 0, {}, random);
    EXPECT_TRUE(Run.Sequence.empty());
}

// A longer run than the pool's caps allow ends instead of searching for a value under the cap.
TEST_F(SequenceTest, RunLongerThanTheCapsAllowStillEnds) {
    Enter(2, 2);
    SeededRandomSource random(2);
    GenerateSequence(State, Run, 40, 4, {}, random);
    ASSERT_EQ(Run.Sequence.size(), 40u);
    EXPECT_EQ(EqualNeighbours(Run.Sequence), 0);
}

TEST(RandomSource, TimeOfDayInMilliseconds) {
    using namespace std::chrono;
    const auto day = sys_days{year{2024} / March / 5};
    EXPECT_EQ(MillisecondsSinceMidnight(day), 0u);
    EXPECT_EQ(MillisecondsSinceMidnight(day + 13h + 45min + 7s + 89ms + 400us), 49507089u);
    EXPECT_EQ(MillisecondsSinceMidnight(day + 23h + 59min + 59s + 999ms), 86399999u);
}

TEST(RandomSource, DrawsAreUniformAndReproducible) {
    std::vector<std::unique_ptr<RandomSource>> sources;
    sources.push_back(std::make_unique<SeededRandomSource>(42));
    sources.push_back(std::make_unique<ClockRandomSource>());
    for (auto &source : sources) {
        std::array<int, 6> counts{};
        for (int i = 0; i < 60000; ++i) {
            const int x = source->Random(6);
            ASSERT_GE(x, 0);
            ASSERT_LT(x, 6);
            ++counts[static_cast<std::size_t>(x)];
        }
        for (int count : counts)
            EXPECT_NEAR(count, 10000, 500);
        EXPECT_EQ(source->Random(0), 0);
    }
    SeededRandomSource a(9), b(9);
    a.Reseed();
    b.Reseed();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(a.Random(1000), b.Random(1000));
}

} // namespace
} // namespace zorv
