// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstring>
#include <string>

#include "engine_fixture.h"

namespace zorv {
namespace {

using test::OwnEngineTest;

class PatternTest : public OwnEngineTest {
  protected:
    void SetUp() override {
        SetSound(60);
        MakeElements(engine);
    }
    bool Same(int32_t at, const uint8_t *source, int32_t len) {
        return std::memcmp(engine.PatternBuf.data() + at, source, static_cast<std::size_t>(len)) == 0;
    }
    bool Silent(int32_t from, int32_t to) {
        const auto &b = engine.PatternBuf;
        return std::all_of(b.begin() + from, b.begin() + to, [](uint8_t v) { return v == 128; });
    }
};

TEST_F(PatternTest, WorkedExampleThreeDotsAndADash) {
    const MorseSettings &e = engine;
    EXPECT_EQ(MakePattern(engine, "...-"), 999);
    EXPECT_EQ(e.WaveLen, 11020);
    EXPECT_EQ(e.PatternPtr, e.PatternBuf.data());
    for (int32_t start : {0, 2204, 4408}) {
        EXPECT_TRUE(Same(start, e.DotWave, 1102)) << start;
        EXPECT_TRUE(Silent(start + 1102, start + 2204)) << start;
    }
    EXPECT_TRUE(Same(6612, e.DashWave, 3306));
    EXPECT_TRUE(Silent(9918, static_cast<int32_t>(e.PatternBuf.size())));
}

struct PatternCase {
    const char *pattern;
    int32_t waveLen, ms;
};

class PatternLengths : public PatternTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternLengths, GiveTheirLengthAndDuration) {
    const PatternCase c = GetParam();
    EXPECT_EQ(MakePattern(engine, std::string(c.pattern)), c.ms) << c.pattern;
    EXPECT_EQ(engine.WaveLen, c.waveLen) << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(Speed60, PatternLengths,
                         ::testing::Values(PatternCase{"", 1102, 99}, PatternCase{".", 2204, 199},
                                           PatternCase{".-", 6612, 599}, PatternCase{". -", 6612, 599},
                                           PatternCase{"-.", 6612, 599},
                                           // the blank at the end gives the dot a unit pause of its own
                                           PatternCase{"-. ", 7714, 699}, PatternCase{"x", 1102, 99}));

TEST_F(PatternTest, SkippedCharactersAddNoSound) {
    MakePattern(engine, ".-");
    const auto plain = engine.PatternBuf;
    MakePattern(engine, ". -");
    EXPECT_EQ(engine.PatternBuf, plain);
    EXPECT_EQ(MakePattern(engine, std::u32string(U".\u00A7-")), 599);
    EXPECT_EQ(engine.PatternBuf, plain);
}

TEST_F(PatternTest, ANewRenderingLeavesNothingOfTheLastOne) {
    MakePattern(engine, "--------");
    MakePattern(engine, ".");
    EXPECT_TRUE(Same(0, engine.DotWave, 1102));
    EXPECT_TRUE(Silent(1102, static_cast<int32_t>(engine.PatternBuf.size())));
}

TEST_F(PatternTest, NewElementsDoNotChangeTheRenderedSound) {
    MakePattern(engine, "-.-");
    const auto before = engine.PatternBuf;
    SetSound(200, 45, 8, 1, true);
    MakeElements(engine);
    EXPECT_EQ(engine.PatternBuf, before);
}

TEST_F(PatternTest, EightDashesAtTheSlowestSettingsFitTheStandardBuffer) {
    SetSound(30, 45);
    MakeElements(engine);
    EXPECT_EQ(MakePattern(engine, "--------"), 8796);
    EXPECT_EQ(engine.WaveLen, 96976);
    EXPECT_EQ(engine.PatternBuf.size(), PatternBufSize);
}

// Nine dashes at speed 30 and ratio 4.5 need 109098 samples: the buffer grows, nothing is cut.
TEST_F(PatternTest, NineDashesGrowTheBufferInsteadOfOverflowingIt) {
    SetSound(30, 45);
    MakeElements(engine);
    EXPECT_EQ(MakePattern(engine, "---------"), 9895);
    const MorseSettings &e = engine;
    EXPECT_EQ(e.WaveLen, 109098);
    ASSERT_GE(e.PatternBuf.size(), 109098u);
    EXPECT_TRUE(Same(8 * (9918 + 2204), e.DashWave, 9918));
    EXPECT_TRUE(Silent(8 * (9918 + 2204) + 9918, 109098));
}

// Elements made when needed: their lengths at once, and the sound rendered next is the one that
// elements made at once give, with the settings of the last change.
TEST(ElementsWhenNeeded, GiveTheLengthsAtOnceAndTheSameSound) {
    struct Case {
        int32_t speed, ratio, period, attack;
        bool sine;
    };
    const Case cases[] = {{60, 30, 23, 4, false}, {200, 45, 8, 1, true}, {30, 25, 38, 13, true}, {5, 30, 23, 4, false}};
    MorseSettings lazy;
    MorseSettings eager;
    for (const Case &c : cases) {
        test::SetSound(lazy, 120, 35, 15, 7, !c.sine); // made first, then changed before a rendering
        MakeElementsWhenNeeded(lazy);
        test::SetSound(lazy, c.speed, c.ratio, c.period, c.attack, c.sine);
        MakeElementsWhenNeeded(lazy);
        test::SetSound(eager, c.speed, c.ratio, c.period, c.attack, c.sine);
        MakeElements(eager);
        EXPECT_EQ(lazy.DotLen, eager.DotLen) << c.speed;
        EXPECT_EQ(lazy.DashLen, eager.DashLen) << c.speed;
        EXPECT_EQ(MakePattern(lazy, "-.-."), MakePattern(eager, "-.-.")) << c.speed;
        EXPECT_EQ(lazy.WaveLen, eager.WaveLen) << c.speed;
        EXPECT_EQ(lazy.PatternBuf, eager.PatternBuf) << c.speed;
        EXPECT_EQ(lazy.DotBuf, eager.DotBuf) << c.speed;
    }
}

TEST_F(PatternTest, BeforeTheFirstSynthesisOnlySilenceIsRendered) {
    // Elements of length zero and no buffers yet: a pattern renders as silence, never a crash.
    MorseSettings &e = engine;
    const auto dot = e.DotLen, dash = e.DashLen;
    const auto *dotWave = e.DotWave, *dashWave = e.DashWave;
    e.DotLen = 0;
    e.DashLen = 0;
    e.DotWave = nullptr;
    e.DashWave = nullptr;
    EXPECT_EQ(MakePattern(engine, "-.-"), 0);
    EXPECT_EQ(e.WaveLen, 0);
    e.DotLen = dot;
    e.DashLen = dash;
    e.DotWave = dotWave;
    e.DashWave = dashWave;
}

} // namespace
} // namespace zorv
