// SPDX-License-Identifier: GPL-3.0-or-later
// A text keyed at a speed in wpm: every mark and gap where its formula puts it, a whole text as
// long as its words at the effective speed, and blanks and unknown characters as the help says.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "keying_fixture.h"
#include "signal/keying_timeline.h"

namespace zorv {
namespace {

struct Keyed {
    std::vector<KeyMark> marks;
    uint64_t end = 0;
    std::optional<char32_t> unknown;
};

Keyed Key(std::u32string_view text, const KeyingSpeed &speed, int rate = 48000) {
    TextCharacters characters(text);
    KeyingTimeline timeline(speed, rate, characters, test::InternationalCode);
    Keyed keyed;
    while (const auto mark = timeline.Next())
        keyed.marks.push_back(*mark);
    keyed.end = timeline.EndFrame();
    keyed.unknown = timeline.Unknown();
    return keyed;
}

std::u32string Paris(int words) {
    std::u32string text;
    for (int i = 0; i < words; ++i)
        text += U"PARIS ";
    return text;
}

struct SpeedCase {
    double character, effective;
    int rate;
    friend void PrintTo(const SpeedCase &k, std::ostream *out) {
        *out << k.character << "/" << k.effective << " wpm at " << k.rate << " Hz";
    }
};

class ParisTiming : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(ParisTiming, TenWordsLastTenWordsAtTheEffectiveSpeed) {
    const auto [c, s, rate] = GetParam();
    const KeyingSpeed speed{c, s, 0};
    const std::u32string text = Paris(10);
    const Keyed keyed = Key(text, speed, rate);
    const double seconds = static_cast<double>(keyed.end) / rate;
    EXPECT_NEAR(seconds, 600 / s, 600 / s * 0.001);
    test::ExpectKeyedAsFormulas(keyed.marks, keyed.end, text, speed, rate);
}

TEST_P(ParisTiming, ExtraWordSpaceAddsExactlyItsUnits) {
    const auto [c, s, rate] = GetParam();
    const Keyed plain = Key(Paris(10), {c, s, 0}, rate);
    for (const double units : {1.0, 2.0, 7.5, 40.0}) {
        const KeyingSpeed speed{c, s, units};
        const Keyed wider = Key(Paris(10), speed, rate);
        const double added = static_cast<double>(wider.end) - static_cast<double>(plain.end);
        EXPECT_LE(std::abs(added - 10 * units * UnitSamples(speed, rate)), 1.0) << units << " units";
        test::ExpectKeyedAsFormulas(wider.marks, wider.end, Paris(10), speed, rate);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, ParisTiming,
                         ::testing::Values(SpeedCase{20, 20, 48000}, SpeedCase{20, 15, 44100},
                                           SpeedCase{20, 10, 48000}, SpeedCase{25, 10, 44100},
                                           SpeedCase{25, 4, 48000}, SpeedCase{18, 5, 44100},
                                           SpeedCase{40, 40, 48000}, SpeedCase{100, 100, 44100},
                                           SpeedCase{100, 100, 48000}, SpeedCase{5, 1, 44100}),
                         [](const auto &info) {
                             return std::to_string(static_cast<int>(info.param.character)) + "_" +
                                    std::to_string(static_cast<int>(info.param.effective)) + "_at" +
                                    std::to_string(info.param.rate);
                         });

// Rounding every edge from the text's start: at 100 wpm and 44100 Hz a unit is 529.2 samples, so
// an edge rounded from the edge before would drift by a sample every few elements.
TEST(KeyingTimeline, LongTextsDoNotDrift) {
    const KeyingSpeed speed{100, 37, 3.3};
    const int rate = 44100;
    const int words = 20000;
    const Keyed keyed = Key(Paris(words), speed, rate);
    const double exact = words * 60.0 / speed.EffectiveWpm * rate + words * 3.3 * UnitSamples(speed, rate);
    EXPECT_LE(std::abs(static_cast<double>(keyed.end) - exact), 1.0);
    const KeyMark last = keyed.marks.back();
    const double lastEnd = exact - WordGapSamples(speed, rate);
    EXPECT_LE(std::abs(static_cast<double>(last.End) - lastEnd), 1.0);
}

TEST(KeyingTimeline, BlanksSeparateWordsAndTheTextEndsWithItsGap) {
    const KeyingSpeed speed{20, 10, 0};
    const int rate = 48000;
    const Keyed e = Key(U"E", speed, rate);
    ASSERT_EQ(e.marks.size(), 1u);
    EXPECT_EQ(e.marks[0].Begin, 0u) << "the first mark starts the sound";
    EXPECT_EQ(e.end, static_cast<uint64_t>(
                         std::llround(DotSamples(speed, rate) + CharacterGapSamples(speed, rate))));

    // Blanks before the first character count as none, a run of blanks as one, a blank at the end
    // makes the last gap a word gap.
    const Keyed spaced = Key(U" \t E \r\n\t T  ", speed, rate);
    const Keyed plain = Key(U"E T ", speed, rate);
    EXPECT_EQ(spaced.marks, plain.marks);
    EXPECT_EQ(spaced.end, plain.end);
    test::ExpectKeyedAsFormulas(plain.marks, plain.end, U"E T ", speed, rate);

    const Keyed none = Key(U"  ", speed, rate);
    EXPECT_TRUE(none.marks.empty());
    EXPECT_EQ(none.end, 0u);
    EXPECT_FALSE(none.unknown);
}

// A speed from outside (a setting, another module) is never keyed past its ranges: a Farnsworth
// speed far above the character speed would make the gaps negative.
TEST(KeyingTimeline, ASpeedOutOfRangeIsKeyedAtTheNearestBound) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        KeyingSpeed given, keyed;
    };
    for (const Case k : {Case{{200, 300, -5}, {100, 100, 0}}, Case{{20, 90, 0}, {20, 20, 0}},
                         Case{{2, 0.1, 99}, {5, 1, 40}}, Case{{nan, nan, nan}, {5, 1, 0}}}) {
        EXPECT_EQ(NearestInRange(k.given), k.keyed);
        const Keyed given = Key(U"paris ", k.given), keyed = Key(U"paris ", k.keyed);
        EXPECT_EQ(given.marks, keyed.marks);
        EXPECT_EQ(given.end, keyed.end);
    }
}

TEST(KeyingTimeline, StopsAtACharacterWithoutCode) {
    const Keyed keyed = Key(U"EE #T", {20, 20, 0});
    EXPECT_EQ(keyed.unknown, U'#');
    EXPECT_EQ(keyed.marks.size(), 2u) << "the characters before it are keyed";
}

TEST(KeyingTimeline, RewindKeysTheSameMarksAgain) {
    const std::u32string text = U"CQ DE 73";
    TextCharacters characters(text);
    KeyingTimeline timeline({25, 4, 2}, 44100, characters, test::InternationalCode);
    std::vector<KeyMark> first, second;
    for (int i = 0; i < 5; ++i)
        first.push_back(*timeline.Next());
    timeline.Rewind();
    while (const auto mark = timeline.Next())
        second.push_back(*mark);
    ASSERT_GT(second.size(), first.size());
    EXPECT_EQ(std::vector<KeyMark>(second.begin(), second.begin() + 5), first);
    EXPECT_EQ(second, Key(text, {25, 4, 2}, 44100).marks);
}

} // namespace
} // namespace zorv
