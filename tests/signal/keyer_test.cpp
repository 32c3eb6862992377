// SPDX-License-Identifier: GPL-3.0-or-later
// The keyer on a virtual clock: what each mode sends for a script of paddle presses, its memories,
// bouncing contacts, inputs in the past and a release when the window loses the keys.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "signal/keyer.h"

namespace zorv {
namespace {

struct Press {
    double ms;
    KeyInput input;
    bool down;
};

// The marks the keyer sends for the script, as dots and dashes, run until nothing is left to send.
std::string Sent(KeyerMode mode, const std::vector<Press> &script, std::vector<KeyEdge> *edges = nullptr) {
    Keyer keyer(mode, 20);
    for (const Press &p : script)
        keyer.Input(p.input, p.down, p.ms);
    keyer.RunTo(script.back().ms + 10000);
    const std::vector<KeyEdge> out = keyer.TakeEdges();
    if (edges)
        *edges = out;
    std::string pattern;
    for (std::size_t i = 0; i + 1 < out.size(); i += 2)
        pattern += out[i + 1].ms - out[i].ms > 2 * keyer.UnitMs() ? '-' : '.';
    return pattern;
}

constexpr KeyInput Dot = KeyInput::Dot;
constexpr KeyInput Dash = KeyInput::Dash;

struct Scripted {
    const char *name;
    std::vector<Press> script;
    const char *iambicA, *iambicB, *ultimatic;
};

class KeyerModes : public ::testing::TestWithParam<Scripted> {};

// At 20 wpm a dot is 60 ms, a dash 180 ms, each followed by a 60 ms space.
TEST_P(KeyerModes, SendForTheScript) {
    const Scripted &s = GetParam();
    EXPECT_EQ(Sent(KeyerMode::IambicA, s.script), s.iambicA) << "iambic A";
    EXPECT_EQ(Sent(KeyerMode::IambicB, s.script), s.iambicB) << "iambic B";
    EXPECT_EQ(Sent(KeyerMode::Ultimatic, s.script), s.ultimatic) << "ultimatic";
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyerModes,
    ::testing::Values(
        // One paddle held repeats its element while it is held.
        Scripted{"DotHeld", {{0, Dot, true}, {250, Dot, false}}, "...", "...", "..."},
        Scripted{"DashHeld", {{0, Dash, true}, {300, Dash, false}}, "--", "--", "--"},
        // Squeezed, dash first, both let go during the dot (240..300): A stops after it, B adds
        // the dash the squeeze had asked for; ultimatic holds the dot paddle pressed last.
        Scripted{"SqueezeLetGoInSecondElement", {{0, Dash, true}, {10, Dot, true}, {270, Dash, false}, {270, Dot, false}},
                 "-.", "-.-", "-."},
        // Let go during the third element (the dash at 360..540): A sends K, B the whole C.
        Scripted{"SqueezeLetGoInThirdElement", {{0, Dash, true}, {10, Dot, true}, {400, Dash, false}, {400, Dot, false}},
                 "-.-", "-.-.", "-.."},
        // Dot memory: tapped during a dash, after the dash paddle was let go.
        Scripted{"DotMemory", {{0, Dash, true}, {40, Dash, false}, {50, Dot, true}, {70, Dot, false}}, "-.", "-.",
                 "-."},
        // Dash memory: tapped during a dot's space.
        Scripted{"DashMemory", {{0, Dot, true}, {30, Dot, false}, {80, Dash, true}, {100, Dash, false}}, ".-", ".-",
                 ".-"},
        // The dash pressed during a held dot: the iambic modes alternate (A stops when the dot is let
        // go after a squeeze, B adds the dot asked for); ultimatic: the dash pressed last wins while
        // both are held, the dot again once the dash is let go.
        Scripted{"LastPressedWins", {{0, Dot, true}, {100, Dash, true}, {500, Dash, false}, {700, Dot, false}},
                 ".-.-", ".-.-.", ".--."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Keyer, ElementsKeepTheUnitOfTheSpeed) {
    std::vector<KeyEdge> edges;
    EXPECT_EQ(Sent(KeyerMode::IambicB, {{1000, Dash, true}, {1001, Dot, true}, {1400, Dash, false}, {1400, Dot, false}},
                   &edges),
              "-.-.");
    const std::vector<KeyEdge> expected = {{1000, true},  {1180, false}, {1240, true}, {1300, false},
                                           {1360, true},  {1540, false}, {1600, true}, {1660, false}};
    EXPECT_EQ(edges, expected);
    EXPECT_DOUBLE_EQ(DotMsAtWpm(20), 60);
    EXPECT_DOUBLE_EQ(Keyer(KeyerMode::IambicA, 500).Speed(), KeyerMaxWpm);
    EXPECT_DOUBLE_EQ(Keyer(KeyerMode::IambicA, 0).Speed(), KeyerMinWpm);
}

TEST(Keyer, StraightKeyFollowsTheKeyAndBouncesWithinTwoMillisecondsAreOneChange) {
    struct Case {
        const char *name;
        std::vector<Press> script;
        std::vector<KeyEdge> expected;
    };
    const Case cases[] = {
        {"clean", {{100, Dot, true}, {160, Dot, false}}, {{100, true}, {160, false}}},
        {"bounces on both edges",
         {{100, Dot, true}, {100.4, Dot, false}, {100.9, Dot, true}, {101.5, Dot, false}, {101.8, Dot, true},
          {160, Dot, false}, {160.3, Dot, true}, {160.6, Dot, false}},
         {{100, true}, {160, false}}},
        // A contact that settles open within the window is taken open when the window ends.
        {"settles the other way", {{100, Dot, true}, {101, Dot, false}}, {{100, true}, {102, false}}},
        {"either input keys", {{100, Dash, true}, {160, Dash, false}}, {{100, true}, {160, false}}},
    };
    for (const Case &c : cases) {
        Keyer keyer(KeyerMode::Straight, 20);
        for (const Press &p : c.script)
            keyer.Input(p.input, p.down, p.ms);
        keyer.RunTo(1000);
        EXPECT_EQ(keyer.TakeEdges(), c.expected) << c.name;
    }
}

TEST(Keyer, InputsStampedInThePastCountAsComingNow) {
    Keyer keyer(KeyerMode::Straight, 20);
    keyer.Input(Dot, true, 1000);
    keyer.RunTo(1100);
    keyer.Input(Dot, false, 1050); // late: handled at 1100
    keyer.RunTo(1200);
    keyer.Input(Dot, true, 900);   // out of order: at 1200
    keyer.Input(Dot, false, std::nan("")); // no time: now, so a bounce of that down
    keyer.RunTo(1300);
    const std::vector<KeyEdge> expected = {{1000, true}, {1100, false}, {1200, true}, {1202, false}};
    EXPECT_EQ(keyer.TakeEdges(), expected);
}

TEST(Keyer, AllUpCutsTheElementUnderWayAndForgetsThePaddles) {
    Keyer keyer(KeyerMode::IambicB, 20);
    keyer.Input(Dash, true, 0);
    keyer.Input(Dot, true, 20);
    keyer.RunTo(100);
    keyer.AllUp(100); // the window lost the keys: no release will come
    keyer.RunTo(5000);
    const std::vector<KeyEdge> expected = {{0, true}, {100, false}};
    EXPECT_EQ(keyer.TakeEdges(), expected);
    EXPECT_FALSE(keyer.KeyDown());
    EXPECT_FALSE(keyer.NextChange());
}

TEST(Keyer, SqueezedForMinutesKeepsAlternatingWithNothingPiledUp) {
    Keyer keyer(KeyerMode::IambicA, 30);
    keyer.Input(Dot, true, 0);
    keyer.Input(Dash, true, 0);
    std::size_t marks = 0;
    for (double t = 0; t < 10 * 60000; t += 15) {
        keyer.RunTo(t);
        const auto edges = keyer.TakeEdges();
        for (const KeyEdge &e : edges)
            marks += e.down ? 1 : 0;
        ASSERT_LE(edges.size(), 2u);
        ASSERT_TRUE(keyer.NextChange());
        ASSERT_LE(*keyer.NextChange(), t + 3 * keyer.UnitMs() + 1e-9);
    }
    // A dot and a dash with their spaces are 6 units (240 ms at 30 wpm).
    EXPECT_NEAR(static_cast<double>(marks), 2 * 10 * 60000 / 240.0, 2);
}

} // namespace
} // namespace zorv
