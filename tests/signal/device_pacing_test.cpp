// SPDX-License-Identifier: GPL-3.0-or-later
// The program time as a device paces it, on made-up wall moments: a device fetching 10 ms periods
// at 44100 Hz, and the same device resting for two seconds in between.
#include <gtest/gtest.h>

#include <cmath>

#include "signal/device_pacing.h"

namespace zorv {
namespace {

constexpr int Rate = 44100;
constexpr int Period = 441; // 10 ms

// A device that has fetched a period every 10 ms from wall moment 0 up to `until`; returns the
// frame its next period starts at.
uint64_t FetchUntil(DevicePacing &pacing, double until, double from = 0, uint64_t frame = 0) {
    for (double wall = from; wall <= until + 1e-9; wall += 10) {
        pacing.Period(wall, frame, Period);
        frame += Period;
    }
    return frame;
}

// A rest leaves the program time to the wall clock (it neither holds at the last period nor
// stalls), and counts its frames as silence played: a buffer written after the rest starts as far
// after the next fetch as on a device that never rested, and its moment maps back to its tick.
TEST(DevicePacing, ARestCountsAsSilencePlayedAndMovesNoSound) {
    DevicePacing steady({}, Rate), rested({}, Rate);
    steady.Continue(0, 0);
    rested.Continue(0, 0);
    uint64_t steadyNext = FetchUntil(steady, 1000);
    const uint64_t restFrame = FetchUntil(rested, 1000);
    EXPECT_FALSE(rested.Resting());
    rested.Rest(1010, restFrame);
    EXPECT_TRUE(rested.Resting());
    const double atRest = rested.ProgramMsAt(1010);
    EXPECT_DOUBLE_EQ(rested.ProgramMsAt(1600) - atRest, 590);
    EXPECT_DOUBLE_EQ(rested.ProgramMsAt(3000) - atRest, 1990);
    steadyNext = FetchUntil(steady, 3000, 1010, steadyNext);

    // Written at wall 3000 for tick 3030, the rested device woken 0.1 ms later.
    const double tick = 3030;
    bool late = true;
    const uint64_t steadyStart = steady.Place(tick, steady.ProgramMsAt(3000), steadyNext, late);
    EXPECT_FALSE(late);
    const uint64_t restedStart = rested.Place(tick, rested.ProgramMsAt(3000), restFrame, late);
    EXPECT_FALSE(late);
    const uint64_t woke = rested.Wake(3000.1, restedStart);
    EXPECT_FALSE(rested.Resting());
    EXPECT_NEAR(static_cast<double>(woke - restFrame), 1990.1 * 44.1, 1.0);
    const auto restedTicks = rested.Period(3000.1, woke, Period);
    const auto steadyTicks = steady.Period(3010, steadyNext, Period);
    // From the period that holds "now" to the buffer's first sample: the tick's distance plus the
    // latency, on both.
    EXPECT_NEAR(static_cast<double>(restedStart - woke), (tick - 3000.1 + 25) * 44.1, 1.0);
    EXPECT_NEAR(static_cast<double>(steadyStart - (steadyNext - Period)), (tick - 3000 + 25) * 44.1, 1.0);
    EXPECT_NEAR(restedTicks.Tick(restedStart), tick, 0.03);
    EXPECT_NEAR(steadyTicks.Tick(steadyStart), tick, 0.03);
}

// Buffers placed 250 ms apart, one before the device wakes and one after, lie 250 ms of frames
// apart to the sample, at whatever fraction of a frame the device wakes.
TEST(DevicePacing, PlacementsBeforeAndAfterAWakeAgreeToTheSample) {
    for (double wake : {3000.0, 3000.0113, 3000.0171, 3000.02}) {
        DevicePacing pacing({}, Rate);
        pacing.Continue(0, 0);
        const uint64_t next = FetchUntil(pacing, 1000);
        pacing.Rest(1010, next);
        bool late = true;
        const uint64_t first = pacing.Place(3030, pacing.ProgramMsAt(wake), next, late);
        const uint64_t woke = pacing.Wake(wake, first);
        pacing.Period(wake, woke, Period);
        const uint64_t second = pacing.Place(3280, pacing.ProgramMsAt(wake + 1), woke + Period, late);
        EXPECT_FALSE(late);
        EXPECT_EQ(second - first, 11025u) << "woken at " << wake;
    }
}

// A buffer placed during a rest for a moment already past starts at once: at the frame the rest
// has reached, not at the frame it began with.
TEST(DevicePacing, ALatePlacementDuringARestStartsAtOnce) {
    DevicePacing pacing({}, Rate);
    pacing.Continue(0, 0);
    const uint64_t next = FetchUntil(pacing, 100);
    pacing.Rest(110, next);
    bool late = false;
    const uint64_t start = pacing.Place(500, pacing.ProgramMsAt(2110), next, late);
    EXPECT_TRUE(late);
    EXPECT_NEAR(static_cast<double>(start - next), 2000 * 44.1, 1.0);
    // Woken a moment later, the device starts with that buffer, whole.
    EXPECT_EQ(pacing.Wake(2110.5, start), start);
}

// A device that does not pace the program time (its output fell back to the dummy driver, or it
// keeps the wall clock's time, and so was never attached) places every buffer at the next period
// and starts again where it stopped.
TEST(DevicePacing, ADeviceThatDoesNotPaceStartsWhereItStopped) {
    DevicePacing::Options wallClock;
    wallClock.ExactTiming = false;
    DevicePacing unattached({}, Rate), onWallClock(wallClock, Rate);
    for (DevicePacing *pacing : {&unattached, &onWallClock}) {
        const uint64_t next = FetchUntil(*pacing, 100);
        pacing->Rest(110, next);
        bool late = true;
        EXPECT_EQ(pacing->Place(5000, 4000, next, late), next);
        EXPECT_FALSE(late);
        EXPECT_EQ(pacing->Wake(3000, UINT64_MAX), next);
    }
}

} // namespace
} // namespace zorv
