// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "content/atomic_file.h"
#include "content/program_texts.h"

namespace zorv {
namespace {

// A failure that more space would have avoided.
bool IsLackOfSpace(int error) {
    return error == ENOSPC || error == EDQUOT;
}

std::string ErrorText(const std::filesystem::path &file, int error) {
    return Say(ProgramText::FileError, {file.string(), SystemErrorText(error)});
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
        error = Say(ProgramText::NotRegularFile, {file.string()});
    if (!error.empty()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The way out when a full disk leaves no room for a temporary file: the record's 7 bytes are
// overwritten where they are, with one write that needs no new space. A file that is not there
// (or no regular file) is not made here; the error of the temporary file is then the one told.
SettingsIo RewriteInPlace(const std::filesystem::path &file, const Settings &record, int spaceError) {
    int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {ErrorText(file, errno == ENOENT ? spaceError : errno)};
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        error = spaceError;
    } else {
        ssize_t put;
        do
            put = ::pwrite(fd, record.data(), record.size(), 0);
        while (put < 0 && errno == EINTR);
        if (put < 0)
            error = errno;
        else if (static_cast<std::size_t>(put) != record.size())
            error = spaceError; // a short write: the record is not whole
        else if (::fsync(fd) != 0)
            error = errno;
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        return {ErrorText(file, error)};
    return {};
}

// Replaces `file` by the record followed by the rest of `tail` (from its current position, when
// given). With no room for the new file the record is rewritten in place.
SettingsIo WriteAtomically(const std::filesystem::path &file, const Settings &record, int tail = -1) {
    // A file that exists but may not be written is refused, as overwriting it in place would be.
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0)
        return {ErrorText(file, errno)};
    const FileReplaced replaced =
        ReplaceFile(file, std::string_view(reinterpret_cast<const char *>(record.data()), record.size()), tail);
    if (replaced.ok())
        return {};
    if (replaced.where == file && IsLackOfSpace(replaced.error))
        return RewriteInPlace(file, record, replaced.error);
    return {ErrorText(replaced.where, replaced.error)};
}

// Whether `name` is one of the record's temporary files: its name, a dot and six of the letters
// and digits mkstemp puts in place of "XXXXXX".
bool IsTemporaryName(std::string_view name, std::string_view record) {
    if (name.size() != record.size() + 7 || !name.starts_with(record) || name[record.size()] != '.')
        return false;
    for (char ch : name.substr(record.size() + 1)) {
        bool alphanumeric = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (!alphanumeric)
            return false;
    }
    return true;
}

// Removes the temporary files a save cut short by a kill or a crash left beside `file`. Only one
// program saves a record at a time, so at its start none of them belongs to a save in progress.
void RemoveStaleTemporaryFiles(const std::filesystem::path &file) {
    const std::string record = file.filename().native();
    if (record.empty())
        return;
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsTemporaryName(it->path().filename().native(), record))
            continue;
        // lstat: a link of that name is left alone, and so is whatever it points to.
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(it->path().c_str());
    }
}

} // namespace

void KundSetzen(Settings &settings, uint8_t lesson, uint8_t exercise, uint8_t speed, uint8_t tone,
                uint8_t spacing, uint8_t attack, uint8_t keyboard) {
    settings = {lesson, exercise, speed, tone, spacing, attack, keyboard};
}

std::filesystem::path UserSettingsFolder(const char *xdgConfigHome, const char *home) {
    // A relative XDG_CONFIG_HOME is invalid and ignored, as every program of the desktop does.
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        return std::filesystem::path(xdgConfigHome) / "zorv-mtr";
    std::filesystem::path base;
    if (home && home[0] == '/') {
        base = home;
    } else if (const passwd *entry = ::getpwuid(::getuid());
               entry && entry->pw_dir && entry->pw_dir[0] == '/') {
        base = entry->pw_dir;
    } else {
        base = "/";
    }
    return base / ".config" / "zorv-mtr";
}

std::filesystem::path UserSettingsFolder() {
    return UserSettingsFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

SettingsIo LoadKund(const std::filesystem::path &file, Settings &settings) {
    RemoveStaleTemporaryFiles(file);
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
        return {Say(ProgramText::FileError, {file.string(), Say(ProgramText::ReadBeyondEnd)})};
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
