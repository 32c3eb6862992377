// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace zorv {
namespace {

std::filesystem::path HomeFromPasswordDatabase() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return found->pw_dir;
}

} // namespace

std::filesystem::path RecordFilePath(const char *xdgDataHome, const char *home) {
    // A relative XDG_DATA_HOME is invalid and ignored, so the record never lands in the folder the
    // program happened to be started from.
    std::filesystem::path data = xdgDataHome ? std::filesystem::path(xdgDataHome) : std::filesystem::path();
    if (data.empty() || !data.is_absolute()) {
        std::filesystem::path base = home && *home ? std::filesystem::path(home) : HomeFromPasswordDatabase();
        if (base.empty() || !base.is_absolute())
            return {};
        data = base / ".local" / "share";
    }
    return data / "zorv-mtr" / RecordFileName;
}

std::filesystem::path DefaultRecordFile() {
    return RecordFilePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

} // namespace zorv
