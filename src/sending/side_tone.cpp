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

SideTone::SideTone(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {}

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

void SideTone::Queue(double tick, int frames, int rampIn, int rampOut) {
    bytes_.resize(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        double gain = 1;
        if (i < rampIn)
            gain = 0.5 - 0.5 * std::cos(std::numbers::pi * (i + 0.5) / rampIn);
        if (rampOut > 0 && i >= frames - rampOut)
            gain = 0.5 + 0.5 * std::cos(std::numbers::pi * (i - (frames - rampOut) + 0.5) / rampOut);
        const double phase = 2 * std::numbers::pi * PitchHz * static_cast<double>(frame_ + static_cast<uint64_t>(i)) / Rate;
        const auto sample = static_cast<int16_t>(std::lround(32767 * Peak * gain * std::sin(phase)));
        bytes_[static_cast<std::size_t>(i) * 2] = static_cast<uint8_t>(sample & 0xFF);
        bytes_[static_cast<std::size_t>(i) * 2 + 1] = static_cast<uint8_t>((sample >> 8) & 0xFF);
    }
    if (device_->Prepare(bytes_) != WAVE_OK || device_->Write(tick, {}) != WAVE_OK)
        return;
    chunks_.push_back({tick, frame_, frames});
    frame_ += static_cast<uint64_t>(frames);
    queuedUntil_ = tick + frames * MsPerFrame;
    while (chunks_.size() > 1 && chunks_.front().startTick + chunks_.front().frames * MsPerFrame + KeepMs < tick)
        chunks_.pop_front();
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
        Queue(at, ChunkFrames, RampFrames, 0);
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
    // A tone that ran out before the key-up (the window held up for longer than AheadMs) is
    // already silent: a fall from full level would only click again.
    if (queuedUntil_ < tick)
        return;
    Queue(queuedUntil_, RampFrames, 0, RampFrames);
}

void SideTone::RunTo(double tick) {
    while (down_ && open_ && queuedUntil_ < tick + AheadMs)
        Queue(queuedUntil_, ChunkFrames, 0, 0);
}

} // namespace zorv
