// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The signal engine's settings and results: one engine per process, so this state is module-level.
// The controls of the sound panel, the start-up and the text window write the settings; the
// synthesis (MakeElements) reads them and writes the results; rendering (MakePattern) and the wave
// output channel (TMorse) work on the rest.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorv {

// The engine's tone format: 8-bit unsigned mono PCM; 128 is silence.
inline constexpr int32_t ToneRate = 11025;
inline constexpr uint8_t Silence = 128;

// Fixed sizes of the element buffers. A DotLen above 3000 or a DashLen above 15000 does not fit;
// the synthesis clamps its inputs so that neither is ever produced.
inline constexpr std::size_t DotBufSize = 3001;
inline constexpr std::size_t DashBufSize = 15001;
// The pattern buffer holds at least this much; a longer pattern grows it (up to MaxPatternSamples),
// so no pattern is ever cut short within that limit.
inline constexpr std::size_t PatternBufSize = 100001;
inline constexpr std::size_t MaxPatternSamples = std::size_t{1} << 24; // about 25 minutes

// Header flags of the wave output buffer.
inline constexpr uint32_t WHDR_DONE = 1;     // the device has finished with the buffer
inline constexpr uint32_t WHDR_PREPARED = 2; // the buffer is prepared for the device

// The one buffer header in use: data address, length in bytes, flags, loop count. The audio thread
// sets the finished flag, so the flags are atomic.
struct WaveHeader {
    const uint8_t *Data = nullptr;
    uint32_t BufferLength = 0;
    std::atomic<uint32_t> Flags{0};
    uint32_t Loops = 0;
};

class AudioDevice;

struct MorseSettings {
    MorseSettings() = default;
    // One engine per process: a copy would carry pointers into the original's buffers.
    MorseSettings(const MorseSettings &) = delete;
    MorseSettings &operator=(const MorseSettings &) = delete;

    int32_t Speed = 60;      // characters per minute (PARIS), 30..200
    int32_t DashRatio = 30;  // dash length / dot length, times ten, 25..45
    int32_t Spacing = 10;    // spacing between characters, times ten, 10..60
    int32_t TonePeriod = 23; // period of the tone in samples, 8..38
    int32_t Attack = 4;      // edge ramp in half milliseconds, 1..13
    bool SineMode = false;   // shaped sine (true) or square wave (false)

    // Puts the six settings back to the module defaults (the results stay until MakeElements).
    void RestoreDefaultSettings() {
        Speed = 60, DashRatio = 30, Spacing = 10, TonePeriod = 23, Attack = 4, SineMode = false;
    }

    // Results of MakeElements. Zero and all-zero buffers until its first call.
    int32_t DotLen = 0;  // samples of a dot and of every unit pause
    int32_t DashLen = 0; // samples of a dash
    std::array<uint8_t, DotBufSize> DotBuf{};
    std::array<uint8_t, DashBufSize> DashBuf{};
    const uint8_t *DotWave = nullptr;  // DotBuf once the first synthesis has run
    const uint8_t *DashWave = nullptr; // DashBuf once the first synthesis has run
    bool ElementsDue = false;          // MakeElementsWhenNeeded: the buffers are made at the next rendering

    // Results of MakePattern (WaveLen is also set by LoadWav).
    std::vector<uint8_t> PatternBuf = std::vector<uint8_t>(PatternBufSize, Silence);
    int32_t WaveLen = 0;                 // samples (bytes) of the current sound
    const uint8_t *PatternPtr = nullptr; // start of PatternBuf after a rendering

    // The wave output channel.
    AudioDevice *WaveOut = nullptr;      // the open device, null while closed
    int32_t WaveResult = 0;              // result of the last device call, 0 is success
    WaveHeader WaveHdr;                  // the one header in use
    std::vector<uint8_t> PlayBuf;        // the bytes handed to the device
    bool WaveOpen = false;               // set by the callers from an open, cleared by StopAndClose
    std::array<uint8_t, 44> WavHeader{}; // the first 44 bytes of the last loaded sound file
};

// The one engine state of the process.
MorseSettings &Engine();

// One dot in whole milliseconds, the unit of every pause computation.
inline int32_t DotMs(int32_t dotLen) {
    return static_cast<int32_t>(static_cast<int64_t>(dotLen) * 1000 / ToneRate);
}
inline int32_t DotMs(const MorseSettings &engine) {
    return DotMs(engine.DotLen);
}
inline int32_t DotMs() {
    return DotMs(Engine());
}

// The pause rule: a character is followed by (gapUnits + 1) x spacing/10 dots of silence after its
// last element, gapUnits being 2 between the characters of a group (or word) and 6 after it. Every
// rendering already ends with one dot of silence; these give the rest of the gap after it.
inline constexpr int32_t CharGapUnits = 2;
inline constexpr int32_t WordGapUnits = 6;
// In samples, exactly, as a rendered text lays it out.
int64_t GapSamplesAfterRendering(int32_t gapUnits, int32_t spacing, int32_t dotLen);
// In whole milliseconds, as the timers count it: gapUnits whole-millisecond dots, and the extra
// spacing truncated.
int32_t GapMsAfterRendering(int32_t gapUnits, int32_t spacing, int32_t dotLen);

} // namespace zorv
