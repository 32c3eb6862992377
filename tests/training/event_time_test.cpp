// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/event_time.h"

#include <gtest/gtest.h>

namespace zorv {
namespace {

// Events in order, each with its stamp, the tick it was handled at and the tick it must get.
TEST(EventTickMap, AnEventHandledLateKeepsTheTickOfItsStamp) {
    struct Event {
        const char *what;
        uint64_t stamp;
        uint32_t handled;
        uint32_t tick;
    };
    const std::vector<Event> events = {
        {"the first sets the offset", 1000, 51000, 51000},
        {"handled at once", 1500, 51500, 51500},
        {"held up 2 s", 2000, 54000, 52000},
        {"handled sooner than the estimate: the clocks moved", 3000, 52990, 52990},
        {"held up 300 ms from the new offset", 3100, 53390, 53090},
        {"no stamp: handled at once", 0, 60000, 60000},
        {"apart by more than a hold-up: a new offset", 3200, 90000, 90000},
        {"and counted from it", 3300, 90400, 90100},
        {"the stamps wrap", (uint64_t{1} << 32) + 3400, 90200, 90200},
    };
    EventTickMap map;
    for (const Event &e : events)
        EXPECT_EQ(map.TickOf(e.stamp, e.handled), e.tick) << e.what;
}

// The tick wraps after 49.7 days; an event across the wrap keeps its distance.
TEST(EventTickMap, TheTickWrapsWithoutAJump) {
    EventTickMap map;
    EXPECT_EQ(map.TickOf(5000, 0xFFFFFF00u), 0xFFFFFF00u);
    EXPECT_EQ(map.TickOf(5300, 0x00000500u), 0x0000002Cu); // 300 ms on, handled 1.2 s late
}

} // namespace
} // namespace zorv
