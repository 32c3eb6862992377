// SPDX-License-Identifier: GPL-3.0-or-later
// Synthesis with any values of the five settings, through the engine's own state: the elements fit
// their buffers, every used sample is a sound sample, and it finishes at once (a slow input is a
// finding through the runner's time limit).
#include "fuzz_support.h"
#include "signal/morse.h"

#include <algorithm>
#include <cstring>

using namespace zorv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    int32_t v[5] = {};
    std::memcpy(v, data, std::min(size, sizeof v));
    MorseSettings &e = Engine();
    e.Speed = v[0];
    e.DashRatio = v[1];
    e.TonePeriod = v[2];
    e.Attack = v[3];
    e.SineMode = v[4] & 1;
    MakeElements();
    fuzz::Check(e.DotLen >= 1 && static_cast<std::size_t>(e.DotLen) < DotBufSize, "the dot fits");
    fuzz::Check(e.DashLen >= 1 && static_cast<std::size_t>(e.DashLen) < DashBufSize, "the dash fits");
    for (int32_t i = 0; i < e.DotLen; ++i)
        fuzz::Check(e.DotBuf[i] >= 1, "dot samples lie in 1..255");
    for (int32_t i = 0; i < e.DashLen; ++i)
        fuzz::Check(e.DashBuf[i] >= 1, "dash samples lie in 1..255");
    return 0;
}
