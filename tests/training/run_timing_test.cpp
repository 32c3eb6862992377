// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of runs: pauses in 16-bit ticks, the intro and Test delays, the real speed with its
// guards, and the speed panel's texts.
#include "training/run_timing.h"

#include <gtest/gtest.h>

namespace zorv {
namespace {

TEST(RunTiming, PauseKeepsTheGapCountedFromTheStartOfTheCharacter) {
    struct Case {
        const char *what;
        uint32_t now;
        uint16_t start;
        int32_t patternTime;
        uint16_t gapUnits;
        int32_t dotLen;
        int32_t spacing;
        int32_t interval;
        bool tooSlow;
    };
    // DotLen 1102 is 60 cpm: DotMs 99.
    const Case cases[] = {
        {"inside a group", 10800, 10000, 700, 2, 1102, 10, 99 * 2 + 700 - 800, false},
        {"after a group", 10800, 10000, 900, 6, 1102, 10, 99 * 6 + 900 - 800, false},
        {"spacing 2.0 adds 3 dots inside a group", 10800, 10000, 900, 2, 1102, 20, 198 + 900 - 800 + 299, false},
        {"spacing 2.0 adds 7 dots after a group", 10800, 10000, 900, 6, 1102, 20, 594 + 900 - 800 + 699, false},
        {"the tick wraps past 16 bits", 65536 + 100, 65000 & 0xFFFF, 700, 2, 1102, 10, 198 + 700 - 636, false},
        {"exactly no time left", 10898, 10000, 700, 2, 1102, 10, 1, true},
        {"the sound ended after the next start was due", 12000, 10000, 700, 2, 1102, 10, 1, true},
    };
    for (const Case &c : cases) {
        const ScheduledPause p = PauseAfter(c.now, c.start, c.patternTime, c.gapUnits, c.dotLen, c.spacing);
        EXPECT_EQ(p.IntervalMs, c.interval) << c.what;
        EXPECT_EQ(p.TooSlow, c.tooSlow) << c.what;
        EXPECT_EQ(p.ComputedAt, c.now) << c.what;
    }
}

TEST(RunTiming, IntroAndTestDelays) {
    // 60 cpm, spacing 1.0: two dots; spacing 3.0 adds 2 x 2 dots (intro) or 2 x 3 dots (Test).
    EXPECT_EQ(IntroIntervalMs(1102, 10), 198);
    EXPECT_EQ(IntroIntervalMs(1102, 30), 399 + 198);
    EXPECT_EQ(TestIntervalMs(1102, 10, 21), 198 - 21);
    EXPECT_EQ(TestIntervalMs(1102, 30, 21), 599 + 198 - 21);
}

TEST(RunTiming, RealSpeedRoundsHalfToEvenAndRefusesAbsurdDivisors) {
    EXPECT_EQ(RealSpeedOf(10, 20000, 10000, 0), 60);
    EXPECT_EQ(RealSpeedOf(10, 25000, 10000, 5000), 60); // the time paused is not counted
    EXPECT_EQ(RealSpeedOf(1, 8000, 0, 0), 8);           // 7.5 goes to the even 8
    EXPECT_EQ(RealSpeedOf(1, 24000, 0, 0), 2);          // 2.5 goes to the even 2
    EXPECT_EQ(RealSpeedOf(3, 100, 4294967196u, 0), 900); // the tick count wrapped
    EXPECT_EQ(RealSpeedOf(5, 10000, 10000, 0), std::nullopt);   // no time has passed
    EXPECT_EQ(RealSpeedOf(5, 10000, 9000, 2000), std::nullopt); // more paused than elapsed
}

TEST(RunTiming, SpeedCaptionsKeepSixteenCharacters) {
    EXPECT_EQ(NominalSpeedCaption(60), "Speed(Paris): 60");
    EXPECT_EQ(NominalSpeedCaption(100), "Speed(Paris):100");
    EXPECT_EQ(RealSpeedCaption(58), "Speed(real) : 58");
    EXPECT_EQ(RealSpeedCaption(9), "Speed(real) : 9");
    EXPECT_EQ(RealSpeedCaption(123), "Speed(real) :123");
    for (int speed : {30, 60, 99, 100, 200})
        EXPECT_EQ(NominalSpeedCaption(speed).size(), 16u) << speed;
}

} // namespace
} // namespace zorv
