// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The conversion of a buffer to the sound device's format: 16-bit signed mono at the device rate,
// scaled by the device's gain, made with SDL's resampler (SDL_AudioStream). Pure functions: the
// device runs them on its helper thread, the tests on theirs.
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "signal/audio_device.h"

namespace zorv {

// The level of every sound at the device: 3/4 of full scale. Resampling to the device rate
// overshoots at every edge of a square tone (its peaks reach 1.26 times full scale at the highest
// tone, the sine's 1.01), and this headroom keeps each sample inside 16 bits at every tone, shape
// and attack (below 0.95 of full scale), so the square wave stays a square wave, only softer by
// 2.5 dB, instead of being clipped.
inline constexpr float DeviceGain = 0.75f;

// The longest buffer the device takes, converted: far beyond any rendered pattern or admitted
// recording, and small enough (5.3 MB at 44100 Hz) that no buffer can exhaust memory.
inline constexpr uint32_t MaxBufferMs = 60000;

// Device frames that a buffer of `bytes` in `format` becomes at `rate` (partial frames dropped).
uint64_t ConvertedFrames(const WaveFormat &format, uint64_t bytes, int rate);

// Converts a buffer of a playable format to the device's 16-bit signed mono at `rate`, scaled by
// DeviceGain, exactly ConvertedFrames long. Empty and false when SDL cannot convert it (error then
// says why) or when `cancelled` turns true on the way.
bool ConvertForDevice(const WaveFormat &format, std::span<const uint8_t> data, int rate,
                      std::vector<int16_t> &out, std::string &error,
                      const std::atomic<bool> *cancelled = nullptr);

} // namespace zorv
