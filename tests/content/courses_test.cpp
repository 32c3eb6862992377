// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/courses.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "content/code_page.h"
#include "content/keyboards.h"
#include "content/language_file.h"
#include "content_fixture.h"

namespace zorv {
namespace {

TEST(Courses, NamesAndNumbersOnTheCommandLineFindTheirCourse) {
    struct Case {
        const char *argument;
        std::optional<int> course;
    };
    const Case cases[] = {
        {"international", 1}, {"german", 2}, {"russian", 3}, {"turkish", 4}, {"German", 2}, {"TURKISH", 4},
        {"1", 1},             {"4", 4},      {"0", {}},      {"5", {}},      {"", {}},     {"deutsch", {}},
        {"german ", {}},      {"01", {}},    {"russ", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CourseOfArgument(c.argument), c.course) << '"' << c.argument << '"';
    EXPECT_EQ(CourseNamesText(), "international (1), german (2), russian (3), turkish (4)");
}

TEST(Courses, TheRussianCourseKeepsCwkDatAndEachOtherCourseHasItsOwnRecord) {
    EXPECT_EQ(CourseRecordFileName(3), "CWK.dat");
    EXPECT_EQ(CourseRecordFileName(1), "CWK-international.dat");
    EXPECT_EQ(CourseRecordFileName(2), "CWK-german.dat");
    EXPECT_EQ(CourseRecordFileName(4), "CWK-turkish.dat");
    EXPECT_EQ(CourseRecordFile("/c/zorv-mtr", 2), std::filesystem::path("/c/zorv-mtr/CWK-german.dat"));
    // Each course's interface language has its own help page, and no two courses share a record.
    for (const Course &a : Courses)
        for (const Course &b : Courses)
            if (a.keyboardNo != b.keyboardNo) {
                EXPECT_NE(CourseRecordFileName(a.keyboardNo), CourseRecordFileName(b.keyboardNo));
                EXPECT_STRNE(a.helpFile, b.helpFile);
            }
}

// The first start of a course writes its record with the first-start values and its own keyboard;
// the Russian course's first start is that of "CWK.dat" as before.
TEST(Courses, AFirstStartMakesTheRecordWithTheCoursesKeyboard) {
    for (int k = 1; k <= 4; ++k) {
        test::TempDir dir;
        const auto file = CourseRecordFile(dir / "zorv-mtr", k);
        Settings s{};
        SettingsIo io = LoadCourseRecord(file, k, s);
        ASSERT_TRUE(io.ok()) << io.error;
        Settings expected = StartDefaults;
        expected[SavedKeyboard] = static_cast<uint8_t>(k);
        EXPECT_EQ(s, expected) << k;
        EXPECT_EQ(dir.read("zorv-mtr/" + CourseRecordFileName(k)),
                  std::string(reinterpret_cast<const char *>(expected.data()), 7))
            << k;
        // Only that course's record exists.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "zorv-mtr"),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

// A record that exists is read as LoadKund reads it, damage and all: nothing is made anew.
TEST(Courses, AnExistingOrDamagedRecordIsReadAsCwkDatIs) {
    test::TempDir dir;
    dir.write("CWK-german.dat", std::string("\x05\x03\x50\x14\x1e\x06\x02\x09\x09", 9));
    Settings s{};
    ASSERT_TRUE(LoadCourseRecord(dir / "CWK-german.dat", 2, s).ok());
    EXPECT_EQ(s, (Settings{5, 3, 80, 20, 30, 6, 2}));

    dir.write("CWK-turkish.dat", std::string("\x05\x03", 2));
    SettingsIo io = LoadCourseRecord(dir / "CWK-turkish.dat", 4, s);
    EXPECT_FALSE(io.ok());
    EXPECT_NE(io.error.find("CWK-turkish.dat"), std::string::npos) << io.error;
    EXPECT_EQ(dir.read("CWK-turkish.dat"), std::string("\x05\x03", 2)); // left as it was

    // A name that is there but is no file is not a first start either.
    std::filesystem::create_directories(dir / "CWK-international.dat");
    EXPECT_FALSE(LoadCourseRecord(dir / "CWK-international.dat", 1, s).ok());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "CWK-international.dat"));
}

TEST(Courses, PeekingAtARecordNeverMakesOrChangesOne) {
    test::TempDir dir;
    EXPECT_EQ(PeekCourseRecord(dir / "CWK-german.dat"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(dir / "CWK-german.dat"));
    dir.write("short.dat", "\x05");
    EXPECT_EQ(PeekCourseRecord(dir / "short.dat"), std::nullopt);
    ASSERT_EQ(::mkfifo((dir / "fifo.dat").c_str(), 0600), 0);
    EXPECT_EQ(PeekCourseRecord(dir / "fifo.dat"), std::nullopt); // and does not block
    dir.write("long.dat", std::string("\x07\x02\x3c\x17\x1e\x08\x01tail", 11));
    EXPECT_EQ(PeekCourseRecord(dir / "long.dat"), (Settings{7, 2, 60, 23, 30, 8, 1}));
    EXPECT_EQ(dir.read("long.dat").size(), 11u);
}

// The course used last is the one whose record was written last; what is not a whole record counts
// as never used, and equal times go to the lower number.
TEST(Courses, TheCourseUsedLastIsTheOneWhoseRecordWasWrittenLast) {
    using namespace std::chrono_literals;
    const std::string record(7, '\x01');
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> files; // oldest first, one second apart
        std::optional<int> last;
    };
    const Case cases[] = {
        {"no record", {}, std::nullopt},
        {"one record", {{"CWK-german.dat", record}}, 2},
        {"the newest of three", {{"CWK-german.dat", record}, {"CWK-turkish.dat", record}, {"CWK.dat", record}}, 3},
        {"a short newest record", {{"CWK-turkish.dat", record}, {"CWK-international.dat", "\x01"}}, 4},
        {"only a short record", {{"CWK.dat", "\x01\x02"}}, std::nullopt},
        {"files that are no course's", {{"CWK-klingon.dat", record}, {"record.sqlite", record}}, std::nullopt},
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        auto when = std::filesystem::file_time_type::clock::now() - 1h;
        for (const auto &[name, bytes] : c.files) {
            dir.write(name, bytes);
            std::filesystem::last_write_time(dir / name, when += 1s);
        }
        EXPECT_EQ(LastUsedCourse(dir.path()), c.last) << c.what;
    }
    test::TempDir dir;
    const auto when = std::filesystem::file_time_type::clock::now();
    for (const char *name : {"CWK-turkish.dat", "CWK-german.dat"}) {
        dir.write(name, record);
        std::filesystem::last_write_time(dir / name, when);
    }
    EXPECT_EQ(LastUsedCourse(dir.path()), 2);
    EXPECT_EQ(LastUsedCourse(dir / "missing"), std::nullopt);
}

// The course captions: a language file's "<Course>" section over the built-in texts of its language.
TEST(Courses, TheCourseSectionReplacesTheBuiltInCaptionsLineByLine) {
    const CourseTexts &german = BuiltInCourseTexts(2);
    EXPECT_EQ(german.MenuItem, U"Kurs…");
    EXPECT_EQ(german.Names[2], U"Deutsch");

    // No section: the built-in texts.
    EXPECT_EQ(ParseCourseTexts({U"<Menu>", U"Menü"}, german).Title, german.Title);

    // A section cut short by "<end>": the lines given, the built-in rest; "<end>" is no caption.
    CourseTexts t = ParseCourseTexts({U"<Course>", U"Lehrgang…", U"", U"Int.", U"<end>", U"after"}, german);
    EXPECT_EQ(t.MenuItem, U"Lehrgang…");
    EXPECT_EQ(t.Title, german.Title); // an empty line keeps the built-in text
    EXPECT_EQ(t.Names[1], U"Int.");
    EXPECT_EQ(t.Names[2], german.Names[2]);
    EXPECT_EQ(t.Cancel, german.Cancel);

    // A second section takes the place of the first.
    t = ParseCourseTexts({U"<Course>", U"first", U"<Course>", U"second"}, german);
    EXPECT_EQ(t.MenuItem, U"second");

    EXPECT_EQ(FillCourseText(U"Lektion %1, Übung %2", U"3", U"4"), U"Lektion 3, Übung 4");
    EXPECT_EQ(FillCourseText(U"%1 %3 100%", U"x"), U"x %3 100%");
}

// The texts come from the language file Leng.dat names for the course, in its code page; when it
// cannot be read they are the built-in ones, without a message (the language loader reports it).
TEST(Courses, CourseTextsAreReadFromTheCoursesLanguageFile) {
    test::TempDir dir;
    test::WriteLines(dir, "Leng.dat", {U"English.lng", U"Deutsch.lng", U"Russian.lng", U"Turkish.lng"});
    test::WriteLines(dir, "Turkish.lng", {U"<Menu>", U"Menü", U"<Course>", U"Kurs seç…", U"Kurslar"},
                     CodePage::Windows1254);
    ContentFolder folder(dir.path());
    EXPECT_EQ(ReadCourseTexts(folder, 4).MenuItem, U"Kurs seç…");
    EXPECT_EQ(ReadCourseTexts(folder, 4).Names[4], BuiltInCourseTexts(4).Names[4]);
    EXPECT_EQ(ReadCourseTexts(folder, 3).MenuItem, U"Курс…"); // Russian.lng is missing
    std::filesystem::remove(dir / "Leng.dat");
    EXPECT_EQ(ReadCourseTexts(folder, 2).MenuItem, U"Kurs…");
}

// The shipped language files hold the section in full, and its texts are those the program has
// built in for that language, so a missing section changes nothing a user sees.
TEST(Courses, ShippedLanguageFilesHoldTheCourseSectionOfTheirLanguage) {
    ContentFolder data(ZORV_BINARY_DIR "/data");
    for (const KeyboardInfo &kb : KeyboardTable) {
        LanguageIndexRead index = ReadLanguageIndex(data, kb.number);
        ASSERT_TRUE(index.ok());
        LinesRead file = data.ReadLines(index.fileName);
        ASSERT_TRUE(file.ok()) << index.fileName;
        std::vector<Text> lines = DecodeLines(file.lines, kb.codePage);
        auto at = std::find(lines.begin(), lines.end(), Text(CourseSectionHeader));
        ASSERT_NE(at, lines.end()) << index.fileName;
        ASSERT_GT(lines.end() - at, CourseSectionLines) << index.fileName;
        for (int i = 1; i <= CourseSectionLines; ++i)
            EXPECT_FALSE((at + i)->empty() || (at + i)->front() == U'<') << index.fileName << " line " << i;

        const CourseTexts read = ReadCourseTexts(data, kb.number);
        const CourseTexts &builtIn = BuiltInCourseTexts(kb.number);
        EXPECT_EQ(read.MenuItem, builtIn.MenuItem) << index.fileName;
        EXPECT_EQ(read.Title, builtIn.Title) << index.fileName;
        EXPECT_EQ(read.Names, builtIn.Names) << index.fileName;
        EXPECT_EQ(read.Progress, builtIn.Progress) << index.fileName;
        EXPECT_EQ(read.NotStarted, builtIn.NotStarted) << index.fileName;
        EXPECT_EQ(read.Completed, builtIn.Completed) << index.fileName;
        EXPECT_EQ(read.Current, builtIn.Current) << index.fileName;
        EXPECT_EQ(read.Ok, builtIn.Ok) << index.fileName;
        EXPECT_EQ(read.Cancel, builtIn.Cancel) << index.fileName;
        EXPECT_EQ(read.LayoutFallback, builtIn.LayoutFallback) << index.fileName;
        EXPECT_NE(read.Progress.find(U"%1"), Text::npos);
        EXPECT_NE(read.Progress.find(U"%2"), Text::npos);
        EXPECT_NE(read.LayoutFallback.find(U"%1"), Text::npos);
    }
}

} // namespace
} // namespace zorv
