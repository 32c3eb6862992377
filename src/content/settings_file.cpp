#include "content/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zorv {
namespace {

std::string ErrorText(const std::filesystem::path &file, int error) {
    return file.string() + ": " + std::strerror(error);
}

// Reads the whole file from an open descriptor.
bool ReadAll(int fd, std::vector<uint8_t> &bytes) {
    uint8_t chunk[4096];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

bool WriteAll(int fd, const uint8_t *data, std::size_t size) {
    while (size > 0) {
        ssize_t put = ::write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// Replaces `file` by `bytes`: a temporary file beside it is written and synced, then renamed over it.
SettingsIo WriteAtomically(const std::filesystem::path &file, const std::vector<uint8_t> &bytes) {
    std::error_code ec;
    std::filesystem::path folder = file.parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return {ErrorText(folder, ec.value())};
    }
    // A file that exists but may not be written is refused, as overwriting it in place would be.
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0)
        return {ErrorText(file, errno)};

    std::string temp = file.string() + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return {ErrorText(file, errno)};
    struct stat old {};
    mode_t mode = ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    int error = errno;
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
        return {ErrorText(file, error)};
    }
    return {};
}

} // namespace

void KundSetzen(Settings &settings, uint8_t lesson, uint8_t exercise, uint8_t speed, uint8_t tone,
                uint8_t spacing, uint8_t attack, uint8_t keyboard) {
    settings = {lesson, exercise, speed, tone, spacing, attack, keyboard};
}

SettingsIo LoadKund(const std::filesystem::path &file, Settings &settings) {
    int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        // Missing, locked or read-only: start with the defaults and try to create the file.
        settings = StartDefaults;
        return WriteAtomically(file, std::vector<uint8_t>(StartDefaults.begin(), StartDefaults.end()));
    }
    std::vector<uint8_t> bytes;
    bool read = ReadAll(fd, bytes);
    int error = errno;
    ::close(fd);
    if (!read) {
        settings = StartDefaults;
        return {ErrorText(file, error)};
    }
    if (bytes.size() < settings.size()) {
        settings = StartDefaults;
        return {file.string() + ": Read beyond end of file"};
    }
    std::copy_n(bytes.begin(), settings.size(), settings.begin());
    return {};
}

SettingsIo KundSpeichern(const std::filesystem::path &file, const Settings &current) {
    std::vector<uint8_t> bytes;
    int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        bool read = ReadAll(fd, bytes);
        int error = errno;
        ::close(fd);
        if (!read)
            return {ErrorText(file, error)};
    }
    // The record overwrites the first 7 bytes; whatever lies behind them stays.
    if (bytes.size() < current.size())
        bytes.resize(current.size());
    std::copy(current.begin(), current.end(), bytes.begin());
    return WriteAtomically(file, bytes);
}

Settings ClampLoaded(Settings s) {
    auto clamp = [](uint8_t v, int lo, int hi) { return static_cast<uint8_t>(std::clamp<int>(v, lo, hi)); };
    s[SavedLesson] = std::max<uint8_t>(s[SavedLesson], 1);
    s[SavedExercise] = clamp(s[SavedExercise], 1, 4);
    s[SavedSpeed] = clamp(s[SavedSpeed], 30, 200);
    s[SavedTone] = clamp(s[SavedTone], 8, 38);
    s[SavedSpacing] = clamp(s[SavedSpacing], 10, 60);
    s[SavedAttack] = clamp(s[SavedAttack], 0, 12);
    return s;
}

} // namespace zorv
