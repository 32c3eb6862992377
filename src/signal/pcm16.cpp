// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/pcm16.h"

#include <cmath>

namespace zorv {

int16_t ToPcm16(float sample) {
    if (!(sample == sample))
        return 0;
    const float held = sample > 1.0f ? 1.0f : sample < -1.0f ? -1.0f : sample;
    // Symmetric about zero, so a sine keeps its shape: +1 and -1 become +32767 and -32767.
    return static_cast<int16_t>(std::lrint(held * 32767.0f));
}

void ToPcm16(std::span<const float> in, std::span<int16_t> out) {
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = ToPcm16(in[i]);
}

} // namespace zorv
