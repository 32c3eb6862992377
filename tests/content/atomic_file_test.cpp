// SPDX-License-Identifier: GPL-3.0-or-later
// The one writer of whole files: what it writes, what it keeps of the old file, and that a failure
// at any step leaves the old file as it was with no temporary file beside it. The course records'
// use of it (the tail kept, the rewrite in place on a full disk) is in settings_file_test.cpp.
#include "content/atomic_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iterator>

#include "content/user_settings.h"
#include "failing_file_makers.h"
#include "temp_dir.h"

namespace zorv {
namespace {

using test::FullDiskOnWrite;
using test::NoPermissionOnCreate;
using test::TemporaryFileMakerScope;

std::size_t FilesIn(const std::filesystem::path &folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

mode_t ModeOf(const std::filesystem::path &file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(ReplaceFile, WritesTheHeadAndTheTailAndKeepsTheOldFilesPermissions) {
    test::TempDir dir;
    // A new file in a folder still to be made.
    ASSERT_TRUE(ReplaceFile(dir / "sub" / "new.conf", "a=1\n").ok());
    EXPECT_EQ(dir.read("sub/new.conf"), "a=1\n");
    EXPECT_EQ(ModeOf(dir / "sub" / "new.conf"), 0644u);

    // An old file kept private stays so; a tail longer than one chunk of the copy follows the head.
    std::string old(200000, 'x');
    for (std::size_t i = 0; i < old.size(); ++i)
        old[i] = static_cast<char>('a' + i % 26);
    dir.write("private.dat", old);
    ::chmod((dir / "private.dat").c_str(), 0600);
    const int tail = ::open((dir / "private.dat").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(tail, 0);
    ASSERT_EQ(::lseek(tail, 7, SEEK_SET), 7);
    const FileReplaced replaced = ReplaceFile(dir / "private.dat", "HEAD123", tail);
    ::close(tail);
    ASSERT_TRUE(replaced.ok()) << replaced.error;
    EXPECT_EQ(dir.read("private.dat"), "HEAD123" + old.substr(7));
    EXPECT_EQ(ModeOf(dir / "private.dat"), 0600u);
    EXPECT_EQ(FilesIn(dir.path()), 2u); // the folder and the file: no temporary file left
}

TEST(ReplaceFile, AFailureLeavesTheOldFileAndNamesWhatFailed) {
    struct Case {
        const char *what;
        TemporaryFileMaker maker;
        const char *file; // under the test folder
        int error;
        bool folderFails;
    };
    const Case cases[] = {
        {"no space to write", FullDiskOnWrite, "old.conf", ENOSPC, false},
        {"no permission to create", NoPermissionOnCreate, "old.conf", EACCES, false},
        {"a folder that is a file", nullptr, "plain/old.conf", ENOTDIR, true},
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        dir.write("old.conf", "kept");
        dir.write("plain", "x");
        TemporaryFileMakerScope scope(c.maker);
        const FileReplaced replaced = ReplaceFile(dir / c.file, "new content");
        EXPECT_EQ(replaced.error, c.error) << c.what;
        EXPECT_EQ(replaced.where, c.folderFails ? dir / "plain" : dir / c.file) << c.what;
        EXPECT_EQ(dir.read("old.conf"), "kept") << c.what;
        EXPECT_EQ(dir.read("plain"), "x") << c.what;
        EXPECT_EQ(FilesIn(dir.path()), 2u) << c.what;
    }
}

// The preferences go through the same writer: a full disk keeps the old choices, and the learner
// is told which file and why in the words of the program's texts.
TEST(ReplaceFile, PreferencesThatCannotBeWrittenKeepTheOldChoices) {
    test::TempDir dir;
    dir.write(UserSettingsFileName, "hide-groups-until-check=1\n");
    UserSettings settings;
    settings.SetFlag(HideGroupsSetting, false);
    TemporaryFileMakerScope scope(FullDiskOnWrite);
    const std::string error = WriteUserSettings(dir / UserSettingsFileName, settings);
    EXPECT_EQ(error, (dir / UserSettingsFileName).string() + ": No space left on device");
    EXPECT_EQ(dir.read(UserSettingsFileName), "hide-groups-until-check=1\n");
    EXPECT_EQ(FilesIn(dir.path()), 1u);
}

} // namespace
} // namespace zorv
