// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound files written with libsndfile (loaded when the first file is opened, sndfile_library.h;
// without it Open says so in the course's language): 16-bit WAV (RF64 past 4 GB), FLAC, Ogg Vorbis, Opus (in
// Ogg) and MP3, mono, with a title, an album (the lesson) and a comment (the speed) as tags.
//
// A file of its own is written a block at a time under a temporary name beside the target and
// renamed onto it only when it is complete and on the disk; a writer destroyed before Close, a
// failed write or a failed close removes the temporary file, so a cancelled or failed export never
// leaves half a file under the final name, nor removes what was there. Something that is no plain
// file (/dev/null, a pipe) is written as it is. A target that is a folder is refused. Errors are in
// the system's words in the course's language (SystemErrorText).
//
// Frames read back: WAV, FLAC and Opus give exactly the frames written; Ogg Vorbis and MP3 give
// them too with Debian 12's libsndfile 1.2.0 (its MP3 writer stores the encoder delay and padding
// in the LAME header, which its reader honours). Opus takes 8, 12, 16, 24 or 48 kHz only: the
// rate of an Opus file is 48000 (FileRate).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sf_private_tag;

namespace zorv {

enum class AudioFormat { Wav, Flac, Ogg, Opus, Mp3 };

struct AudioFormatEntry {
    AudioFormat format;
    const char *name;      // on the command line: "wav"
    const char *extension; // of the file: ".wav"
};
inline constexpr AudioFormatEntry AudioFormats[] = {
    {AudioFormat::Wav, "wav", ".wav"},   {AudioFormat::Flac, "flac", ".flac"}, {AudioFormat::Ogg, "ogg", ".ogg"},
    {AudioFormat::Opus, "opus", ".opus"}, {AudioFormat::Mp3, "mp3", ".mp3"},
};

std::optional<AudioFormat> AudioFormatNamed(std::string_view name);
const AudioFormatEntry &EntryOf(AudioFormat format);
// "wav|flac|ogg|opus|mp3"
std::string AudioFormatChoices();
// The rate a file of the format is written at when `rate` is asked for.
int FileRate(AudioFormat format, int rate);

struct AudioTags {
    std::string Title;
    std::string Album;   // the lesson
    std::string Comment; // the speed
};

class AudioFileWriter {
  public:
    AudioFileWriter() = default;
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter &) = delete;
    AudioFileWriter &operator=(const AudioFileWriter &) = delete;

    // Opens the file at the format's rate (FileRate). expectedFrames chooses RF64 for a WAV past
    // 4 GB (0 when unknown). On failure error says why, the path first.
    bool Open(const std::filesystem::path &path, AudioFormat format, int rate, uint64_t expectedFrames,
              const AudioTags &tags, std::string &error);
    bool Write(std::span<const int16_t> samples, std::string &error);
    // Float samples of full scale 1, converted as the device's (ToDeviceSamples).
    bool Write(std::span<const float> samples, std::string &error);
    // Completes the file and puts it under its name.
    bool Close(std::string &error);
    // Drops what was written: nothing appears under the name.
    void Discard();

    int Rate() const { return rate_; }
    uint64_t Frames() const { return frames_; }
    // Whether Open wrote RF64 because the sound passes what a WAV can count.
    bool Large() const { return large_; }

  private:
    bool Failed(std::string &error, const std::string &why);

    std::string path_, temporary_;
    sf_private_tag *file_ = nullptr;
    int fd_ = -1;
    int rate_ = 0;
    uint64_t frames_ = 0;
    bool large_ = false;
    std::vector<int16_t> pcm_;
};

} // namespace zorv
