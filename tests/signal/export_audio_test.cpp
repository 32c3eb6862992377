// SPDX-License-Identifier: GPL-3.0-or-later
// zorv-cw's audio export run as a user runs it: lessons and courses, the formats, spoken answers,
// and every input it must refuse or a disk it cannot write, each said and nothing half written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "sound_file_reading.h"
#include "temp_dir.h"
#include "tool_run.h"

namespace zorv {
namespace {

class ZorvCwExport : public ::testing::Test {
  protected:
    using Result = test::ToolResult;

    static std::string Tool() { return std::string(ZORV_BINARY_DIR) + "/zorv-cw"; }

    // The tool's stderr file is taken away again, so a folder holds only what the tool wrote.
    Result Run(const std::vector<std::string> &args) {
        const Result result = test::RunTool(Tool(), args, dir_ / "stderr.txt");
        std::filesystem::remove(dir_ / "stderr.txt");
        return result;
    }

    // A shell script run in a mount namespace of its own (a small disk, a read-only folder, a
    // library taken away); false when this machine gives none (not root, no unshare).
    static bool InOwnMounts(const std::string &script, int &status) {
        if (std::system("unshare -m true >/dev/null 2>&1") != 0)
            return false;
        const std::string command = "unshare -m sh -c '" + script + "'";
        const int raw = std::system(command.c_str());
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return true;
    }

    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(dir_.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string Out(const std::string &name) const { return (dir_ / name).string(); }
    test::TempDir dir_;
};

TEST_F(ZorvCwExport, ALessonOfACourseWithSpokenAnswersInEachFormat) {
    for (const char *format : {"wav", "flac", "ogg", "opus", "mp3"}) {
        const std::string name = std::string("lesson.") + format;
        const Result result = Run({"--course", "german", "--lesson", "2", "--speak", "--answer-pause", "500",
                                   "--wpm", "20", "--farnsworth", "10", "--format", format, "-o", Out(name)});
        ASSERT_EQ(result.status, 0) << format << ": " << result.errors;
        EXPECT_EQ(result.errors, "") << format;
        const test::SoundRead read = test::ReadSound(dir_ / name);
        ASSERT_TRUE(read.ok) << format;
        EXPECT_EQ(read.title, "Deutsch — Lektion 2") << format;
        EXPECT_EQ(read.comment, "20/10 wpm") << format;
        EXPECT_GT(read.frames, read.rate * 20) << "four new characters and a drill of eight, spoken";
    }
}

TEST_F(ZorvCwExport, AWholeCourseIsNumberedFilesAPlaylistAndTheAnswers) {
    const Result result = Run({"--course", "international", "--format", "ogg", "--wpm", "30", "-o", Out("course")});
    ASSERT_EQ(result.status, 0) << result.errors;
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir_ / "course"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "01-international-lesson-1.ogg");
    EXPECT_EQ(names[names.size() - 2], "international-answers.txt");
    EXPECT_EQ(names.back(), "international.m3u");
    const std::size_t lessons = names.size() - 2;
    std::ifstream playlist(dir_ / "course" / "international.m3u");
    std::string line, listed;
    std::getline(playlist, line);
    EXPECT_EQ(line, "#EXTM3U");
    std::size_t entries = 0;
    while (std::getline(playlist, line)) {
        if (line.rfind("#EXTINF:", 0) == 0)
            continue;
        EXPECT_EQ(line, names[entries]) << "in the order of the lessons";
        EXPECT_TRUE(test::ReadSound(dir_ / "course" / line).ok) << line;
        ++entries;
    }
    EXPECT_EQ(entries, lessons);
    std::ifstream answers(dir_ / "course" / "international-answers.txt");
    std::size_t lines = 0;
    while (std::getline(answers, line))
        EXPECT_EQ(line.rfind("Lesson " + std::to_string(++lines) + ": ", 0), 0u) << line;
    EXPECT_EQ(lines, lessons);
}

TEST_F(ZorvCwExport, BadArgumentsAreToldAndWriteNothing) {
    std::filesystem::create_directory(dir_ / "folder.wav");
    dir_.write("file", "");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *says;
    };
    for (const Case &c : {
             Case{{"--format", "aac", "-o", Out("a.wav"), "e"}, 2, "bad value for --format: \"aac\" (wav|flac|ogg|opus|mp3)"},
             Case{{"--answer-pause", "10001", "--speak", "-o", Out("a.wav"), "e"}, 2, "--answer-pause: \"10001\""},
             Case{{"--answer-pause", "-5", "-o", Out("a.wav"), "e"}, 2, "--answer-pause: \"-5\""},
             Case{{"--answer-pause", "fast", "-o", Out("a.wav"), "e"}, 2, "--answer-pause: \"fast\""},
             Case{{"--wpm", "200", "--speak", "-o", Out("a.wav"), "e"}, 2, "--wpm: \"200\""},
             Case{{"--lesson", "0", "-o", Out("a.wav")}, 2, "--lesson: \"0\""},
             Case{{"--course", "international", "--lesson", "99", "-o", Out("a.wav")}, 2, "(1.."},
             Case{{"--course", "klingon", "-o", Out("a.wav")}, 2, "--course: \"klingon\""},
             Case{{"--lang", "../../etc", "--speak", "-o", Out("a.wav"), "e"}, 2, "--lang"},
             Case{{"--speak", "--pattern", "-o", Out("a.wav"), "..-"}, 2, "patterns are not exported"},
             Case{{"--speak", "-o", Out("a.wav"), "paris", "~"}, 2, "no Morse code for the character \"~\""},
             Case{{"--speak", "-o", Out("a.wav"), " ", ""}, 2, "the text holds no character to key"},
             Case{{"--course", "russian", "--lesson", "1", "-o", Out("a.wav"), "text"}, 2, "without a text"},
             Case{{"--speak", "-o", Out("folder.wav"), "e"}, 1, "folder.wav: Is a directory"},
             Case{{"--course", "turkish", "-o", Out("file")}, 2, "into a folder"},
         }) {
        const Result result = Run(c.args);
        EXPECT_EQ(result.status, c.status) << c.args[0] << " " << c.args[1] << ": " << result.errors;
        EXPECT_NE(result.errors.find(c.says), std::string::npos) << result.errors;
        EXPECT_EQ(Files(), (std::vector<std::string>{"file", "folder.wav"})) << c.args[0] << " " << c.args[1];
    }
}

// A disk that fills up, a folder that is read-only: a message, and neither a half file nor a
// temporary one is left; what was there before stays.
TEST_F(ZorvCwExport, AFullDiskOrAReadOnlyFolderIsToldAndLeavesNothing) {
    const std::string disk = Out("disk");
    std::filesystem::create_directory(disk);
    const std::string tool = Tool();
    const std::string long_text = "--wpm 40 paris paris paris paris paris paris paris paris paris paris";
    int status = 0;
    if (!InOwnMounts("mount -t tmpfs -o size=64k tmpfs " + disk + " && echo kept > " + disk + "/out.flac && " +
                         tool + " --format flac --speak " + long_text + " -o " + disk + "/out.flac 2>" + disk +
                         "/../full.txt; code=$?; ls -A " + disk + " > " + disk + "/../left.txt; cat " + disk +
                         "/out.flac >> " + disk + "/../left.txt; exit $code",
                     status))
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(status, 1);
    EXPECT_NE(dir_.read("full.txt").find("out.flac: No space left on device"), std::string::npos)
        << dir_.read("full.txt");
    EXPECT_EQ(dir_.read("left.txt"), "out.flac\nkept\n");

    ASSERT_TRUE(InOwnMounts("mount -t tmpfs tmpfs " + disk + " && mount -o remount,ro " + disk + " && " + tool +
                                " --speak " + long_text + " -o " + disk + "/out.mp3 2>" + disk + "/../ro.txt",
                            status));
    EXPECT_EQ(status, 1);
    EXPECT_NE(dir_.read("ro.txt").find("out.mp3: Read-only file system"), std::string::npos) << dir_.read("ro.txt");
}

// Without the speech library the export goes on without voice and says so once.
TEST_F(ZorvCwExport, WithoutTheSpeechLibraryTheFileIsWrittenWithoutVoice) {
    const std::string library = std::filesystem::canonical("/usr/lib/x86_64-linux-gnu/libespeak-ng.so.1").string();
    int status = 0;
    if (!InOwnMounts("mount --bind /dev/null " + library + " && " + Tool() + " --speak -o " + Out("mute.wav") +
                         " e t i 2>" + Out("mute.txt"),
                     status))
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(status, 0) << dir_.read("mute.txt");
    const std::string said = dir_.read("mute.txt");
    EXPECT_NE(said.find("No spoken answers"), std::string::npos) << said;
    EXPECT_EQ(said.find("No spoken answers"), said.rfind("No spoken answers")) << "once";
    ASSERT_EQ(Run({"--format", "wav", "-o", Out("plain.wav"), "e", "t", "i"}).status, 0);
    const test::SoundRead mute = test::ReadSound(dir_ / "mute.wav"), plain = test::ReadSound(dir_ / "plain.wav");
    ASSERT_FALSE(plain.samples.empty());
    EXPECT_EQ(mute.samples, plain.samples) << "the Morse as exported without --speak";
}

// libsndfile is loaded only when a file is written: without it the tool starts, says why it writes
// no file, and leaves nothing behind.
TEST_F(ZorvCwExport, WithoutTheSoundFileLibraryTheExportSaysWhyAndLeavesNothing) {
    const std::string library = std::filesystem::canonical("/usr/lib/x86_64-linux-gnu/libsndfile.so.1").string();
    std::filesystem::create_directory(Out("out"));
    int status = 0;
    if (!InOwnMounts("mount --bind /dev/null " + library + " && " + Tool() + " --format flac -o " + Out("out") +
                         "/cq.flac cq 2>" + Out("why.txt"),
                     status))
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(status, 1);
    const std::string said = dir_.read("why.txt");
    EXPECT_NE(said.find("cq.flac: sound files cannot be written: the library libsndfile.so.1 cannot be loaded ("),
              std::string::npos)
        << said;
    EXPECT_TRUE(std::filesystem::is_empty(Out("out")));
}

// The text is read, keyed and spoken as it is written: ten times the text, the same memory.
TEST_F(ZorvCwExport, ALongTextExportsInFlatMemory) {
    // A sanitized build keeps freed memory aside (its quarantine, up to 256 MB) to catch late uses,
    // so its peak grows with every buffer freed; the tool runs with the quarantine off here, as an
    // ordinary build runs (an ordinary build ignores the setting).
    const char *sanitizer = std::getenv("ASAN_OPTIONS");
    const std::optional<std::string> kept = sanitizer ? std::optional<std::string>(sanitizer) : std::nullopt;
    const std::string options = (kept ? *kept + ":" : std::string()) +
                                "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    struct Restore {
        const std::optional<std::string> &kept;
        ~Restore() { kept ? ::setenv("ASAN_OPTIONS", kept->c_str(), 1) : ::unsetenv("ASAN_OPTIONS"); }
    } restore{kept};
    std::string text;
    for (int i = 0; text.size() < 100 * 1024; ++i)
        text += std::string("paris 73 cq de dl") + std::to_string(i % 10) + "abc ";
    dir_.write("10k.txt", text.substr(0, 10 * 1024));
    dir_.write("100k.txt", text);
    dir_.write("500.txt", text.substr(0, 500));
    dir_.write("5k.txt", text.substr(0, 5 * 1024));
    const Result small = Run({"--wpm", "100", "--format", "wav", "--text-file", Out("10k.txt"), "-o", "/dev/null"});
    const Result large = Run({"--wpm", "100", "--format", "wav", "--text-file", Out("100k.txt"), "-o", "/dev/null"});
    ASSERT_EQ(small.status, 0) << small.errors;
    ASSERT_EQ(large.status, 0) << large.errors;
    EXPECT_LT(large.maxRssKb - small.maxRssKb, 1024) << small.maxRssKb << " kB, then " << large.maxRssKb << " kB";
    const Result spokenSmall = Run({"--wpm", "100", "--speak", "--answer-pause", "0", "--text-file", Out("500.txt"),
                                    "-o", Out("c.ogg")});
    const Result spokenLarge = Run({"--wpm", "100", "--speak", "--answer-pause", "0", "--text-file",
                                    Out("5k.txt"), "-o", Out("d.ogg")});
    ASSERT_EQ(spokenSmall.status, 0) << spokenSmall.errors;
    ASSERT_EQ(spokenLarge.status, 0) << spokenLarge.errors;
    EXPECT_LT(spokenLarge.maxRssKb - spokenSmall.maxRssKb, 1024)
        << spokenSmall.maxRssKb << " kB, then " << spokenLarge.maxRssKb << " kB";
}

} // namespace
} // namespace zorv
