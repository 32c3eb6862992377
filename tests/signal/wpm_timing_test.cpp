// SPDX-License-Identifier: GPL-3.0-or-later
// Speeds in wpm: the Farnsworth gaps as the ARRL rule gives them, and every setting at and past
// its limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "signal/wpm_timing.h"

namespace zorv {
namespace {

TEST(WpmTiming, FarnsworthGapsAsTheRuleGivesThem) {
    struct Case {
        double c, s;
        double charGapSeconds, wordGapSeconds; // worked by hand from ta = (60c - 37.2s) / (s c)
    };
    for (const Case k : {Case{20, 20, 0.18, 0.42}, Case{20, 10, 0.653684, 1.525263},
                         Case{25, 4, 2.133474, 4.978105}, Case{18, 5, 1.568421, 3.659649}}) {
        const KeyingSpeed speed{k.c, k.s, 0};
        EXPECT_NEAR(CharacterGapSamples(speed, 48000) / 48000, k.charGapSeconds, 1e-6) << k.c << "/" << k.s;
        EXPECT_NEAR(WordGapSamples(speed, 48000) / 48000, k.wordGapSeconds, 1e-6) << k.c << "/" << k.s;
    }
    // A unit at 20 wpm is 60 ms, whatever the effective speed; extra word space is in those units.
    EXPECT_DOUBLE_EQ(DotSamples({20, 10, 0}, 44100), 0.06 * 44100);
    EXPECT_DOUBLE_EQ(DashSamples({20, 10, 0}, 44100), 0.18 * 44100);
    EXPECT_NEAR(WordGapSamples({20, 20, 2}, 48000) / 48000, 0.42 + 0.12, 1e-9);
    EXPECT_DOUBLE_EQ(CharactersPerMinute(20), 100);
}

TEST(WpmTiming, EverySettingAtAndPastItsLimits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        KeyingSpeed speed;
        bool ok;
        const char *named; // the setting the message names
    };
    for (const Case k : {
             Case{{5, 5, 0}, true, ""},
             Case{{100, 100, 40}, true, ""},
             Case{{4.99, 4.99, 0}, false, "keying-wpm"},
             Case{{100.01, 20, 0}, false, "keying-wpm"},
             Case{{nan, 20, 0}, false, "keying-wpm"},
             Case{{20, 1, 0}, true, ""},
             Case{{20, 0.99, 0}, false, "keying-effective-wpm"},
             Case{{20, 0, 0}, false, "keying-effective-wpm"},
             Case{{20, 20.01, 0}, false, "keying-effective-wpm"},
             Case{{20, nan, 0}, false, "keying-effective-wpm"},
             Case{{20, 20, -0.01}, false, "keying-word-space-units"},
             Case{{20, 20, 40.01}, false, "keying-word-space-units"},
             Case{{20, 20, nan}, false, "keying-word-space-units"},
         }) {
        const auto error = KeyingSpeedError(k.speed);
        EXPECT_EQ(!error, k.ok) << k.speed.CharacterWpm << "/" << k.speed.EffectiveWpm << "+"
                                << k.speed.ExtraWordUnits;
        if (error) {
            EXPECT_EQ(error->rfind(k.named, 0), 0u) << *error;
        }
    }
    EXPECT_EQ(*KeyingSpeedError({4, 4, 0}), "keying-wpm 4 is outside 5..100");
    EXPECT_EQ(*KeyingSpeedError({20, 25, 0}), "keying-effective-wpm 25 is above the character speed 20");
    for (const int rate : {44100, 48000})
        EXPECT_TRUE(IsSampleRate(rate));
    for (const int rate : {0, 11025, 22050, 44099, 96000, -48000})
        EXPECT_FALSE(IsSampleRate(rate));
}

} // namespace
} // namespace zorv
