// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/settings_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "failing_file_makers.h"
#include "temp_dir.h"

namespace zorv {
namespace {

using test::FullDiskOnCreate;
using test::FullDiskOnWrite;
using test::NoPermissionOnCreate;
using test::QuotaOnCreate;
using test::TemporaryFileMakerScope;

TEST(SettingsFile, MissingFileIsCreatedWithStartDefaults) {
    test::TempDir dir;
    Settings s{};
    auto io = LoadKund(dir / "sub" / "CWK.dat", s);
    ASSERT_TRUE(io.ok()) << io.error;
    EXPECT_EQ(s, StartDefaults);
    EXPECT_EQ(dir.read("sub/CWK.dat"), std::string("\x01\x01\x3C\x17\x1E\x08\x03", 7));
}

// A settings file that is there but is no regular file is reported, the program goes on with the
// first-row defaults, nothing blocks, and neither the load nor the save replaces it.
TEST(SettingsFile, AnEntryThatIsNoRegularFileIsReportedAndKept) {
    namespace fs = std::filesystem;
    struct Case {
        const char *what;
        void (*make)(const fs::path &file);
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path &f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path &f) { fs::create_directories(f); }},
        {"a device", [](const fs::path &f) { fs::create_symlink("/dev/zero", f); }},
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        const fs::path file = dir / "CWK.dat";
        c.make(file);
        const fs::file_type type = fs::symlink_status(file).type();
        Settings s = {9, 9, 9, 9, 9, 9, 9};
        SettingsIo io = LoadKund(file, s);
        EXPECT_FALSE(io.ok()) << c.what;
        EXPECT_NE(io.error.find("CWK.dat"), std::string::npos) << c.what << ": " << io.error;
        EXPECT_EQ(s, StartDefaults) << c.what;
        EXPECT_FALSE(KundSpeichern(file, {5, 2, 80, 20, 30, 4, 3}).ok()) << c.what;
        EXPECT_EQ(fs::symlink_status(file).type(), type) << c.what;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << c.what;
    }
}

// A file that cannot be read is not missing: it is reported and never replaced by the defaults.
TEST(SettingsFile, AFileThatCannotBeReadIsReportedAndKept) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a write-only file";
    test::TempDir dir;
    dir.write("CWK.dat", std::string("\x07\x03\x50\x14\x1E\x02\x03tail", 11));
    std::filesystem::permissions(dir / "CWK.dat", std::filesystem::perms::owner_write);
    Settings s{};
    EXPECT_FALSE(LoadKund(dir / "CWK.dat", s).ok());
    EXPECT_EQ(s, StartDefaults);
    EXPECT_FALSE(KundSpeichern(dir / "CWK.dat", s).ok());
    std::filesystem::permissions(dir / "CWK.dat", std::filesystem::perms::owner_all);
    EXPECT_EQ(dir.read("CWK.dat"), std::string("\x07\x03\x50\x14\x1E\x02\x03tail", 11));
}

// Only the record is read from a long file, and its tail is copied through in chunks: the memory
// the save takes does not grow with the file.
TEST(SettingsFile, ALongFileIsReadAsFarAsNeededAndItsTailCopiedInBoundedMemory) {
    test::TempDir dir;
    const auto file = dir / "CWK.dat";
    constexpr std::size_t length = std::size_t{48} << 20;
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string("\x03\x02\x64\x17\x1E\x05\x03", 7);
        out.seekp(length - 4);
        out << "tail";
    }
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    Settings s{};
    ASSERT_TRUE(LoadKund(file, s).ok());
    EXPECT_EQ(s, (Settings{3, 2, 100, 23, 30, 5, 3}));
    ASSERT_TRUE(KundSpeichern(file, {4, 1, 120, 23, 30, 5, 3}).ok());
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 8 * 1024) << "kilobytes more at the peak";

    EXPECT_EQ(std::filesystem::file_size(file), length);
    std::ifstream in(file, std::ios::binary);
    std::string head(7, '\0');
    in.read(head.data(), 7);
    EXPECT_EQ(head, std::string("\x04\x01\x78\x17\x1E\x05\x03", 7));
    in.seekg(static_cast<std::streamoff>(length - 4));
    std::string tail(4, '\0');
    in.read(tail.data(), 4);
    EXPECT_EQ(tail, "tail");
}

TEST(SettingsFile, TheFolderComesFromTheEnvironmentByteForByte) {
    struct Case {
        const char *xdgConfigHome;
        const char *home;
        const char *folder;
    };
    const Case cases[] = {
        {"/x/caf\xE9", "/home/u", "/x/caf\xE9/zorv-mtr"}, // Latin-1, no UTF-8
        {nullptr, "/home/caf\xE9", "/home/caf\xE9/.config/zorv-mtr"},
        {"", "/home/u", "/home/u/.config/zorv-mtr"},             // empty: unset
        {"relative/cfg", "/home/u", "/home/u/.config/zorv-mtr"}, // relative: ignored
    };
    for (const Case &c : cases)
        EXPECT_EQ(UserSettingsFolder(c.xdgConfigHome, c.home).native(), c.folder) << c.folder;
    // Without a usable HOME the home of the password database serves; it is absolute.
    EXPECT_TRUE(UserSettingsFolder(nullptr, nullptr).is_absolute());
}

