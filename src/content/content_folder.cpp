// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/content_folder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "content/atomic_file.h"
#include "content/code_page.h"
#include "content/program_texts.h"

namespace zorv {
namespace {

char32_t FoldNameChar(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) // Latin-1 capitals, not the multiplication sign
        return c + 0x20;
    if (c >= 0x0410 && c <= 0x042F) // А..Я
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F) // Ѐ..Џ (Ё, Ђ, Є, І, Ї, Ў ...)
        return c + 0x50;
    switch (c) {
    case 0x011E: // Ğ
    case 0x015E: // Ş
    case 0x0152: // Œ
    case 0x0160: // Š
    case 0x017D: // Ž
        return c + 1;
    case 0x0178: // Ÿ
        return 0xFF;
    case 0x0490: // Ґ
        return 0x0491;
    default:
        return c;
    }
}

Text FoldName(std::string_view name) {
    Text t = Utf8Decode(name);
    for (char32_t &c : t)
        c = FoldNameChar(c);
    return t;
}

std::string ErrorText(int err) {
    return SystemErrorText(err != 0 ? err : EIO);
}

// The path that `path` names once every symbolic link on the way is followed; it need not exist,
// so a dangling link gives the place it points to. Nullopt, with errno ELOOP, for a loop.
// `canonicalParent`: the first path's folder is canonical already.
std::optional<std::filesystem::path> FollowLinks(std::filesystem::path path, bool canonicalParent = false) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (hops > 0 || !canonicalParent) {
            const std::filesystem::path parent = std::filesystem::weakly_canonical(path.parent_path(), ec);
            path = (ec ? path.parent_path() : parent) / path.filename();
        }
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path.lexically_normal();
        std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if (ec) {
            errno = ec.value();
            return std::nullopt;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    errno = ELOOP;
    return std::nullopt;
}

// Whether `real` (links followed) lies inside `folder` (canonical), the folder itself excluded.
bool LiesInside(const std::filesystem::path &real, const std::filesystem::path &folder) {
    const std::filesystem::path relative = real.lexically_relative(folder);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

std::atomic<long long> settleNanoseconds{3'000'000'000LL};

long long Nanoseconds(const struct timespec &t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

long long NowNanoseconds() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// The most that is kept of one folder's files, and of one file.
constexpr std::size_t kKeptBytes = 4u << 20;
constexpr std::size_t kKeptFileBytes = 256u << 10;

} // namespace

void SetContentSettleTime(std::chrono::nanoseconds settle) { settleNanoseconds = settle.count(); }

ContentFolder::Stamp ContentFolder::Stamp::Of(const struct ::stat &st) {
    return {st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

bool ContentFolder::Stamp::SettledBefore(long long seen) const {
    return std::max(modified, changed) < seen - settleNanoseconds;
}

struct ContentFolder::Index {
    std::mutex mutex;
    // The listing, kept while the folder's stamp is unchanged and settled.
    bool listed = false;
    Stamp folderStamp;
    std::filesystem::path canonical;
    std::map<Text, std::vector<std::string>> names; // folded name -> the names, in byte order
    // The bytes of files read, by their real path.
    struct Kept {
        Stamp stamp;
        std::string bytes;
    };
    std::map<std::string, Kept> files;
    std::size_t keptBytes = 0;

    // One index per path, so that every ContentFolder of the folder shares what was read; the
    // last few folders stay even with no ContentFolder left (a look-up by a passing one).
    static std::shared_ptr<Index> For(const std::filesystem::path &folder) {
        static std::mutex registryMutex;
        static std::vector<std::pair<std::string, std::shared_ptr<Index>>> registry;
        std::lock_guard lock(registryMutex);
        auto it = std::find_if(registry.begin(), registry.end(),
                               [&](const auto &entry) { return entry.first == folder.native(); });
        std::shared_ptr<Index> index;
        if (it != registry.end()) {
            index = it->second;
            registry.erase(it);
        } else {
            index = std::make_shared<Index>();
        }
        registry.emplace(registry.begin(), folder.native(), index);
        if (registry.size() > 16)
            registry.pop_back();
        return index;
    }
};

bool IsBareName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char ch : name) {
        auto b = static_cast<unsigned char>(ch);
        if (ch == '/' || ch == '\\' || b < 0x20 || b == 0x7F)
            return false;
    }
    return true;
}

bool NamesMatch(std::string_view a, std::string_view b) {
    return FoldName(a) == FoldName(b);
}

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        char ch = bytes[i];
        if (ch == '\r' || ch == '\n') {
            lines.emplace_back(bytes.substr(start, i - start));
            i += (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size())
        lines.emplace_back(bytes.substr(start));
    return lines;
}

ContentFolder::ContentFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (!folder_.empty())
        index_ = Index::For(folder_);
}

std::optional<std::filesystem::path> ContentFolder::Candidates(std::string_view name,
                                                               std::vector<std::string> &names) const {
    names.clear();
    if (!index_)
        return std::nullopt;
    const long long now = NowNanoseconds();
    struct stat st {};
    if (::stat(folder_.c_str(), &st) != 0)
        return std::nullopt;
    const Stamp stamp = Stamp::Of(st);
    std::filesystem::path folder;
    std::map<Text, std::vector<std::string>> fresh;
    const std::map<Text, std::vector<std::string>> *listing = &fresh;
    std::unique_lock lock(index_->mutex);
    if (index_->listed && index_->folderStamp == stamp) {
        folder = index_->canonical;
        listing = &index_->names;
    } else {
        lock.unlock();
        std::error_code ec;
        folder = std::filesystem::canonical(folder_, ec);
        if (ec)
            return std::nullopt;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string entry = it->path().filename().string();
            fresh[FoldName(entry)].push_back(std::move(entry));
        }
        for (auto &[folded, same] : fresh)
            std::sort(same.begin(), same.end());
        lock.lock();
        index_->listed = stamp.SettledBefore(now);
        if (index_->listed) {
            index_->folderStamp = stamp;
            index_->canonical = folder;
            index_->names = fresh;
        }
    }
    // The one spelt exactly as asked first (checked on disk: the listing may be older than a
    // file made since), then the others in byte order.
    const std::string wanted(name);
    struct stat exact {};
    if (::lstat((folder / wanted).c_str(), &exact) == 0)
        names.push_back(wanted);
    if (auto same = listing->find(FoldName(name)); same != listing->end())
        for (const std::string &entry : same->second)
            if (entry != wanted)
                names.push_back(entry);
    return folder;
}

