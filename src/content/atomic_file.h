// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file replaced whole or not at all, for every file the program writes beside the learner's
// records (the course records, the preferences): the new content goes to a temporary file beside
// the old one ("CWK.dat.A1b2C3"), which is synced and then renamed over it, so a crash never leaves
// half of it.
//
//   ReplaceFile(file, head, tail)  -> FileReplaced (an errno and the path it concerns)
//   SetTemporaryFileMaker(maker)    how the temporary file is made; tests put in one that fails
//   ReadUpTo / WriteAll             whole reads and writes on a descriptor, past EINTR
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace zorv {

// The outcome of ReplaceFile: no error, or the errno of the step that failed and the path it
// concerns (the folder that could not be made, else the file).
struct FileReplaced {
    int error = 0;
    std::filesystem::path where;
    bool ok() const { return error == 0; }
};

// Replaces `file` by `head`, followed, when `tail` is an open descriptor, by the rest of that file
// from its current position (copied in chunks, so a file of any length costs one chunk of memory).
// The folder is made when it is missing; the new file keeps the permissions of the old one (0644
// for a new file). On any failure the temporary file is removed and `file` is as it was.
FileReplaced ReplaceFile(const std::filesystem::path &file, std::string_view head, int tail = -1);

// How the temporary file is made from a mkstemp pattern ("….XXXXXX"): returns the open descriptor
// and fills in the pattern, or -1 with errno set. Tests put in one that fails as a full disk does;
// nullptr restores mkstemp.
using TemporaryFileMaker = int (*)(std::string &pattern);
void SetTemporaryFileMaker(TemporaryFileMaker maker);

// Reads up to `size` bytes into `data`; fewer only at the end of the file. False with errno set
// on a read error.
bool ReadUpTo(int fd, void *data, std::size_t size, std::size_t &got);
// Writes all `size` bytes; false with errno set when that fails.
bool WriteAll(int fd, const void *data, std::size_t size);

} // namespace zorv
