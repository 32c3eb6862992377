// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The content folder: every content file is opened inside it, by a bare name, without regard to
// letter case ("Eng.txt", "eng.TXT" and "Eng.Txt" name one file).
//
//   ContentFolder folder(path);
//   folder.Find(name)          -> the file's path, or nullopt (missing, unusable, or a refused name)
//   folder.ReadLines(name)     -> LinesRead: status Ok / Missing / Failed, the lines as raw bytes
//   folder.ReadBytes(name)     -> BytesRead: the whole file (pictures, recordings)
//   folder.WriteFile(name, b)  -> empty on success, else the platform's error text, or why the
//                                 entry is refused (not a regular file, leads outside)
//   folder.Folder(name)        -> the folder `name` inside it as a content folder of its own (a
//                                 course's recordings), or one that finds nothing
//   IsBareName(name)           -> false for "", ".", "..", and names with "/", "\" or a control char
//   SplitLines(bytes)          -> lines ended by CR LF, LF or CR; no empty line after the last end
//   LocateContentFolder(dir)   -> "data" beside the executable, else "../share/zorv-mtr"
//   ExecutableFolder()         -> the folder of the running program, as the platform's bytes
//   NamesMatch(a, b)           -> the case-insensitive comparison used for look-ups
//
// Names are UTF-8. Letter case is ignored for A-Z, Latin-1, Cyrillic and the Turkish Ğ and Ş;
// the Turkish dotless ı and dotted İ are never folded, so "ı.wav" and "i.wav" stay two files.
// When several files differ only in case, the one spelt exactly as asked wins, else the first
// in byte order, so the choice never depends on the order of the directory listing.
//
// Only a name that finds nothing is missing (a loader may then make the file with built-in
// content). A file that is there but cannot be used is Failed, with a text naming it, and is never
// replaced: one that cannot be opened or read (permissions), one that is not a regular file
// (a folder, a device, a FIFO: never opened in a way that could block), and a symbolic link that
// leads outside the folder, dangling or not. Links that stay inside the folder are followed.
//
// The folder's listing (names grouped by their folded form) is made once and each file's bytes are
// read once, shared by every ContentFolder of the same path. Both are used again only while the
// folder, or the file, is the one seen then (device, inode, size, change times) and was last
// changed well before it was seen, so a file changed within the clock's coarse tick is read anew.
// Every look-up still checks each entry for links that lead outside and for what it is.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace zorv {

enum class ReadStatus { Ok, Missing, Failed };

struct LinesRead {
    ReadStatus status = ReadStatus::Missing;
    std::vector<std::string> lines; // raw bytes of each line, line ends removed
    std::string error;              // the platform's text when status is Failed
    bool ok() const { return status == ReadStatus::Ok; }
};

struct BytesRead {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
    std::string error;
    bool ok() const { return status == ReadStatus::Ok; }
};

bool IsBareName(std::string_view name);
bool NamesMatch(std::string_view a, std::string_view b);
std::vector<std::string> SplitLines(std::string_view bytes);

class ContentFolder {
  public:
    ContentFolder() = default;
    explicit ContentFolder(std::filesystem::path folder);

    const std::filesystem::path &Path() const { return folder_; }

    std::optional<std::filesystem::path> Find(std::string_view name) const;
    LinesRead ReadLines(std::string_view name) const;
    BytesRead ReadBytes(std::string_view name) const;
    // Replaces the file that `name` finds, or creates the file under `name` itself.
    std::string WriteFile(std::string_view name, std::string_view bytes) const;
    // Matched as a file's name is; a link is followed only while it stays inside this folder.
    ContentFolder Folder(std::string_view name) const;

  private:
    // What a name finds: Ok with the file's path (links followed), Missing with the path where the
    // file would be made (empty without a folder), or Failed with the text to show.
    // What identifies an entry's state: a change to it, its replacement or a new name in a folder
    // changes at least one of these, unless it falls within the clock tick of the change before.
    struct Stamp {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        long long modified = 0; // ns
        long long changed = 0;  // ns
        bool operator==(const Stamp &) const = default;
        static Stamp Of(const struct ::stat &st);
        // Whether what was seen at `seen` can be used again while the stamp is the same: the last
        // change lay well before it, so no later change can carry the same times.
        bool SettledBefore(long long seen) const;
    };
    struct Entry {
        ReadStatus status = ReadStatus::Missing;
        std::filesystem::path path;
        std::string error;
        Stamp stamp; // of the file found (Ok)
    };
    struct Index;

    Entry Locate(std::string_view name) const;
    static Entry Classify(const std::filesystem::path &folder, const std::string &name);
    // The folder's canonical path and the entries whose names fold to `name`'s, the one spelt as
    // asked first (when it is there), then the others in byte order; nullopt without a folder.
    std::optional<std::filesystem::path> Candidates(std::string_view name, std::vector<std::string> &names) const;

    std::filesystem::path folder_;
    std::shared_ptr<Index> index_; // shared by every ContentFolder of this path
};

std::optional<std::filesystem::path> LocateContentFolder(const std::filesystem::path &executableDir);

// How long before a look-up a folder's or a file's last change must lie for what was seen then to
// be used again (3 s, which covers file systems that keep times in seconds); tests shorten it.
void SetContentSettleTime(std::chrono::nanoseconds settle);

// The folder the running program was started from (links followed), byte for byte, so a folder
// named in any encoding is found again; empty when the system does not tell.
std::filesystem::path ExecutableFolder();

} // namespace zorv