// With no room for a temporary file the existing record is rewritten in place, its tail kept;
// a failure for another reason, or with no record to rewrite, is reported and changes nothing.
TEST(SettingsFile, AFullDiskRewritesTheExistingRecordInPlace) {
    const std::string old("\x03\x02\x64\x17\x1E\x05\x03tail", 11);
    const Settings current = {4, 1, 120, 23, 30, 5, 3};
    const std::string saved = std::string("\x04\x01\x78\x17\x1E\x05\x03", 7) + "tail";
    struct Case {
        const char *what;
        TemporaryFileMaker maker;
        bool recordThere;
        bool saves;
    };
    const Case cases[] = {
        {"no space to create", FullDiskOnCreate, true, true},
        {"quota exceeded", QuotaOnCreate, true, true},
        {"no space to write", FullDiskOnWrite, true, true},
        {"no permission", NoPermissionOnCreate, true, false},
        {"no record to rewrite", FullDiskOnCreate, false, false},
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        if (c.recordThere)
            dir.write("CWK.dat", old);
        TemporaryFileMakerScope scope(c.maker);
        SettingsIo io = KundSpeichern(dir / "CWK.dat", current);
        EXPECT_EQ(io.ok(), c.saves) << c.what << ": " << io.error;
        if (!c.saves) {
            EXPECT_NE(io.error.find("CWK.dat"), std::string::npos) << c.what << ": " << io.error;
        }
        if (c.recordThere) {
            EXPECT_EQ(dir.read("CWK.dat"), c.saves ? saved : old) << c.what;
        } else {
            EXPECT_FALSE(std::filesystem::exists(dir / "CWK.dat")) << c.what;
        }
        // No temporary file is left behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  c.recordThere ? 1 : 0)
            << c.what;
    }
}

// A real full file system: a small tmpfs filled to the last byte. The 7 bytes of an existing
// record are saved in place; an empty record has no room to grow and the save says so.
TEST(SettingsFile, OnARealFullFileSystemTheRecordIsStillSaved) {
    test::TempDir dir;
    const std::filesystem::path mount = dir / "full";
    std::filesystem::create_directories(mount);
    if (::mount("tmpfs", mount.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    struct Unmount {
        std::filesystem::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mount};

    const auto record = mount / "CWK.dat";
    Settings s{};
    ASSERT_TRUE(LoadKund(record, s).ok());
    {
        std::ofstream(mount / "empty.dat", std::ios::binary).flush();
        std::ofstream filler(mount / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()))
            filler.flush();
    }
    const Settings current = {9, 4, 90, 20, 30, 6, 1};
    SettingsIo io = KundSpeichern(record, current);
    ASSERT_TRUE(io.ok()) << io.error;
    ASSERT_TRUE(LoadKund(record, s).ok());
    EXPECT_EQ(s, current);

    SettingsIo grow = KundSpeichern(mount / "empty.dat", current);
    EXPECT_FALSE(grow.ok());
    EXPECT_NE(grow.error.find(std::strerror(ENOSPC)), std::string::npos) << grow.error;
    std::set<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(mount))
        left.insert(entry.path().filename());
    EXPECT_EQ(left, (std::set<std::string>{"CWK.dat", "empty.dat", "filler"}));
}

// A kill in the middle of a save leaves its temporary file; the next start removes it. Only
// regular files of the record's own pattern go: not a link of that name nor what it points to,
// not a folder, not other names.
TEST(SettingsFile, TheNextStartRemovesTemporaryFilesASaveLeftBehind) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "cfg");
    std::filesystem::create_directories(dir / "cfg" / "CWK.dat.Folder");
    dir.write("cfg/CWK.dat", std::string("\x05\x02\x50\x14\x0C\x06\x01", 7));
    dir.write("outside", "kept");
    const std::set<std::string> stale = {"CWK.dat.aB3xYz", "CWK.dat.000000"};
    const std::set<std::string> kept = {"CWK.dat",        "CWK.dat.Folder",       "CWK.dat.Linked",
                                        "CWK.dat.bak",    "CWK.dat.aB3xYz1",      "CWK.dat.aB-xYz",
                                        "CWX.dat.aB3xYz", "CWK-german.dat.aB3xYz"};
    for (const std::string &name : stale)
        dir.write("cfg/" + name, std::string("\x01\x01", 2));
    for (const std::string &name : kept)
        if (!std::filesystem::exists(dir / "cfg" / name) && name != "CWK.dat.Linked")
            dir.write("cfg/" + name, "x");
    std::filesystem::create_symlink(dir / "outside", dir / "cfg" / "CWK.dat.Linked");

    Settings s{};
    ASSERT_TRUE(LoadKund(dir / "cfg" / "CWK.dat", s).ok());
    EXPECT_EQ(s, (Settings{5, 2, 80, 20, 12, 6, 1}));
    std::set<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(dir / "cfg"))
        left.insert(entry.path().filename());
    EXPECT_EQ(left, kept);
    EXPECT_EQ(dir.read("outside"), "kept");
}

} // namespace
} // namespace zorv
