// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/content_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

#include "content/recording_name.h"
#include "temp_dir.h"

namespace zorv {
namespace {

TEST(ContentFolder, FindsAFileWhateverTheLetterCaseOfTheName) {
    test::TempDir dir;
    dir.write("Eng.txt", "a.-\r\n");
    dir.write("щ.wav", "x");
    ContentFolder folder(dir.path());
    for (const char *name : {"Eng.txt", "eng.txt", "Eng.Txt", "ENG.TXT", "eng.TXT"}) {
        auto found = folder.Find(name);
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->filename(), "Eng.txt") << name;
    }
    auto cyrillic = folder.Find("Щ.WAV");
    ASSERT_TRUE(cyrillic);
    EXPECT_EQ(cyrillic->filename(), "щ.wav");
    EXPECT_FALSE(folder.Find("Deu.txt"));
}

TEST(ContentFolder, TurkishDottedAndDotlessIStayTwoFiles) {
    test::TempDir dir;
    dir.write("ı.wav", "dotless");
    dir.write("i.wav", "dotted");
    ContentFolder folder(dir.path());
    EXPECT_EQ(folder.Find("ı.wav")->filename(), "ı.wav");
    EXPECT_EQ(folder.Find("I.wav")->filename(), "i.wav");
    EXPECT_FALSE(folder.Find("İ.wav"));
}

TEST(ContentFolder, ThePreciseSpellingWinsOverOtherCasesAndTheChoiceIsStable) {
    test::TempDir dir;
    dir.write("eng.txt", "lower");
    dir.write("ENG.txt", "upper");
    ContentFolder folder(dir.path());
    EXPECT_EQ(folder.Find("eng.txt")->filename(), "eng.txt");
    EXPECT_EQ(folder.Find("ENG.txt")->filename(), "ENG.txt");
    EXPECT_EQ(folder.Find("Eng.txt")->filename(), "ENG.txt"); // first in byte order
}

TEST(ContentFolder, NamesThatCouldLeaveTheFolderAreRefused) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "inner");
    dir.write("inner/Eng.txt", "a.-\r\n");
    dir.write("secret.txt", "outside");
    ContentFolder folder(dir / "inner");
    for (const char *name : {"../secret.txt", "..\\secret.txt", "..", ".", "", "/etc/passwd", "inner/Eng.txt",
                             "sub\\Eng.txt", "a\nb"}) {
        EXPECT_FALSE(IsBareName(name)) << name;
        EXPECT_FALSE(folder.Find(name)) << name;
        EXPECT_EQ(folder.ReadLines(name).status, ReadStatus::Missing) << name;
        EXPECT_FALSE(folder.WriteFile(name, "x").empty()) << name;
    }
    EXPECT_EQ(dir.read("secret.txt"), "outside");
    EXPECT_TRUE(IsBareName("...")); // an ordinary name on every system
}

TEST(ContentFolder, AFolderIsNotAFile) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "LD.dat");
    EXPECT_FALSE(ContentFolder(dir.path()).Find("ld.dat"));
}

