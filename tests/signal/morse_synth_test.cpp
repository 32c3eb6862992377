// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine_fixture.h"

namespace zorv {
namespace {

using test::OwnEngineTest;

TEST(Nearest, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(Nearest(826.5), 826);
    EXPECT_EQ(Nearest(4132.5), 4132);
    EXPECT_EQ(Nearest(1489.5), 1490);
    EXPECT_EQ(Nearest(-0.5), 0);
    EXPECT_EQ(Nearest(-1.5), -2);
    EXPECT_EQ(Nearest(2.4999), 2);
}

TEST(RampLen, FollowsTheAttackTable) {
    const std::vector<int32_t> expected{6, 11, 17, 22, 28, 33, 39, 44, 50, 55, 61, 66, 72};
    for (int32_t attack = 1; attack <= 13; ++attack)
        EXPECT_EQ(RampLen(attack), expected[attack - 1]) << "attack " << attack;
}

struct LengthCase {
    int32_t speed, ratio, dot, dash;
};

class ElementLengths : public OwnEngineTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(ElementLengths, MatchTheTimingTable) {
    const LengthCase c = GetParam();
    SetSound(c.speed, c.ratio);
    MakeElements(engine);
    EXPECT_EQ(engine.DotLen, c.dot);
    EXPECT_EQ(engine.DashLen, c.dash);
}

INSTANTIATE_TEST_SUITE_P(Table, ElementLengths,
                         ::testing::Values(LengthCase{60, 30, 1102, 3306}, LengthCase{40, 30, 1653, 4959},
                                           // 826.5 and 4132.5 go to the even neighbour
                                           LengthCase{80, 30, 826, 2478}, LengthCase{40, 25, 1653, 4132},
                                           LengthCase{200, 30, 331, 993}, LengthCase{30, 45, 2204, 9918},
                                           LengthCase{30, 25, 2204, 5510}, LengthCase{200, 45, 331, 1490}));

TEST_F(ElementLengths, DotMsTruncatesToWholeMilliseconds) {
    SetSound(60);
    MakeElements(engine);
    EXPECT_EQ(DotMs(engine), 99);
    SetSound(200);
    MakeElements(engine);
    EXPECT_EQ(DotMs(engine), 30); // 331 samples are 30.02 ms
}

TEST_F(OwnEngineTest, SineDotMatchesTheWorkedExample) {
    SetSound(60, 30, 23, 4, true);
    MakeElements(engine);
    const MorseSettings &e = engine;
    const std::vector<int> head{128, 130, 134, 141, 149, 156, 163, 166, 166, 161, 151, 137, 119,
                                98,  77,  57,  41,  30,  26,  31,  44,  65,  94,  128, 162, 194};
    for (std::size_t i = 0; i < head.size(); ++i)
        EXPECT_EQ(e.DotBuf[i], head[i]) << "sample " << i;
    const std::vector<int> tail{101, 105, 111, 118, 124, 128};
    for (std::size_t i = 0; i < tail.size(); ++i)
        EXPECT_EQ(e.DotBuf[1097 + i], tail[i]) << "sample " << 1097 + i;
    EXPECT_EQ(e.DotWave, e.DotBuf.data());
    EXPECT_EQ(e.DashWave, e.DashBuf.data());
}

TEST_F(OwnEngineTest, EverySineSampleLiesInOneTo255AndTheRestIsSilence) {
    for (int32_t attack : {1, 13})
        for (int32_t period : {8, 23, 38}) {
            SetSound(30, 45, period, attack, true);
            MakeElements(engine);
            const MorseSettings &e = engine;
            for (int32_t i = 0; i < e.DashLen; ++i)
                ASSERT_GE(e.DashBuf[i], 1);
            EXPECT_EQ(e.DashBuf[e.DashLen], 128);
            EXPECT_TRUE(std::all_of(e.DashBuf.begin() + e.DashLen, e.DashBuf.end(),
                                    [](uint8_t v) { return v == 128; }));
            EXPECT_TRUE(
                std::all_of(e.DotBuf.begin() + e.DotLen, e.DotBuf.end(), [](uint8_t v) { return v == 128; }));
        }
}

TEST_F(OwnEngineTest, SquareDotMatchesTheWorkedExample) {
    SetSound(60, 30, 23, 4, false);
    MakeElements(engine);
    const MorseSettings &e = engine;
    EXPECT_EQ(e.DotBuf[0], 8);
    for (int i = 1; i <= 11; ++i)
        EXPECT_EQ(e.DotBuf[i], 248) << i;
    for (int i = 12; i <= 23; ++i)
        EXPECT_EQ(e.DotBuf[i], 8) << i;
    EXPECT_EQ(e.DotBuf[24], 248);
    // Sample N is part of the square conversion; the ones after it stay silent.
    EXPECT_EQ(e.DotBuf[1102], 8);
    EXPECT_EQ(e.DotBuf[1103], 128);
}

TEST_F(OwnEngineTest, SquareElementsHoldOnlyEightAnd248AndBeginWithEight) {
    for (int32_t speed : {30, 60, 200})
        for (int32_t attack : {1, 4, 13}) {
            SetSound(speed, 45, 17, attack, false);
            MakeElements(engine);
            const MorseSettings &e = engine;
            EXPECT_EQ(e.DotBuf[0], 8);
            EXPECT_EQ(e.DashBuf[0], 8);
            for (int32_t i = 0; i < e.DotLen; ++i)
                ASSERT_TRUE(e.DotBuf[i] == 8 || e.DotBuf[i] == 248) << "dot sample " << i;
            for (int32_t i = 0; i < e.DashLen; ++i)
                ASSERT_TRUE(e.DashBuf[i] == 8 || e.DashBuf[i] == 248) << "dash sample " << i;
        }
}

TEST_F(OwnEngineTest, EveryElementStartsAtPhaseZero) {
    // The dash is the dot's waveform continued: both start at phase 0, so until the dot's fall
    // begins their samples agree.
    SetSound(60, 30, 23, 4, true);
    MakeElements(engine);
    const MorseSettings &e = engine;
    for (int32_t i = 0; i < e.DotLen - RampLen(4); ++i)
        ASSERT_EQ(e.DotBuf[i], e.DashBuf[i]) << i;
}

TEST_F(OwnEngineTest, ChangingOnlyTheSpacingLeavesTheBuffersAsTheyWere) {
    SetSound(80, 35, 19, 7, true);
    MakeElements(engine);
    const auto dot = engine.DotBuf;
    const auto dash = engine.DashBuf;
    engine.Spacing = 45;
    MakeElements(engine);
    EXPECT_EQ(engine.DotBuf, dot);
    EXPECT_EQ(engine.DashBuf, dash);
}

struct OutOfRange {
    int32_t speed, ratio, period, attack;
};

class OutOfRangeSettings : public OwnEngineTest, public ::testing::WithParamInterface<OutOfRange> {};

// Settings the controls never produce are clamped for the synthesis: the elements always fit.
TEST_P(OutOfRangeSettings, NeverOverflowTheElementBuffers) {
    const OutOfRange c = GetParam();
    for (bool sine : {false, true}) {
        SetSound(c.speed, c.ratio, c.period, c.attack, sine);
        MakeElements(engine);
        const MorseSettings &e = engine;
        EXPECT_GE(e.DotLen, 1);
        EXPECT_LE(e.DotLen, static_cast<int32_t>(DotBufSize) - 1);
        EXPECT_GE(e.DashLen, 1);
        EXPECT_LE(e.DashLen, static_cast<int32_t>(DashBufSize) - 1);
        EXPECT_EQ(e.Speed, c.speed) << "the setting itself stays";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OutOfRangeSettings,
                         ::testing::Values(OutOfRange{22, 30, 23, 4}, // dot of 3005 would not fit
                                           OutOfRange{1, 45, 23, 4}, OutOfRange{0, 30, 23, 4},
                                           OutOfRange{-60, -30, 0, 0},      // no division by zero
                                           OutOfRange{30, 100, 23, 4},      // dash above 15000
                                           OutOfRange{100000, 30, 23, 13},  // elements shorter than a ramp
                                           OutOfRange{60, 30, 23, 20000})); // ramp longer than a buffer

// An attack from outside the slider (through the engine's own settings) is brought into 1..13:
// the elements are those of the nearest end of the range, made at once.
TEST_F(OwnEngineTest, AttackOutsideItsRangeIsClampedToTheNearestEnd) {
    struct Case {
        int32_t attack, clamped;
    };
    for (bool sine : {true, false}) {
        for (Case c : {Case{0, 1}, Case{-7, 1}, Case{INT32_MIN, 1}, Case{14, 13}, Case{20000, 13},
                       Case{INT32_MAX, 13}}) {
            SetSound(60, 30, 23, c.clamped, sine);
            MakeElements(engine);
            const auto dot = engine.DotBuf;
            const auto dash = engine.DashBuf;
            SetSound(60, 30, 23, c.attack, sine);
            MakeElements(engine);
            EXPECT_EQ(engine.DotBuf, dot) << "attack " << c.attack;
            EXPECT_EQ(engine.DashBuf, dash) << "attack " << c.attack;
            EXPECT_EQ(engine.Attack, c.attack) << "the setting itself stays";
        }
    }
}

TEST_F(OwnEngineTest, SlowestClampedSpeedGivesTheLongestDotThatFits) {
    SetSound(10);
    MakeElements(engine);
    EXPECT_EQ(engine.DotLen, 2875); // speed 23
}

} // namespace
} // namespace zorv
