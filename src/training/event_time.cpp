// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/event_time.h"

namespace zorv {

uint32_t EventTickMap::TickOf(uint64_t stamp, uint32_t handledTick) {
    if (stamp == 0)
        return handledTick;
    // Both clocks wrap; their difference is taken modulo 2^32 and compared as a signed distance.
    const uint32_t seen = handledTick - static_cast<uint32_t>(stamp);
    if (!offset_) {
        offset_ = seen;
        return handledTick;
    }
    const auto later = static_cast<int32_t>(seen - *offset_); // how much later than at once
    if (later <= 0 || later > MaxHoldUpMs) {
        offset_ = seen; // handled sooner than the estimate, or clocks apart: this one sets it
        return handledTick;
    }
    return static_cast<uint32_t>(stamp) + *offset_;
}

} // namespace zorv
