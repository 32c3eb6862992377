// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/preferences_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zorv {
namespace {

// Loads and saves the preferences as plain lines of text. Both ReadPreferences and
// WritePreferences go through Lines, which gives no lines for a file it will not read.
// WritePreferences merges the new value into the lines already there, fills a temporary file and
// renames it over the old one only after every earlier step has succeeded.
constexpr const char *SpeakResultsKey = "speak-results";
constexpr std::size_t LargestFile = 64 * 1024; // a preferences file is a few lines

std::vector<std::string> Lines(const std::filesystem::path &file) {
    std::vector<std::string> lines;
    struct stat info {};
    // Only a regular file of a sensible size is read: never a FIFO that would block.
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > LargestFile)
        return lines;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // Line ends of CR LF are accepted too; the CR would otherwise spoil the exact comparison
        // in ReadPreferences.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Failed(const std::filesystem::path &file, int error) {
    return file.string() + ": " + std::strerror(error);
}

} // namespace

Preferences ReadPreferences(const std::filesystem::path &file) {
    Preferences p;
    // The whole line must match, so "speak-results=0" or a trailing blank leaves the default.
    for (const std::string &line : Lines(file))
        if (line == std::string(SpeakResultsKey) + "=1")
            p.SpeakResults = true;
    return p;
}

std::string WritePreferences(const std::filesystem::path &file, const Preferences &preferences) {
    std::string text;
    // Old lines for this key are dropped and one new line is added at the end, so repeated saves
    // do not pile up copies.
    for (const std::string &line : Lines(file))
        if (!line.empty() && line.rfind(std::string(SpeakResultsKey) + "=", 0) != 0)
            text += line + "\n";
    text += std::string(SpeakResultsKey) + "=" + (preferences.SpeakResults ? "1" : "0") + "\n";

    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec)
        return Failed(file.parent_path(), ec.value());
    // The temporary file shares the folder because rename cannot move a file across file systems.
    std::string temp = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return Failed(file, errno);
    // mkstemp creates the file readable by its owner alone.
    bool ok = ::fchmod(fd, 0644) == 0;
    // A write may take fewer bytes than asked, so the loop goes on from `done`.
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    // Kept now, since close and unlink may change errno.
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
        return Failed(file, error);
    }
    return {};
}

} // namespace zorv
