// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The canonical 44-byte RIFF/WAVE layout: reading its header for a recorded sound, and writing one
// for rendered sound (zorv-cw).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "signal/audio_device.h"

namespace zorv {

inline constexpr std::size_t WavHeaderSize = 44;
// A recording longer than this is refused rather than read whole into memory.
inline constexpr uint32_t MaxWavDataSize = 64u << 20;

struct WavHeaderInfo {
    WaveFormat Format;
    uint32_t DataSize = 0;
};

// The longest a recording may play, at the speed it is played at. A recording is a spoken name or
// mnemonic word after its character: the shipped ones last under a second (under two at the slowest
// speed, 30), and a learner's own recording of up to 5 seconds still plays at speed 30. A longer one
// is refused before its data is read, so no recording can make the device's buffer grow without
// bound (a long file at a low rate becomes gigabytes at the device's 44100 Hz).
inline constexpr uint32_t MaxRecordingMs = 10000;

// The rate a recording plays at: its own at speed 60, faster or slower with the speed,
// Trunc(rate x speed / 60).
uint32_t RecordingRate(uint32_t rate, int32_t speed);

// How long data of this many bytes plays in the format, in milliseconds rounded up (a format
// without a rate or a block size plays for ever).
uint64_t PlayMs(const WaveFormat &format, uint64_t bytes);

// Checks that a recording plays for at most MaxRecordingMs at the speed. Returns an empty text when
// it does, otherwise why it is not played.
std::string CheckRecordingLength(const WavHeaderInfo &info, int32_t speed);

// Checks a header against the file it came from: "RIFF", "WAVE", "fmt " of 16 bytes and "data" at
// their fixed offsets, a PCM format the device can play, and a data size that the file really holds.
// Returns an empty text when the header is accepted, otherwise why it is not.
std::string CheckWavHeader(std::span<const uint8_t, WavHeaderSize> header, uint64_t fileSize,
                           WavHeaderInfo &info);

// The fields of a header, read at their fixed offsets without any check.
WavHeaderInfo ReadWavHeader(std::span<const uint8_t, WavHeaderSize> header);

// A recording read from its file: its header checked against the file, the length it plays at
// `speed` bounded before its data is read. A missing file, a folder or a device of that name is no
// recording and no error (Found false); any other refusal says why in Error, in the course's words.
struct RecordingRead {
    bool Found = false;
    std::string Error;
    std::array<uint8_t, WavHeaderSize> Header{};
    WavHeaderInfo Info;
    std::vector<uint8_t> Data;
    bool Ok() const { return Found && Error.empty(); }
};

RecordingRead ReadRecording(const std::string &fileName, int32_t speed);

std::array<uint8_t, WavHeaderSize> MakeWavHeader(const WaveFormat &format, uint32_t dataSize);

// Writes a canonical WAV file; on failure returns false and sets error to a readable text.
bool WriteWavFile(const std::string &path, const WaveFormat &format, std::span<const uint8_t> data,
                  std::string &error);

} // namespace zorv
