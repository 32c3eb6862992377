#include "content/settings_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "temp_dir.h"

namespace zorv {
namespace {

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

} // namespace
} // namespace zorv
