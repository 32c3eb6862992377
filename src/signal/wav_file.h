#pragma once
// The canonical 44-byte RIFF/WAVE layout: reading its header for a recorded sound, and writing one
// for rendered sound (zorv-cw).
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "signal/audio_device.h"

namespace zorv {

inline constexpr std::size_t WavHeaderSize = 44;
// A recording longer than this is refused rather than read whole into memory.
inline constexpr uint32_t MaxWavDataSize = 64u << 20;

struct WavHeaderInfo {
    WaveFormat Format;
    uint32_t DataSize = 0;
};

// Checks a header against the file it came from: "RIFF", "WAVE", "fmt " of 16 bytes and "data" at
// their fixed offsets, a PCM format the device can play, and a data size that the file really holds.
// Returns an empty text when the header is accepted, otherwise why it is not.
std::string CheckWavHeader(std::span<const uint8_t, WavHeaderSize> header, uint64_t fileSize,
                           WavHeaderInfo &info);

// The fields of a header, read at their fixed offsets without any check.
WavHeaderInfo ReadWavHeader(std::span<const uint8_t, WavHeaderSize> header);

std::array<uint8_t, WavHeaderSize> MakeWavHeader(const WaveFormat &format, uint32_t dataSize);

// Writes a canonical WAV file; on failure returns false and sets error to a readable text.
bool WriteWavFile(const std::string &path, const WaveFormat &format, std::span<const uint8_t> data,
                  std::string &error);

} // namespace zorv
