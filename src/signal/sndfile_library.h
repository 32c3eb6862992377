// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libsndfile, loaded when a sound file is first written instead of at the program's start: it
// brings its FLAC, Vorbis, Opus, Ogg, MPEG and LAME codecs along, eight libraries that the trainer
// needs only for an export. Every libsndfile call of the program goes through these pointers.
#include <sndfile.h>

#include <string>

namespace zorv {

// The soname of libsndfile 1.x, whose ABI has been stable since 1.0.
inline constexpr const char *SndfileLibrary = "libsndfile.so.1";

struct SndfileFunctions {
    decltype(&sf_open_fd) open_fd;
    decltype(&sf_close) close;
    decltype(&sf_set_string) set_string;
    decltype(&sf_write_short) write_short;
    decltype(&sf_strerror) strerror;
    decltype(&sf_error_number) error_number;
};

// libsndfile's functions, loaded by the first call (on any thread, once). Null when it cannot be
// loaded: error then says so in the course's language.
const SndfileFunctions *Sndfile(std::string &error);

// What the loader says when `library` cannot be loaded (`why`: the loader's words), in the
// course's language: a sound file cannot be written without it.
std::string SoundFilesUnavailable(const std::string &library, const std::string &why);

} // namespace zorv
