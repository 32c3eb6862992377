// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_entries.h"

namespace zorv {

// Converts a clock time to whole milliseconds; the cast drops any fraction toward zero.
int64_t RecordTimeMs(std::chrono::system_clock::time_point when) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
}

} // namespace zorv
