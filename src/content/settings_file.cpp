#include "content/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace zorv {
namespace {

std::string ErrorText(const std::filesystem::path &file, int error) {
    return file.string() + ": " + std::strerror(error);
}

// Reads up to `size` bytes; fewer only at the end of the file.
bool ReadUpTo(int fd, uint8_t *data, std::size_t size, std::size_t &got) {
    got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, data + got, size - got);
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

// Copies the rest of `from` to `to` in chunks, so a file of any length costs one chunk of memory.
bool CopyRest(int from, int to) {
    uint8_t chunk[65536];
    for (;;) {
        std::size_t got = 0;
        if (!ReadUpTo(from, chunk, sizeof chunk, got) || !WriteAll(to, chunk, got))
            return false;
        if (got < sizeof chunk)
            return true;
    }
}

// The settings file opened for reading: never blocks (a FIFO), never makes a terminal ours.
// Returns the descriptor, -1 with `error` set when it cannot be used, or -1 with an empty `error`
// when it does not exist.
int OpenExisting(const std::filesystem::path &file, std::string &error) {
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOENT ? std::string{} : ErrorText(file, errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        error = ErrorText(file, errno);
    else if (!S_ISREG(st.st_mode))
        error = file.string() + ": not a regular file";
    if (!error.empty()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Replaces `file` by the record followed by the rest of `tail` (from its current position, when
// given): a temporary file beside it is written and synced, then renamed over it.
SettingsIo WriteAtomically(const std::filesystem::path &file, const Settings &record, int tail = -1) {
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
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, record.data(), record.size()) &&
              (tail < 0 || CopyRest(tail, fd)) && ::fsync(fd) == 0;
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
    std::string error;
    int fd = OpenExisting(file, error);
    if (fd < 0) {
        // Only a missing file is made anew. One that is there but cannot be read, or is no regular
        // file, is reported and left alone; the program goes on with the defaults.
        settings = StartDefaults;
        if (!error.empty())
            return {error};
        return WriteAtomically(file, StartDefaults);
    }
    // Only the record is read, however long the file is.
    Settings record{};
    std::size_t got = 0;
    bool read = ReadUpTo(fd, record.data(), record.size(), got);
    int readError = errno;
    ::close(fd);
    settings = StartDefaults;
    if (!read)
        return {ErrorText(file, readError)};
    if (got < record.size())
        return {file.string() + ": Read beyond end of file"};
    settings = record;
    return {};
}

SettingsIo KundSpeichern(const std::filesystem::path &file, const Settings &current) {
    std::string error;
    int fd = OpenExisting(file, error);
    if (fd < 0) {
        // A file that cannot be read, or is no regular file, is not replaced: its tail would be lost.
        if (!error.empty())
            return {error};
        return WriteAtomically(file, current);
    }
    // The record overwrites the first 7 bytes; whatever lies behind them stays.
    Settings head{};
    std::size_t got = 0;
    SettingsIo io;
    if (!ReadUpTo(fd, head.data(), head.size(), got))
        io = {ErrorText(file, errno)};
    else
        io = WriteAtomically(file, current, fd);
    ::close(fd);
    return io;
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
