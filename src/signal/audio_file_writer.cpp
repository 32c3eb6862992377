// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/audio_file_writer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "content/program_texts.h"
#include "signal/chain_mix.h"
#include "signal/sndfile_library.h"

namespace zorv {

namespace {

// Writes mono sound through libsndfile so that a regular target file appears only when complete.
// Open creates a temporary file beside the target, Write appends samples, and Close flushes it to
// disk and renames it over the target. Each failure goes through Failed, which reports it and
// calls Discard; the destructor discards an unfinished file too. file_, fd_ and temporary_ record
// what is still to be released, so each is cleared as soon as it is dealt with.
int SndfileFormat(AudioFormat format, bool large) {
    switch (format) {
    case AudioFormat::Wav:
        // A WAV file counts its bytes in 32 bits; past that, RF64 counts them in 64.
        return (large ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    case AudioFormat::Flac:
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case AudioFormat::Ogg:
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case AudioFormat::Opus:
        return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    case AudioFormat::Mp3:
        return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
}

// The library's functions once a file is open (Open loads them).
const SndfileFunctions &Sf() {
    std::string unused;
    return *Sndfile(unused);
}

// Open needs this because mkostemp creates files with mode 0600; with a mask of 022 the file gets
// 0644 like any new file. POSIX reads the mask only by replacing it, hence the second call that
// puts it back.
mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

std::optional<AudioFormat> AudioFormatNamed(std::string_view name) {
    for (const AudioFormatEntry &entry : AudioFormats)
        if (name == entry.name)
            return entry.format;
    return std::nullopt;
}

const AudioFormatEntry &EntryOf(AudioFormat format) {
    for (const AudioFormatEntry &entry : AudioFormats)
        if (entry.format == format)
            return entry;
    return AudioFormats[0];
}

std::string AudioFormatChoices() {
    std::string text;
    for (const AudioFormatEntry &entry : AudioFormats)
        text += (text.empty() ? "" : "|") + std::string(entry.name);
    return text;
}

// Write does not resample, so the caller must deliver its samples at the rate returned here.
int FileRate(AudioFormat format, int rate) {
    return format == AudioFormat::Opus ? 48000 : rate;
}

AudioFileWriter::~AudioFileWriter() {
    Discard();
}

// Closes the library's handle first, as that may still write through fd_, then the descriptor,
// then removes the temporary file. After a successful Close nothing is left to do, and repeated
// calls are harmless.
void AudioFileWriter::Discard() {
    if (file_)
        Sf().close(file_);
    file_ = nullptr;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool AudioFileWriter::Failed(std::string &error, const std::string &why) {
    error = path_ + ": " + why;
    Discard();
    return false;
}

bool AudioFileWriter::Open(const std::filesystem::path &path, AudioFormat format, int rate,
                           uint64_t expectedFrames, const AudioTags &tags, std::string &error) {
    // Opening again throws away a file that was not closed.
    Discard();
    path_ = path.string();
    std::string unloaded;
    const SndfileFunctions *sf = Sndfile(unloaded);
    if (sf == nullptr)
        return Failed(error, unloaded);
    rate_ = FileRate(format, rate);
    frames_ = 0;
    // Two bytes per sample, with 1024 bytes kept free for headers: 2147483135 frames still fit a
    // plain WAV, one more selects RF64. The choice rests on the expected length, as the format is
    // fixed before the first sample.
    large_ = format == AudioFormat::Wav && expectedFrames * 2 > 0xFFFFFFFFu - 1024;
    SF_INFO info{};
    info.samplerate = rate_;
    info.channels = 1;
    info.format = SndfileFormat(format, large_);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status))
        return Failed(error, SystemErrorText(EISDIR));
    // A device or pipe is written in place, since a rename would replace it with a regular file.
    // temporary_ stays empty, which makes Close skip the sync and the rename.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0)
            return Failed(error, SystemErrorText(errno));
    } else {
        const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
        // In the target's own folder, because a rename works only within one file system. "a.wav"
        // gives ".a.wav.XXXXXX", whose X's mkostemp overwrites with the name it chose.
        std::string name = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0)
            return Failed(error, SystemErrorText(errno));
        // Recorded only once the file exists, so Discard removes nothing this writer did not
        // create.
        temporary_ = name;
        ::fchmod(fd_, 0666 & ~CurrentUmask());
    }
    // SF_FALSE leaves the descriptor open when the library closes its handle; Close still has to
    // sync it.
    file_ = sf->open_fd(fd_, SFM_WRITE, &info, SF_FALSE);
    if (!file_)
        return Failed(error, sf->strerror(nullptr));
    if (!tags.Title.empty())
        sf->set_string(file_, SF_STR_TITLE, tags.Title.c_str());
    if (!tags.Album.empty())
        sf->set_string(file_, SF_STR_ALBUM, tags.Album.c_str());
    if (!tags.Comment.empty())
        sf->set_string(file_, SF_STR_COMMENT, tags.Comment.c_str());
    return true;
}

bool AudioFileWriter::Write(std::span<const int16_t> samples, std::string &error) {
    if (!file_)
        return Failed(error, "not open");
    // Cleared so that an older error is not taken for the cause; if it is still 0 after a failure,
    // the library's own text is used.
    errno = 0;
    const auto n = static_cast<sf_count_t>(samples.size());
    if (Sf().write_short(file_, samples.data(), n) != n) {
        const int why = errno;
        return Failed(error, why != 0 ? SystemErrorText(why) : Sf().strerror(file_));
    }
    frames_ += samples.size();
    return true;
}

bool AudioFileWriter::Write(std::span<const float> samples, std::string &error) {
    // The buffer only grows and is reused between calls, so just its first part may hold this
    // call's samples.
    if (pcm_.size() < samples.size())
        pcm_.resize(samples.size());
    const std::span<int16_t> pcm = std::span<int16_t>(pcm_).first(samples.size());
    ToDeviceSamples(samples, pcm);
    return Write(std::span<const int16_t>(pcm), error);
}

bool AudioFileWriter::Close(std::string &error) {
    if (!file_)
        return Failed(error, "not open");
    errno = 0;
    const int closed = Sf().close(file_);
    // The handle is gone even when closing reported an error; left set, it would be closed again
    // by Discard.
    file_ = nullptr;
    if (closed != 0) {
        const int why = errno;
        return Failed(error, why != 0 ? SystemErrorText(why) : Sf().error_number(closed));
    }
    // On the disk before it takes the name: a full disk is found here, not after the rename.
    if (!temporary_.empty() && ::fsync(fd_) != 0)
        return Failed(error, SystemErrorText(errno));
    const int fd = fd_;
    // Forgotten before the call for the same reason: a failed close must not be repeated on a
    // number that may since belong to another file.
    fd_ = -1;
    if (::close(fd) != 0) {
        const int why = errno;
        return Failed(error, SystemErrorText(why));
    }
    if (!temporary_.empty()) {
        if (std::rename(temporary_.c_str(), path_.c_str()) != 0)
            return Failed(error, SystemErrorText(errno));
        // Cleared only after the rename succeeded; until then a failure still removes the
        // temporary file.
        temporary_.clear();
    }
    return true;
}

} // namespace zorv
