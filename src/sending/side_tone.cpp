// SPDX-License-Identifier: GPL-3.0-or-later
#include "sending/side_tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zorv {
namespace {
constexpr double MsPerFrame = 1000.0 / SideTone::Rate;
// Chunks that ended this long ago are forgotten: the device has played them.
constexpr double KeepMs = 1000;
} // namespace

// One chunk of the tone as a source of the chain: the oscillator's frames from firstFrame on, with
// a rise over its first rampIn frames and a fall over its last rampOut.
class ToneChunk final : public ChainSource {
  public:
    ToneChunk(uint64_t firstFrame, int frames, int rampIn, int rampOut)
        : first_(firstFrame), frames_(frames), rampIn_(rampIn), rampOut_(rampOut) {}
    void Render(std::span<float> out, uint64_t firstFrame) override {
        for (std::size_t k = 0; k < out.size(); ++k) {
            const uint64_t frame = firstFrame + k;
            if (frame < first_ || frame >= first_ + static_cast<uint64_t>(frames_))
                continue;
            const int i = static_cast<int>(frame - first_);
            double gain = 1;
            if (i < rampIn_)
                gain = 0.5 - 0.5 * std::cos(std::numbers::pi * (i + 0.5) / rampIn_);
            if (rampOut_ > 0 && i >= frames_ - rampOut_)
                gain = 0.5 + 0.5 * std::cos(std::numbers::pi * (i - (frames_ - rampOut_) + 0.5) / rampOut_);
            const double phase = 2 * std::numbers::pi * SideTone::PitchHz * static_cast<double>(frame) / SideTone::Rate;
            out[k] += static_cast<float>(SideTone::Peak * gain * std::sin(phase));
        }
    }

  private:
    uint64_t first_;
    int frames_, rampIn_, rampOut_;
};

SideTone::SideTone(std::unique_ptr<AudioDevice> device)
    : device_(std::move(device)), bus_(ChunkFrames), samples_(ChunkFrames), bytes_(ChunkFrames * 2) {
    SetBandConditions(BandConditions{});
}

void SideTone::SetBandConditions(const BandConditions &learner) {
    // The chain with no band in it: the wanted signal alone, at the learner's volume.
    BandConditions own;
    own.On = true;
    own.Noise = false;
    own.QsbDepthDb = 0;
    own.QrmStations = 0;
    own.QrnPerSecond = 0;
    own.VolumeDb = learner.On ? learner.VolumeDb : 0;
    chain_.Configure(own, WantedSignal{PitchHz, Peak / std::numbers::sqrt2}, Rate);
}

SideTone::~SideTone() {
    if (device_ && open_) {
        device_->Reset();
        device_->Close();
    }
}

bool SideTone::Ready() {
    if (failed_)
        return false;
    if (!device_)
        device_ = MakeAudioDevice(AudioRole::Effects);
    if (!open_) {
        open_ = device_ && device_->Open(Format) == WAVE_OK;
        // A device that cannot play leaves the sending silent; the keying goes on.
        failed_ = !open_;
    }
    return open_;
}

bool SideTone::Queue(double tick, int frames, int rampIn, int rampOut) {
    ToneChunk chunk(frame_, frames, rampIn, rampOut);
    ChainSource *const sources[] = {&chunk};
    const std::span<float> bus(bus_.data(), static_cast<std::size_t>(frames));
    const std::span<int16_t> samples(samples_.data(), static_cast<std::size_t>(frames));
    chain_.Render(bus, frame_, sources);
    ToDeviceSamples(bus, samples);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        bytes_[i * 2] = static_cast<uint8_t>(samples[i] & 0xFF);
        bytes_[i * 2 + 1] = static_cast<uint8_t>((samples[i] >> 8) & 0xFF);
    }
    const std::span<const uint8_t> bytes(bytes_.data(), samples.size() * 2);
    const int32_t prepared = device_->Prepare(bytes);
    const int32_t result = prepared != WAVE_OK ? prepared : device_->Write(tick, {});
    if (result != WAVE_OK) {
        // A device that takes no more leaves the sending silent from here on; the keying goes on.
        device_->Reset();
        open_ = false;
        failed_ = true;
        down_ = false;
        return false;
    }
    chunks_.push_back({tick, frame_, frames});
    frame_ += static_cast<uint64_t>(frames);
    queuedUntil_ = tick + frames * MsPerFrame;
    while (chunks_.size() > 1 && chunks_.front().startTick + chunks_.front().frames * MsPerFrame + KeepMs < tick) {
        chunks_.pop_front();
        riseChunk_ = riseChunk_ > 0 ? riseChunk_ - 1 : 0;
    }
    return true;
}

void SideTone::Key(bool down, double tick) {
    if (down == down_)
        return;
    if (down) {
        if (!Ready())
            return;
        down_ = true;
        // A fresh tone after silence, placed where the key went down (or right after a fall that
        // still sounds).
        const double at = std::max(tick, queuedUntil_);
        riseChunk_ = chunks_.size();
        if (Queue(at, ChunkFrames, RampFrames, 0))
            RunTo(tick);
        return;
    }
    down_ = false;
    if (!open_)
        return;
    // What was queued beyond the key-up is taken back; the fall continues the chunk that sounds.
    const int withdrawn = device_->Withdraw(static_cast<int>(chunks_.size()));
    for (int i = 0; i < withdrawn && !chunks_.empty(); ++i) {
        frame_ = chunks_.back().firstFrame;
        queuedUntil_ = chunks_.back().startTick;
        chunks_.pop_back();
    }
    // A key let go before its rise began (a bounce shorter than the device's latency) was never
    // heard: nothing falls.
    if (chunks_.size() <= riseChunk_)
        return;
    // What was taken back had not begun, so the chunk before it still sounds: the fall follows it,
    // even when its tick has passed (the device starts each sound with the next period it fetches,
    // a little later than its tick). Nothing taken back and the queue's end passed: the tone ran out
    // (the window held up for longer than AheadMs) and is silent; a fall from full level would
    // only click again.
    if (withdrawn == 0 && queuedUntil_ < tick)
        return;
    Queue(queuedUntil_, RampFrames, 0, RampFrames);
}

void SideTone::RunTo(double tick) {
    while (down_ && open_ && queuedUntil_ < tick + AheadMs)
        if (!Queue(queuedUntil_, ChunkFrames, 0, 0))
            return;
}

} // namespace zorv
