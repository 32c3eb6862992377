// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Makers of the writer's temporary file (atomic_file.h) that fail as a full disk, a quota or a
// refused permission do, put in place of mkstemp for the length of a scope.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "content/atomic_file.h"

namespace zorv::test {

// What a full disk does to the writer's temporary file, put in place of mkstemp.
inline int FullDiskOnCreate(std::string &) {
    errno = ENOSPC;
    return -1;
}
inline int QuotaOnCreate(std::string &) {
    errno = EDQUOT;
    return -1;
}
// The temporary file is made, but every write to it fails as on a full disk (/dev/full).
inline int FullDiskOnWrite(std::string &pattern) {
    int fd = ::mkstemp(pattern.data());
    int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0 || full < 0 || ::dup2(full, fd) < 0)
        return -1;
    ::close(full);
    return fd;
}
inline int NoPermissionOnCreate(std::string &) {
    errno = EACCES;
    return -1;
}

struct TemporaryFileMakerScope {
    explicit TemporaryFileMakerScope(TemporaryFileMaker maker) { SetTemporaryFileMaker(maker); }
    ~TemporaryFileMakerScope() { SetTemporaryFileMaker(nullptr); }
};

} // namespace zorv::test
