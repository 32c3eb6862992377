// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One source of the signal chain: sources → effects → mix → device. The chain renders float samples
// of full scale 1 at the device rate, a span of frames at a time, each span starting at its device
// frame: the frame count of the output timeline on which every sound is placed. A source adds its own
// samples for those frames into the span (so sources mix by being rendered into one bus), and renders
// nothing outside the frames it covers. Render runs on the audio thread: it neither allocates nor
// locks; whatever it needs is made before it is handed to the chain.
#include <cstdint>
#include <span>

namespace zorv {

class ChainSource {
  public:
    virtual ~ChainSource() = default;
    // Adds the samples of device frames firstFrame … firstFrame + out.size() - 1 into out.
    virtual void Render(std::span<float> out, uint64_t firstFrame) = 0;
};

} // namespace zorv
