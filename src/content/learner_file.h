// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text file the learner picks (a word list, a list of callsigns, a text to copy): read up to a
// limit, decoded as UTF-8 without letting a bad byte through.
//
//   ReadLearnerFile(path, limit) -> LearnerFileRead
//       Ok:         `text` holds the file; `cut` when the file is longer than `limit` bytes: then
//                   only the lines wholly within the limit are kept and nothing past it is read
//       Unreadable: missing, not a regular file (a folder, a FIFO: never opened, so nothing
//                   blocks), or the system refused it; `error` gives the system's words
//       Empty:      no byte, or nothing but blanks and line ends
//       NotUtf8:    a byte sequence that is not UTF-8; `badOffset` is where it begins
//   Utf8DecodeStrict(bytes) -> the characters, or nullopt with the offset of the first bad sequence
//
// A byte order mark at the start is dropped.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "content/text.h"

namespace zorv {

enum class LearnerFileStatus { Ok, Unreadable, Empty, NotUtf8 };

// Far more than any word list, callsign list or text to copy: a list of 100,000 words fits.
inline constexpr std::size_t LearnerFileLimit = 2 * 1024 * 1024;

struct LearnerFileRead {
    LearnerFileStatus status = LearnerFileStatus::Unreadable;
    Text text;
    bool cut = false;
    std::string error;
    std::size_t badOffset = 0;
    bool ok() const { return status == LearnerFileStatus::Ok; }
};

LearnerFileRead ReadLearnerFile(const std::filesystem::path &path, std::size_t limit = LearnerFileLimit);

std::optional<Text> Utf8DecodeStrict(std::string_view bytes, std::size_t *badOffset = nullptr);

} // namespace zorv
