// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/atomic_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zorv {
namespace {

// Replaces a file through a temporary one: the content is written, given its permissions, synced
// and closed, and only then renamed over the target. The read and write loops below carry the data
// past interrupted and partial calls. A process-wide hook can take the place of mkstemp.
TemporaryFileMaker temporaryFileMaker = nullptr;

int MakeTemporaryFile(std::string &pattern) {
    if (temporaryFileMaker)
        return temporaryFileMaker(pattern);
    return ::mkstemp(pattern.data());
}

// Copies the rest of `from` to `to` in chunks.
bool CopyRest(int from, int to) {
    uint8_t chunk[65536];
    for (;;) {
        std::size_t got = 0;
        // ReadUpTo stops short only at the end of the file, so a partly filled chunk is the last.
        // A rest of exactly 65536 bytes takes a second pass that reads and writes nothing.
        if (!ReadUpTo(from, chunk, sizeof chunk, got) || !WriteAll(to, chunk, got))
            return false;
        if (got < sizeof chunk)
            return true;
    }
}

} // namespace

void SetTemporaryFileMaker(TemporaryFileMaker maker) {
    temporaryFileMaker = maker;
}

bool ReadUpTo(int fd, void *data, std::size_t size, std::size_t &got) {
    auto *bytes = static_cast<uint8_t *>(data);
    got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, bytes + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const void *data, std::size_t size) {
    const auto *bytes = static_cast<const uint8_t *>(data);
    while (size > 0) {
        ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = EIO; // nothing written and no reason given: the file cannot take more
            return false;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

FileReplaced ReplaceFile(const std::filesystem::path &file, std::string_view head, int tail) {
    const std::filesystem::path folder = file.parent_path();
    // A bare file name has no parent path, and there is no folder to make.
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return {ec.value(), folder};
    }
    // The pattern keeps the temporary file in the target's folder, since rename cannot cross file
    // systems.
    std::string temp = file.native() + ".XXXXXX";
    const int fd = MakeTemporaryFile(temp);
    if (fd < 0)
        return {errno, file};
    struct stat old {};
    // mkstemp creates files readable by the owner alone, so the mode is set explicitly; the mask
    // drops the file type bits.
    const mode_t mode = ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, head.data(), head.size()) &&
              (tail < 0 || CopyRest(tail, fd)) && ::fsync(fd) == 0;
    // Saved at once, because close and unlink may overwrite errno.
    int error = ok ? 0 : errno;
    // Close can report a delayed write error, which must stop the rename; an earlier error takes
    // precedence.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        // An error of 0 would read as success, so EIO replaces it.
        return {error != 0 ? error : EIO, file};
    }
    return {};
}

} // namespace zorv
