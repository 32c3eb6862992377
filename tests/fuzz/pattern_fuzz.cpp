// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering any pattern with any element settings: the sound fits its buffer and is made of the
// elements and silence.
#include "fuzz_support.h"
#include "signal/morse.h"

#include <cstring>

using namespace zorv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3)
        return 0;
    MorseSettings &e = Engine();
    e.Speed = 30 + data[0] % 171;
    e.DashRatio = 25 + 5 * (data[1] % 5);
    e.SineMode = data[2] & 1;
    MakeElements();
    const std::string_view pattern = fuzz::AsText(data + 3, size - 3);
    const int32_t ms = MakePattern(pattern);
    fuzz::Check(ms >= 0, "a length in milliseconds");
    fuzz::Check(e.WaveLen >= 0 && static_cast<std::size_t>(e.WaveLen) <= e.PatternBuf.size(),
                "the sound fits");
    fuzz::Check(static_cast<std::size_t>(e.WaveLen) <= MaxPatternSamples, "within the pattern limit");
    return 0;
}