// What the name finds in the folder: an entry that is there but is no usable file is an error that
// names it, never "missing", and neither reading nor writing replaces it or leaves the folder.
TEST(ContentFolder, AnEntryThatIsThereButUnusableIsAnErrorAndIsKept) {
    namespace fs = std::filesystem;
    struct Case {
        const char *what;
        void (*make)(const test::TempDir &dir); // makes "inner/LD.dat" (the folder is "inner")
    };
    const Case cases[] = {
        {"a folder", [](const test::TempDir &d) { fs::create_directories(d / "inner/LD.dat"); }},
        {
            "a FIFO",
            [](const test::TempDir &d) { ASSERT_EQ(::mkfifo((d / "inner/LD.dat").c_str(), 0644), 0); },
        },
        {"a link to a file outside",
         [](const test::TempDir &d) {
             d.write("outside.dat", "teacher's order\r\n");
             fs::create_symlink("../outside.dat", d / "inner/LD.dat");
         }},
        {"a dangling link toward outside",
         [](const test::TempDir &d) { fs::create_symlink(d / "outside.dat", d / "inner/LD.dat"); }},
        {
            "a link to a device",
            [](const test::TempDir &d) { fs::create_symlink("/dev/zero", d / "inner/LD.dat"); },
        },
        {"a link out through a link inside",
         [](const test::TempDir &d) {
             fs::create_symlink("..", d / "inner/up");
             fs::create_symlink("up/outside.dat", d / "inner/LD.dat");
         }},
        {"a loop of links",
         [](const test::TempDir &d) {
             fs::create_symlink("b", d / "inner/LD.dat");
             fs::create_symlink("LD.dat", d / "inner/b");
         }},
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        fs::create_directories(dir / "inner");
        c.make(dir);
        const fs::file_status before = fs::symlink_status(dir / "inner/LD.dat");
        const bool outsideBefore = fs::exists(dir / "outside.dat");
        ContentFolder folder(dir / "inner");

        EXPECT_FALSE(folder.Find("ld.dat")) << c.what;
        LinesRead read = folder.ReadLines("LD.dat");
        EXPECT_EQ(read.status, ReadStatus::Failed) << c.what;
        EXPECT_TRUE(read.lines.empty()) << c.what;
        EXPECT_NE(read.error.find("LD.dat"), std::string::npos) << c.what << ": " << read.error;
        EXPECT_NE(folder.WriteFile("LD.dat", "tm\r\n"), "") << c.what;

        EXPECT_EQ(fs::symlink_status(dir / "inner/LD.dat").type(), before.type()) << c.what;
        EXPECT_EQ(fs::exists(dir / "outside.dat"), outsideBefore) << c.what;
        if (outsideBefore) {
            EXPECT_EQ(dir.read("outside.dat"), "teacher's order\r\n") << c.what;
        }
    }
}

// Links that stay inside the folder are followed; a dangling one is made where it points.
TEST(ContentFolder, LinksInsideTheFolderAreFollowed) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    fs::create_directories(dir / "sounds");
    dir.write("sounds/a.wav", "RIFF");
    fs::create_symlink("sounds/a.wav", dir / "A.wav");
    fs::create_symlink("sounds/LD.dat", dir / "LD.dat");
    ContentFolder folder(dir.path());
    EXPECT_EQ(folder.ReadBytes("a.wav").bytes, "RIFF");
    EXPECT_EQ(folder.Find("a.wav"), fs::canonical(dir / "sounds/a.wav"));

    EXPECT_EQ(folder.ReadLines("LD.dat").status, ReadStatus::Missing);
    EXPECT_EQ(folder.WriteFile("LD.dat", "tm\r\n"), "");
    EXPECT_EQ(dir.read("sounds/LD.dat"), "tm\r\n");
    EXPECT_TRUE(fs::is_symlink(dir / "LD.dat"));
}

