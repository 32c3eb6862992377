// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's tick of an input event, from the event's own time stamp: the window system stamps
// each key press and click when it happens, on a millisecond clock of its own, and the window
// handles it later, by as much as the GUI thread was held up. The reaction time of an answer counts
// to the press, so the stamp is carried over to the tick.
//
//   EventTickMap map;
//   uint32_t pressTick = map.TickOf(event->timestamp(), clock.GetTickCount());
//
// The two clocks differ by an offset that is not known. An event handled at once shows it; one
// handled late shows it plus the delay. So the smallest difference seen so far is the offset, and
// each event's tick is its stamp plus that offset. A difference larger than the offset by more than
// any plausible hold-up means the clocks themselves moved apart (a new window system clock, a
// stamp that is no time at all): the map starts again from that event.
#include <cstdint>
#include <optional>

namespace zorv {

class EventTickMap {
  public:
    // A GUI thread held up for longer than this is taken as clocks that moved apart.
    static constexpr int32_t MaxHoldUpMs = 10000;

    // The tick of an event stamped `stamp` and handled at `handledTick`; a stamp of 0 (an event
    // the program made itself) is taken as handled at once.
    uint32_t TickOf(uint64_t stamp, uint32_t handledTick);

  private:
    std::optional<uint32_t> offset_; // handled tick minus stamp, modulo 2^32
};

} // namespace zorv
