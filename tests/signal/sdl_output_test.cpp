// SPDX-License-Identifier: GPL-3.0-or-later
// The guard against an output that races, fed made-up periods: 10 ms periods at 44100 Hz fetched
// in real time, twice as fast and more, or caught up after a stall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "signal/sdl_output.h"

namespace zorv {
namespace {

struct RaceCase {
    std::string name;
    std::vector<double> speeds; // device time per wall time, 100 ms of wall time each
    bool racing;                // found racing by the end
    bool cleared;               // cleared to rest by the end
};

class RaceGuardTest : public ::testing::TestWithParam<RaceCase> {};

TEST_P(RaceGuardTest, FindsAnOutputFasterThanRealTimeAndClearsOnlyOneThatKeepsIt) {
    const RaceCase &c = GetParam();
    RaceGuard guard(500);
    double wall = 0, frame = 0;
    bool racing = false;
    for (double speed : c.speeds)
        for (int period = 0; period < 10; ++period) {
            racing = racing || guard.Racing(wall, static_cast<uint64_t>(frame), 44100);
            wall += 10;
            frame += 441 * speed;
        }
    EXPECT_EQ(racing, c.racing);
    EXPECT_EQ(guard.Cleared(), c.cleared);
    guard.Reset();
    EXPECT_FALSE(guard.Cleared());
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, RaceGuardTest,
    ::testing::Values(RaceCase{"RealTimeForASecond", std::vector<double>(11, 1.0), false, true},
                      RaceCase{"RealTimeForHalfASecond", std::vector<double>(6, 1.0), false, false},
                      RaceCase{"FourTimesRealTime", std::vector<double>(11, 4.0), true, false},
                      RaceCase{"CatchingUpOnceAfterAStall",
                               {1, 1, 1, 1, 1, 10, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                               false,
                               true}),
    [](const auto &info) { return info.param.name; });

} // namespace
} // namespace zorv