ContentFolder::Entry ContentFolder::Locate(std::string_view name) const {
    Entry missing;
    if (!IsBareName(name) || folder_.empty())
        return missing;
    std::vector<std::string> candidates;
    const std::optional<std::filesystem::path> found = Candidates(name, candidates);
    if (!found)
        return missing;
    const std::filesystem::path &folder = *found;
    missing.path = folder / std::string(name);
    const std::string wanted(name);

    // The first regular file inside the folder wins. Without one, the first entry that is there
    // but unusable is reported: it is never taken for a missing file that may be created anew.
    std::optional<Entry> refused;
    for (const std::string &candidate : candidates) {
        Entry entry = Classify(folder, candidate);
        if (entry.status == ReadStatus::Ok)
            return entry;
        if (entry.status == ReadStatus::Failed) {
            if (!refused)
                refused = std::move(entry);
        } else if (candidate == wanted) {
            missing.path = entry.path; // a link to a file not yet made inside the folder
        }
    }
    return refused ? *refused : missing;
}

ContentFolder::Entry ContentFolder::Classify(const std::filesystem::path &folder, const std::string &name) {
    Entry entry;
    errno = 0;
    std::optional<std::filesystem::path> real = FollowLinks(folder / name, true);
    if (!real) {
        entry.status = ReadStatus::Failed;
        entry.error = Say(ProgramText::FileError, {name, ErrorText(errno)});
        return entry;
    }
    if (!LiesInside(*real, folder)) {
        entry.status = ReadStatus::Failed;
        entry.error = Say(ProgramText::LeadsOutside, {name});
        return entry;
    }
    entry.path = *real;
    struct stat st {};
    if (::stat(real->c_str(), &st) != 0) {
        // A link to a file that does not exist (yet) inside the folder.
        entry.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        entry.error = errno == ENOENT ? std::string{} : Say(ProgramText::FileError, {name, ErrorText(errno)});
        return entry;
    }
    if (!S_ISREG(st.st_mode)) {
        entry.status = ReadStatus::Failed;
        entry.error = Say(ProgramText::NotRegularFile, {name});
        return entry;
    }
    entry.status = ReadStatus::Ok;
    entry.stamp = Stamp::Of(st);
    return entry;
}

