// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/wav_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "content/program_texts.h"

namespace zorv {

namespace {

uint16_t Le16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
bool Tag(const uint8_t *p, const char *tag) {
    return std::memcmp(p, tag, 4) == 0;
}

} // namespace

WavHeaderInfo ReadWavHeader(std::span<const uint8_t, WavHeaderSize> header) {
    const uint8_t *h = header.data();
    WavHeaderInfo info;
    info.Format.FormatTag = Le16(h + 20);
    info.Format.Channels = Le16(h + 22);
    info.Format.SamplesPerSec = Le32(h + 24);
    info.Format.AvgBytesPerSec = Le32(h + 28);
    info.Format.BlockAlign = Le16(h + 32);
    info.Format.BitsPerSample = Le16(h + 34);
    info.DataSize = Le32(h + 40);
    return info;
}

std::string CheckWavHeader(std::span<const uint8_t, WavHeaderSize> header, uint64_t fileSize,
                           WavHeaderInfo &info) {
    const uint8_t *h = header.data();
    using P = ProgramText;
    using std::to_string;
    if (fileSize < WavHeaderSize)
        return Say(P::WavTooShort);
    if (!Tag(h, "RIFF") || !Tag(h + 8, "WAVE"))
        return Say(P::WavNotRiff);
    if (!Tag(h + 12, "fmt ") || Le32(h + 16) != 16 || !Tag(h + 36, "data"))
        return Say(P::WavNotPlain);
    info = ReadWavHeader(header);
    const WaveFormat &f = info.Format;
    if (f.FormatTag != 1)
        return Say(P::WavNotPcm, {to_string(f.FormatTag)});
    if (!PlayableFormat(f))
        return Say(P::WavUnplayable, {to_string(f.Channels), to_string(f.BitsPerSample), to_string(f.SamplesPerSec),
                                      to_string(f.BlockAlign)});
    if (info.DataSize > fileSize - WavHeaderSize)
        return Say(P::WavShorterThanHeader, {to_string(info.DataSize), to_string(fileSize - WavHeaderSize)});
    if (info.DataSize > MaxWavDataSize)
        return Say(P::WavTooLong, {to_string(info.DataSize)});
    return {};
}

uint32_t RecordingRate(uint32_t rate, int32_t speed) {
    const int64_t scaled = static_cast<int64_t>(rate) * speed / 60;
    return static_cast<uint32_t>(std::clamp<int64_t>(scaled, 0, UINT32_MAX));
}

uint64_t PlayMs(const WaveFormat &format, uint64_t bytes) {
    if (format.SamplesPerSec == 0 || format.BlockAlign == 0)
        return UINT64_MAX;
    const uint64_t frames = bytes / format.BlockAlign;
    return (frames * 1000 + format.SamplesPerSec - 1) / format.SamplesPerSec;
}

std::string CheckRecordingLength(const WavHeaderInfo &info, int32_t speed) {
    WaveFormat played = info.Format;
    played.SamplesPerSec = RecordingRate(played.SamplesPerSec, speed);
    const uint64_t ms = PlayMs(played, info.DataSize);
    if (ms <= MaxRecordingMs)
        return {};
    const std::string limit = std::to_string(MaxRecordingMs / 1000);
    if (ms == UINT64_MAX)
        return Say(ProgramText::RecordingForEver, {std::to_string(speed), limit});
    // The decimal sign is the course's, as the accessible texts' "3,0".
    const std::string seconds = std::to_string(ms / 1000) + Say(ProgramText::DecimalSign) + std::to_string(ms % 1000 / 100);
    return Say(ProgramText::RecordingTooLong, {seconds, std::to_string(speed), limit});
}

std::array<uint8_t, WavHeaderSize> MakeWavHeader(const WaveFormat &format, uint32_t dataSize) {
    std::array<uint8_t, WavHeaderSize> h{};
    std::memcpy(h.data(), "RIFF", 4);
    Put32(h.data() + 4, dataSize + 36);
    std::memcpy(h.data() + 8, "WAVE", 4);
    std::memcpy(h.data() + 12, "fmt ", 4);
    Put32(h.data() + 16, 16);
    Put16(h.data() + 20, format.FormatTag);
    Put16(h.data() + 22, format.Channels);
    Put32(h.data() + 24, format.SamplesPerSec);
    Put32(h.data() + 28, format.AvgBytesPerSec);
    Put16(h.data() + 32, format.BlockAlign);
    Put16(h.data() + 34, format.BitsPerSample);
    std::memcpy(h.data() + 36, "data", 4);
    Put32(h.data() + 40, dataSize);
    return h;
}

bool WriteWavFile(const std::string &path, const WaveFormat &format, std::span<const uint8_t> data,
                  std::string &error) {
    if (data.size() > 0xFFFFFFFFu - 36) {
        error = path + ": the sound is too long for a WAV file";
        return false;
    }
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const auto header = MakeWavHeader(format, static_cast<uint32_t>(data.size()));
    bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
              std::fwrite(data.data(), 1, data.size(), file) == data.size();
    const int writeErrno = errno;
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        error = path + ": " + std::strerror(writeErrno != 0 ? writeErrno : errno);
        std::remove(path.c_str());
    }
    return ok;
}

RecordingRead ReadRecording(const std::string &fileName, int32_t speed) {
    RecordingRead read;
    // Read-only: an installed recording that the user cannot write must still play.
    std::FILE *file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr)
        return read;
    struct FileCloser {
        std::FILE *f;
        ~FileCloser() { std::fclose(f); }
    } closer{file};
    struct stat st {};
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))
        return read; // a folder or a device of that name is no recording: skipped like a missing one
    read.Found = true;
    const auto fileSize = static_cast<uint64_t>(st.st_size);
    const std::size_t got = std::fread(read.Header.data(), 1, read.Header.size(), file);
    if (got != read.Header.size() && std::ferror(file)) {
        read.Error = SystemErrorText(errno);
        return read;
    }
    read.Error = CheckWavHeader(read.Header, got == read.Header.size() ? fileSize : got, read.Info);
    if (!read.Error.empty())
        return read;
    // Refused before anything is read: the length it plays at this speed is bounded.
    read.Error = CheckRecordingLength(read.Info, speed);
    if (!read.Error.empty())
        return read;
    read.Data.resize(read.Info.DataSize);
    if (std::fread(read.Data.data(), 1, read.Data.size(), file) != read.Data.size()) {
        read.Error = std::ferror(file) ? SystemErrorText(errno) : Say(ProgramText::FileEndedEarly);
        read.Data.clear();
    }
    return read;
}

} // namespace zorv