TEST(ContentFolder, CrLfAndLfOnlyFilesGiveTheSameLines) {
    struct Case {
        const char *bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"a\rb\r", {"a", "b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitLines(c.bytes), c.lines) << '"' << c.bytes << '"';

    test::TempDir dir;
    dir.write("crlf.txt", "x\r\ny\r\n");
    dir.write("lf.txt", "x\ny\n");
    ContentFolder folder(dir.path());
    EXPECT_EQ(folder.ReadLines("CRLF.TXT").lines, folder.ReadLines("lf.txt").lines);
    EXPECT_TRUE(folder.ReadLines("lf.txt").ok());
}

TEST(ContentFolder, WritingReplacesTheFileThatTheNameFinds) {
    test::TempDir dir;
    dir.write("ld.DAT", "old\r\n");
    ContentFolder folder(dir.path());
    EXPECT_EQ(folder.WriteFile("LD.dat", "new\r\n"), "");
    EXPECT_EQ(dir.read("ld.DAT"), "new\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "LD.dat"));
}

TEST(ContentFolder, AWriteThatFailsReportsThePlatformText) {
    test::TempDir dir;
    ContentFolder folder(dir / "missing-folder");
    EXPECT_NE(folder.WriteFile("LD.dat", "x"), "");
}

// What was listed and read is used again only while nothing changed: every change made after a
// look-up is seen by the next one, by this ContentFolder and by another of the same path.
TEST(ContentFolder, ChangesMadeAfterALookUpAreSeen) {
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;
    SetContentSettleTime(20ms);
    test::TempDir dir;
    fs::create_directories(dir / "inner");
    dir.write("inner/Eng.txt", "one\r\n");
    dir.write("inner/Big.txt", std::string(300 << 10, 'x'));
    dir.write("outside.txt", "outside");
    std::this_thread::sleep_for(40ms); // settled: the listing and the bytes are kept
    ContentFolder folder(dir / "inner");
    EXPECT_EQ(folder.ReadLines("eng.txt").lines, std::vector<std::string>{"one"});
    EXPECT_EQ(folder.ReadBytes("Eng.txt").bytes, "one\r\n");
    EXPECT_EQ(folder.ReadBytes("big.txt").bytes.size(), 300u << 10);
    EXPECT_FALSE(folder.Find("deu.txt"));
    std::this_thread::sleep_for(40ms);

    dir.write("inner/Eng.txt", "two\r\n"); // the same size
    dir.write("inner/Deu.TXT", "drei\r\n");
    EXPECT_EQ(folder.ReadBytes("ENG.TXT").bytes, "two\r\n");
    EXPECT_EQ(ContentFolder(dir / "inner").ReadBytes("Eng.txt").bytes, "two\r\n");
    EXPECT_EQ(folder.Find("deu.txt")->filename(), "Deu.TXT");
    EXPECT_EQ(folder.WriteFile("deu.txt", "vier\r\n"), "");
    EXPECT_EQ(folder.ReadBytes("Deu.txt").bytes, "vier\r\n");
    std::this_thread::sleep_for(40ms);
    EXPECT_EQ(folder.ReadBytes("Deu.txt").bytes, "vier\r\n");

    // A file read before and now a link out of the folder is refused as before.
    fs::remove(dir / "inner/Eng.txt");
    fs::create_symlink("../outside.txt", dir / "inner/Eng.txt");
    EXPECT_EQ(folder.ReadBytes("eng.txt").status, ReadStatus::Failed);
    fs::remove(dir / "inner/Deu.TXT");
    EXPECT_EQ(folder.ReadBytes("deu.txt").status, ReadStatus::Missing);
    SetContentSettleTime(3s);
}

TEST(ContentFolder, IsFoundBesideTheExecutableThenInShare) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "bin");
    EXPECT_FALSE(LocateContentFolder(dir / "bin"));
    std::filesystem::create_directories(dir / "share" / "zorv-mtr");
    EXPECT_EQ(LocateContentFolder(dir / "bin"),
              std::filesystem::weakly_canonical(dir / "share" / "zorv-mtr"));
    std::filesystem::create_directories(dir / "bin" / "data");
    EXPECT_EQ(LocateContentFolder(dir / "bin"), std::filesystem::weakly_canonical(dir / "bin" / "data"));
}

TEST(RecordingName, IsTheShownTextWithSubstitutesForCharactersThatCannotNameAFile) {
    struct Case {
        Text shown;
        const char *name;
    };
    const Case cases[] = {
        {U"a", "a.wav"},
        {U"щ", "щ.wav"},
        {U"ı", "ı.wav"},
        {U"1", "1.wav"},
        {U",", ",.wav"},
        {U"+", "+.wav"},
        {U"=", "=.wav"},
        {U".", "dot.wav"},
        {U"/", "slash.wav"},
        {U"\\", "backslash.wav"},
        {U"?", "question.wav"},
        {U"@", "ka.wav"},
        {U"\u00A7", "sk.wav"},
        {U"ka", "ka.wav"},
        {U"sk", "sk.wav"},
        {U"", ""},
        {U"\n", ""},
        {U"../a", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RecordingFileName(c.shown), c.name) << c.name;
    EXPECT_EQ(RecordingFileName(U"b", ".Wav"), "b.Wav");
}

} // namespace
} // namespace zorv
