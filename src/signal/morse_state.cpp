// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/morse_state.h"

#include "signal/morse.h"

namespace zorv {

int64_t GapSamplesAfterRendering(int32_t gapUnits, int32_t spacing, int32_t dotLen) {
    return Nearest(static_cast<double>(gapUnits + 1) * spacing * dotLen / 10.0) - dotLen;
}

int32_t GapMsAfterRendering(int32_t gapUnits, int32_t spacing, int32_t dotLen) {
    // The extra spacing is truncated as a whole, toward zero (a spacing below 1.0 shortens the gap).
    const int64_t extraSpacing = static_cast<int64_t>(spacing - 10) * dotLen * (gapUnits + 1) * 100 / ToneRate;
    return static_cast<int32_t>(static_cast<int64_t>(DotMs(dotLen)) * gapUnits + extraSpacing);
}

MorseSettings &Engine() {
    static MorseSettings settings;
    return settings;
}

} // namespace zorv
