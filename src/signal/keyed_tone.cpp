// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/keyed_tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zorv {

int RiseSamples(const KeyedToneSettings &tone, const KeyingSpeed &speed, int rate) {
    const double set = NearestInRange(RiseRange, tone.RiseMs) * rate / 1000;
    const double third = DotSamples(NearestInRange(speed), rate) / 3;
    // Rounded down, so the clamped rise is never more than a third of a dot.
    return std::max(1, static_cast<int>(std::floor(std::min(set, third))));
}

KeyedTone::KeyedTone(KeyingTimeline &timeline, const KeyingSpeed &speed, int rate,
                     const KeyedToneSettings &tone)
    : timeline_(timeline), cyclesPerFrame_(NearestInRange(PitchRange, tone.PitchHz) / rate),
      peak_(tone.Peak) {
    const int rise = zorv::RiseSamples(tone, speed, rate);
    rise_.resize(static_cast<std::size_t>(rise));
    // Sampled at the middle of each sample's span, so the rising edge and the falling one (the
    // same table backwards) are mirror images and neither ends on a step.
    for (int k = 0; k < rise; ++k)
        rise_[static_cast<std::size_t>(k)] =
            static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * (k + 0.5) / rise));
}

uint64_t KeyedTone::EndFrame() const {
    // The text's last gap is at least a dot, longer than any fall.
    return timeline_.EndFrame();
}

void KeyedTone::Advance() {
    mark_ = timeline_.Next();
    finished_ = !mark_;
}

void KeyedTone::Render(std::span<float> out, uint64_t firstFrame) {
    const uint64_t last = firstFrame + out.size();
    if (firstFrame < renderedTo_) {
        timeline_.Rewind();
        mark_.reset();
        finished_ = false;
    }
    renderedTo_ = last;
    if (!mark_ && !finished_)
        Advance();
    const uint64_t rise = rise_.size();
    const double step = 2 * std::numbers::pi * cyclesPerFrame_;
    const double stepCos = std::cos(step), stepSin = std::sin(step);
    while (mark_) {
        const KeyMark mark = *mark_;
        const uint64_t soundEnd = mark.End + rise;
        if (soundEnd <= firstFrame) {
            Advance();
            continue;
        }
        if (mark.Begin >= last)
            break;
        const uint64_t from = std::max(mark.Begin, firstFrame), to = std::min(soundEnd, last);
        // The oscillator's phase is the frame's; within the span it turns by one step a sample.
        double turns = static_cast<double>(from) * cyclesPerFrame_;
        turns -= std::floor(turns);
        double s = std::sin(2 * std::numbers::pi * turns), c = std::cos(2 * std::numbers::pi * turns);
        for (uint64_t t = from; t < to; ++t) {
            float level = 1;
            if (t - mark.Begin < rise)
                level = rise_[t - mark.Begin];
            else if (t >= mark.End)
                level = rise_[rise - 1 - (t - mark.End)];
            out[t - firstFrame] += static_cast<float>(peak_ * level * s);
            const double nextS = s * stepCos + c * stepSin;
            c = c * stepCos - s * stepSin;
            s = nextS;
        }
        if (soundEnd > last)
            break; // the mark goes on in the next span
        Advance();
    }
}

} // namespace zorv
