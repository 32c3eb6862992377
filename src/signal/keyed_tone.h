// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A keyed tone rendered directly at the device rate in float samples: a sine at the pitch, shaped
// at each edge of the key by a raised cosine. The oscillator runs on through the gaps (its phase
// is the device frame's), so every mark begins where the sine stands and any span of frames
// renders the same samples whether asked for in one piece or in blocks.
//
// Each mark of the keying timeline [Begin, End) sounds from Begin, at full level from
// Begin + rise, and fades from End to silence at End + rise: the half-level points are a mark's
// length apart, as keyed. The rise is the set one, but never more than a third of a dot (at 100
// wpm a dot is 12 ms, so the default 5 ms becomes 4 ms): a longer one would swallow a dot and run
// into the next mark.
#include <cstdint>
#include <span>
#include <vector>

#include "signal/chain_source.h"
#include "signal/keying_timeline.h"

namespace zorv {

inline constexpr KeyingRange PitchRange{"keying-pitch-hz", 200, 2000};
inline constexpr KeyingRange RiseRange{"keying-rise-ms", 1, 20};

struct KeyedToneSettings {
    double PitchHz = 600;
    double RiseMs = 5; // each edge's raised cosine, clamped to a third of a dot
    double Peak = 1;   // the sine's peak with the key down, against full scale 1
};

// The rise in samples as rendered: RiseMs at the rate, at most a third of a dot, at least 1.
int RiseSamples(const KeyedToneSettings &tone, const KeyingSpeed &speed, int rate);

class KeyedTone : public ChainSource {
  public:
    // The timeline is keyed as the tone renders; it must outlive the tone. A pitch or rise out of
    // its range (PitchRange, RiseRange) is taken at the nearest bound.
    KeyedTone(KeyingTimeline &timeline, const KeyingSpeed &speed, int rate, const KeyedToneSettings &tone);

    // Adds the samples of frames firstFrame .. firstFrame + out.size() - 1 into out. Spans asked for
    // one after the other cost only their own marks; a span that begins before the end of the one
    // before starts the timeline over. Never allocates.
    void Render(std::span<float> out, uint64_t firstFrame) override;

    // The first frame after the sound: past the last mark's fall and the text's last gap. Known
    // once the text is keyed to its end (Finished).
    bool Finished() const { return finished_; }
    uint64_t EndFrame() const;
    int RiseSamples() const { return static_cast<int>(rise_.size()); }

  private:
    void Advance();

    KeyingTimeline &timeline_;
    double cyclesPerFrame_;
    double peak_;
    std::vector<float> rise_;     // the raised cosine of one rising edge, sample by sample
    std::optional<KeyMark> mark_; // the first mark not yet wholly rendered
    bool finished_ = false;
    uint64_t renderedTo_ = 0; // the end of the span rendered last
};

} // namespace zorv