ContentFolder ContentFolder::Folder(std::string_view name) const {
    if (!IsBareName(name) || folder_.empty())
        return {};
    std::vector<std::string> candidates;
    const std::optional<std::filesystem::path> folder = Candidates(name, candidates);
    if (!folder)
        return {};
    std::error_code ec;
    for (const std::string &candidate : candidates) {
        std::optional<std::filesystem::path> real = FollowLinks(*folder / candidate, true);
        if (real && LiesInside(*real, *folder) && std::filesystem::is_directory(*real, ec))
            return ContentFolder(*real);
    }
    return {};
}

std::optional<std::filesystem::path> ContentFolder::Find(std::string_view name) const {
    Entry entry = Locate(name);
    if (entry.status != ReadStatus::Ok)
        return std::nullopt;
    return entry.path;
}

BytesRead ContentFolder::ReadBytes(std::string_view name) const {
    BytesRead result;
    Entry entry = Locate(name);
    result.status = entry.status;
    result.error = entry.error;
    if (entry.status != ReadStatus::Ok)
        return result;
    // The bytes read before, while the file is the one read then (a file changed in any way,
    // its permissions too, has another stamp and is opened anew).
    {
        std::lock_guard lock(index_->mutex);
        auto kept = index_->files.find(entry.path.native());
        if (kept != index_->files.end() && entry.stamp.inode != 0 && kept->second.stamp == entry.stamp) {
            result.bytes = kept->second.bytes;
            return result;
        }
    }
    const std::string shown(name);
    // No blocking open, and no link followed that appeared since the look-up.
    const long long now = NowNanoseconds();
    int fd = ::open(entry.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = ReadStatus::Failed;
        result.error = Say(ProgramText::NotRegularFile, {shown});
        return result;
    }
    if (fd < 0) {
        // Only a file that is not there is missing; one that cannot be opened is an error.
        result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        result.error = errno == ENOENT ? std::string{} : Say(ProgramText::FileError, {shown, ErrorText(errno)});
        return result;
    }
    const Stamp stamp = Stamp::Of(st);
    char chunk[65536];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result.status = ReadStatus::Failed;
            result.error = Say(ProgramText::FileError, {shown, ErrorText(errno)});
            result.bytes.clear();
            break;
        }
        if (got == 0)
            break;
        result.bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (result.ok() && stamp.inode != 0 && stamp.SettledBefore(now) && static_cast<off_t>(result.bytes.size()) == stamp.size &&
        result.bytes.size() <= kKeptFileBytes) {
        std::lock_guard lock(index_->mutex);
        Index::Kept &kept = index_->files[entry.path.native()];
        index_->keptBytes -= kept.bytes.size();
        if (index_->keptBytes + result.bytes.size() <= kKeptBytes) {
            kept = {stamp, result.bytes};
            index_->keptBytes += result.bytes.size();
        } else {
            index_->files.erase(entry.path.native());
        }
    }
    return result;
}

LinesRead ContentFolder::ReadLines(std::string_view name) const {
    BytesRead raw = ReadBytes(name);
    LinesRead result;
    result.status = raw.status;
    result.error = raw.error;
    if (raw.ok())
        result.lines = SplitLines(raw.bytes);
    return result;
}

std::string ContentFolder::WriteFile(std::string_view name, std::string_view bytes) const {
    if (!IsBareName(name))
        return "\"" + std::string(name) + "\" is not a file name of the content folder.";
    const std::string shown(name);
    Entry entry = Locate(name);
    if (entry.status == ReadStatus::Failed)
        return entry.error;
    if (entry.path.empty())
        return ErrorText(ENOENT); // no content folder
    // A file found is replaced in place; a missing one is made new and never through a link, so
    // nothing outside the folder is written and nothing that appeared meanwhile is overwritten.
    const int flags = entry.status == ReadStatus::Ok
                          ? O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC
                          : O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(entry.path.c_str(), flags, 0644);
    if (fd < 0)
        return ErrorText(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Say(ProgramText::NotRegularFile, {shown});
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    return ok ? std::string{} : ErrorText(error);
}

std::optional<std::filesystem::path> LocateContentFolder(const std::filesystem::path &executableDir) {
    std::error_code ec;
    for (auto candidate : {executableDir / "data", executableDir / ".." / "share" / "zorv-mtr"}) {
        if (std::filesystem::is_directory(candidate, ec)) {
            auto clean = std::filesystem::weakly_canonical(candidate, ec);
            return ec ? candidate.lexically_normal() : clean;
        }
    }
    return std::nullopt;
}

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : exe.parent_path();
}

} // namespace zorv
