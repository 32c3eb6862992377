// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Float samples of full scale 1 to 16-bit signed PCM: the one place where the signal chain's
// samples become the integers a file or a device takes. A sample beyond full scale is held at it
// (never wrapped); a NaN becomes silence.
#include <cstdint>
#include <span>

namespace zorv {

int16_t ToPcm16(float sample);
// out.size() must be at least in.size().
void ToPcm16(std::span<const float> in, std::span<int16_t> out);

} // namespace zorv
