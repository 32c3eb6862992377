// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound of a practice item: its text keyed at the practice speed (wpm, Farnsworth, extra word
// space) as the keyed tone, in 16-bit samples the channel's device plays.
//
//   RenderPracticeSound(text, speed, tables, tone, rate) -> PracticeSound: the samples, their
//       format, and where the last element's fall ends: the end of the sound as heard, from which a
//       reaction is counted (the gap keyed after the last character is silence)
//   RecordingSound(format, data, rate) -> a spoken recording (8 or 16 bits, mono or stereo, at any
//       rate) in the same samples, so it queues on the channel right after an item: the channels
//       mixed, the rate changed by linear interpolation, at the level it was recorded at
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "content/alphabet.h"
#include "content/text.h"
#include "signal/audio_device.h"
#include "signal/keyed_tone.h"
#include "signal/sample_conversion.h"

namespace zorv {

inline constexpr int PracticeRate = 44100;
// The keyed tone's peak against full scale: room left for the band's noise and other stations.
inline constexpr double PracticeTonePeak = 0.5;

struct PracticeSound {
    std::vector<uint8_t> Pcm; // 16-bit signed little-endian mono
    WaveFormat Format;
    uint64_t Frames = 0;
    uint64_t HeardEndFrame = 0;      // the frame after the last element's fall
    std::optional<char32_t> Unknown; // a character without a code stopped the keying there
    double Ms(uint64_t frames) const { return 1000.0 * static_cast<double>(frames) / Format.SamplesPerSec; }
};

WaveFormat Pcm16Format(int rate);

PracticeSound RenderPracticeSound(const Text &text, const KeyingSpeed &speed, const AlphabetTables &tables,
                                  const KeyedToneSettings &tone, int rate = PracticeRate);

PracticeSound RecordingSound(const WaveFormat &format, std::span<const uint8_t> data,
                             int rate = PracticeRate);

// Where a sound is cut into buffers the device takes (a long over lasts longer than one buffer
// may): the first frame of each piece and, last, the sound's end. Each piece is at most
// `maxFrames` long and begins in a gap (a silent frame after 32 others) where one lies in its
// last half, so no tone is cut.
std::vector<uint64_t> PieceStarts(const PracticeSound &sound, uint64_t maxFrames);
// Pieces of at most half the longest buffer the sound device takes.
inline constexpr uint32_t PracticePieceMs = MaxBufferMs / 2;

} // namespace zorv
