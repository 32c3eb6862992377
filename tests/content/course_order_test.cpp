// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/course_order.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "content_fixture.h"
#include "content/code_page.h"

namespace zorv {
namespace {

using test::EnglishAlphabetLines;
using test::TempDir;
using test::WriteLines;

const Text DigitsAndSigns = content::Digits + content::Signs;

TEST(Alphabet, TwentySixLettersAreFollowedByTheDigitsAndSignsWithTheirCodes) {
    AlphabetTables t = BuildAlphabet(EnglishAlphabetLines());
    EXPECT_EQ(t.Alphabet.size(), 44u);
    EXPECT_EQ(Pos(U'1', t.Alphabet), 27);
    EXPECT_EQ(Pos(U'.', t.Alphabet), 37);
    EXPECT_EQ(t.MorseCodes[1], U".-");
    EXPECT_EQ(t.MorseCodes[26], U"--..");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(t.MorseCodes[27 + i], content::DigitCodes[i]);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(t.MorseCodes[37 + i], content::SignCodes[i]);
    EXPECT_EQ(CodeOf(U'0', t), U"-----");
    EXPECT_EQ(CodeOf(U'\u00A7', t), U"...-.-");
    EXPECT_EQ(CodeOf(U'@', t), U"-.-.-");
    EXPECT_EQ(CodeOf(U'й', t), U"");
    EXPECT_EQ(t.MorseCodes[45], U"");
}

TEST(Alphabet, OnlyCapitalsFromAToZAreFoldedAndPatternsAreCutToTen) {
    AlphabetTables t = BuildAlphabet({U"B-...", U"Ж...-", U"\u00C4.-.-", U"c-.-.-.-.-.-", U"", U"d-.."});
    EXPECT_EQ(t.Alphabet.substr(0, 4), U"bЖ\u00C4c");
    EXPECT_EQ(t.MorseCodes[1], U"-...");
    EXPECT_EQ(t.MorseCodes[2], U"...-");
    EXPECT_EQ(t.MorseCodes[4], U"-.-.-.-.-.");
    // The empty line takes no entry: d is the fifth character with its own code.
    EXPECT_EQ(t.Alphabet[4], U'd');
    EXPECT_EQ(t.MorseCodes[5], U"-..");
}

TEST(Alphabet, BuiltInCharactersKeepTheirCodesWhateverTheFileLists) {
    // A file line for "1" or "." would hand the digit or sign codes to the letters after it.
    std::vector<std::string> warnings;
    AlphabetTables t = BuildAlphabet({U"a.-", U"1-", U"b-...", U".x", U"c-.-."}, &warnings, "Eng.txt");
    EXPECT_EQ(t.Alphabet, U"abc" + DigitsAndSigns);
    EXPECT_EQ(CodeOf(U'b', t), U"-...");
    EXPECT_EQ(CodeOf(U'c', t), U"-.-.");
    EXPECT_EQ(CodeOf(U'1', t), U".----");
    EXPECT_EQ(CodeOf(U'.', t), U".-.-.-");
    EXPECT_EQ(warnings.size(), 2u);
}

TEST(Alphabet, LettersPastTheThirtySecondAreLeftOutSoTheDigitsAndSignsStay) {
    std::vector<Text> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back(Text(1, U'\u0410' + i) + U"-.");
    std::vector<std::string> warnings;
    AlphabetTables t = BuildAlphabet(lines, &warnings, "Rus.txt");
    EXPECT_EQ(t.Alphabet.size(), 50u);
    EXPECT_EQ(t.Alphabet.substr(32), DigitsAndSigns);
    EXPECT_EQ(t.MorseCodes[33], U".----");
    EXPECT_EQ(t.MorseCodes[50], U"...-.-");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("32"), std::string::npos);
}

TEST(Alphabet, DamagedLinesAreKeptAsTheyAreAndNamedWithTheirLine) {
    struct Case {
        std::vector<Text> lines;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {{U"a.-", U"b-...", U"", U"c-.-."}, {}},
        {{U"a.-", U"b-x.."}, {"Rus.txt, line 2: the code of \"b\", \"-x..\", holds characters other than \".\" and \"-\"; "
                              "they are not sounded."}},
        {{U"a.-", U"", U"b"}, {"Rus.txt, line 3: \"b\" has no code; it sounds as nothing."}},
        {{U"a.-.-.-.-.-.-"}, {"Rus.txt, line 1: the code of \"a\" is longer than 10 characters; only \".-.-.-.-.-\" "
                              "is used."}},
        {{U"a.-", U"b-...", U"A--"}, {"Rus.txt, line 3: \"a\" is given a second time (first on line 1); this line "
                                      "is never used."}},
        {{U"1.-"}, {"Rus.txt, line 1: \"1\" is a built-in character; its line is left out."}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> warnings;
        AlphabetTables t = BuildAlphabet(c.lines, &warnings, "Rus.txt");
        EXPECT_EQ(warnings, c.warnings) << Utf8Encode(c.lines.back());
    }
    // The tables stay as the file says: the second "a" takes its place and its code.
    AlphabetTables t = BuildAlphabet({U"a.-", U"b-x..", U"A--", U"c"});
    EXPECT_EQ(t.Alphabet.substr(0, 4), U"abac");
    EXPECT_EQ(t.MorseCodes[2], U"-x..");
    EXPECT_EQ(t.MorseCodes[3], U"--");
    EXPECT_EQ(CodeOf(U'a', t), U".-");
    EXPECT_EQ(t.MorseCodes[4], U"");
}

TEST(Alphabet, AMissingFileGivesTheNotFoundMessage) {
    TempDir dir;
    AlphabetRead r = LoadAlphabet(ContentFolder(dir.path()), "Rus.txt", CodePage::Windows1251);
    EXPECT_EQ(r.status, ReadStatus::Missing);
    EXPECT_EQ(r.message, "Rus.txt is not found!");
}

TEST(Alphabet, IsReadInTheKeyboardsCodePage) {
    TempDir dir;
    WriteLines(dir, "Rus.txt", {U"а.-", U"б-...", U"ё."}, CodePage::Windows1251);
    AlphabetRead r = LoadAlphabet(ContentFolder(dir.path()), "rus.TXT", CodePage::Windows1251);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.tables.Alphabet.substr(0, 3), U"абё");
    EXPECT_EQ(CodeOf(U'б', r.tables), U"-...");
}

class CourseOrder : public ::testing::Test {
  protected:
    TempDir dir;
    ContentFolder folder{dir.path()};
    void SetUp() override { WriteLines(dir, "Eng.txt", EnglishAlphabetLines()); }
};

TEST_F(CourseOrder, AMissingOrderFileIsCreatedAndTheBuiltInOrderUsedWithTheEnglishAlphabet) {
    CourseOrderLoad r = LoadCourseOrder(folder, 3, "Rus.txt", {});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(dir.read("LD.dat"), "tmoeishagfpdlwbzqjyunxkrvc\r\n");
    EXPECT_TRUE(r.orderFileCreated);
    EXPECT_EQ(r.AlphabetFileName, "eng.txt");
    EXPECT_TRUE(r.alphabetLoaded);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.CourseOrder, content::DefaultCourseOrder + DigitsAndSigns);
    EXPECT_EQ(r.tables.Alphabet.size(), 44u);
}

TEST_F(CourseOrder, AFileWithoutALineForTheKeyboardUsesTheBuiltInOrderAndStaysUnchanged) {
    WriteLines(dir, "LD.dat", {U"etaoin"});
    CourseOrderLoad r = LoadCourseOrder(folder, 3, "Rus.txt", {});
    EXPECT_EQ(r.AlphabetFileName, "Eng.Txt");
    EXPECT_EQ(r.CourseOrder, content::DefaultCourseOrder + DigitsAndSigns);
    EXPECT_FALSE(r.orderFileCreated);
    EXPECT_EQ(dir.read("LD.dat"), "etaoin\r\n");
    EXPECT_EQ(r.warnings, std::vector<std::string>{"LD.dat has no line 3 for this keyboard; the built-in Latin course "
                                                   "order with Eng.Txt is used."});
}

TEST_F(CourseOrder, AnEmptyOrderFileGivesNoLettersForKeyboardOneAndTheBuiltInOrderForOthers) {
    dir.write("LD.dat", "");
    CourseOrderLoad first = LoadCourseOrder(folder, 1, "Eng.txt", {});
    EXPECT_EQ(first.CourseOrder, DigitsAndSigns);
    EXPECT_EQ(first.AlphabetFileName, "Eng.txt");
    CourseOrderLoad second = LoadCourseOrder(folder, 2, "Deu.txt", {});
    EXPECT_EQ(second.CourseOrder, content::DefaultCourseOrder + DigitsAndSigns);
    EXPECT_EQ(second.AlphabetFileName, "Eng.Txt");
}

TEST_F(CourseOrder, LineKIsReadInKeyboardKsCodePageAndFilteredAgainstItsAlphabet) {
    std::string bytes = "etaoin\r\n" + test::Bytes(U"aouäöü", CodePage::Windows1252) + "\r\n" +
                        test::Bytes(U"етжъ", CodePage::Windows1251) + "\r\n";
    dir.write("LD.dat", bytes);
    // "Ж" is a capital outside A..Z: it stays a capital, so the order's "ж" finds no match.
    WriteLines(dir, "Rus.txt", {U"е.", U"т-", U"Ж...-"}, CodePage::Windows1251);
    CourseOrderLoad r = LoadCourseOrder(folder, 3, "Rus.txt", {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.CourseOrder, U"ет" + DigitsAndSigns);
    EXPECT_EQ(r.tables.Alphabet.substr(0, 3), U"етЖ");
    EXPECT_EQ(r.warnings, std::vector<std::string>{"LD.dat, line 3 names \"ж\", \"ъ\", which Rus.txt lacks: left out "
                                                   "of the course."});
    // A full match says nothing; a missing alphabet has its own message and no list.
    WriteLines(dir, "Rus.txt", {U"е.", U"т-", U"ж...-", U"ъ--.--"}, CodePage::Windows1251);
    EXPECT_TRUE(LoadCourseOrder(folder, 3, "Rus.txt", {}).warnings.empty());
    EXPECT_TRUE(LoadCourseOrder(folder, 3, "Tur.txt", {}).warnings.empty());
}

TEST_F(CourseOrder, ALineOfTheLastKeyboardIsFoundWithoutATrailingLineEnd) {
    dir.write("LD.dat", "abc\r\ndef\nghi");
    EXPECT_EQ(LoadCourseOrder(folder, 3, "Eng.txt", {}).CourseOrder, U"ghi" + DigitsAndSigns);
    EXPECT_EQ(LoadCourseOrder(folder, 2, "Eng.txt", {}).CourseOrder, U"def" + DigitsAndSigns);
}

// An order file that is there but cannot be read is an error that abandons the selection; it is
// never taken for a missing one and replaced by the built-in line, and nothing is made elsewhere.
TEST_F(CourseOrder, AnOrderFileThatCannotBeReadIsReportedAndKept) {
    namespace fs = std::filesystem;
    const std::string course = "etaoinshrdlu\r\n";
    struct Case {
        const char *what;
        std::function<void()> make;
        bool asRootToo; // permissions do not stop root
    };
    const Case cases[] = {
        {"write-only",
         [&] {
             dir.write("LD.dat", course);
             fs::permissions(dir / "LD.dat", fs::perms::owner_write);
         },
         false},
        {"a folder", [&] { fs::create_directories(dir / "LD.dat"); }, true},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo((dir / "LD.dat").c_str(), 0600), 0); }, true},
        {"a dangling link out of the folder",
         [&] { fs::create_symlink(dir / "../zorv-outside-LD.dat", dir / "LD.dat"); }, true},
    };
    for (const Case &c : cases) {
        if (!c.asRootToo && ::geteuid() == 0)
            continue; // root reads a write-only file
        c.make();
        const fs::file_type type = fs::symlink_status(dir / "LD.dat").type();
        CourseOrderLoad r = LoadCourseOrder(folder, 1, "Eng.txt", {});
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error.find("LD.dat"), std::string::npos) << c.what << ": " << r.error;
        EXPECT_FALSE(r.orderFileCreated) << c.what;
        EXPECT_EQ(fs::symlink_status(dir / "LD.dat").type(), type) << c.what;
        EXPECT_FALSE(fs::exists(dir / "../zorv-outside-LD.dat")) << c.what;
        if (type == fs::file_type::regular) {
            fs::permissions(dir / "LD.dat", fs::perms::owner_all);
            EXPECT_EQ(dir.read("LD.dat"), course) << c.what;
        }
        fs::remove_all(dir / "LD.dat");
    }
}

TEST(CourseOrderFilter, DropsWhatTheAlphabetLacksAndKeepsTheRestInOrder) {
    struct Case {
        Text order, alphabet, expected;
    };
    const Case cases[] = {
        {U"tmoe", U"mte", U"tme"}, {U"txmxe", U"tme", U"tme"}, // a missing character loses both occurrences
        {U"tmte", U"tme", U"tme"}, // a repeated taught letter keeps its first place
        {U"abc12", U"", U""},      {U"", U"abc", U""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FilterCourseOrder(c.order, c.alphabet), c.expected);
}

TEST_F(CourseOrder, AMissingAlphabetKeepsThePreviousTablesAndFiltersAgainstThem) {
    dir.write("LD.dat", "tmoe\r\n" + test::Bytes(U"aouäöü", CodePage::Windows1252) + "\r\n" +
                            test::Bytes(U"етж", CodePage::Windows1251) + "\r\n");
    CourseOrderLoad first = LoadCourseOrder(folder, 3, "Rus.txt", {});
    EXPECT_EQ(first.message, "Rus.txt is not found!");
    EXPECT_FALSE(first.alphabetLoaded);
    EXPECT_EQ(first.CourseOrder, U""); // nothing loaded yet: not even digits and signs
    EXPECT_EQ(first.tables.Alphabet, U"");

    AlphabetTables english = BuildAlphabet(EnglishAlphabetLines());
    CourseOrderLoad second = LoadCourseOrder(folder, 2, "Deu.txt", english);
    EXPECT_EQ(second.message, "Deu.txt is not found!");
    EXPECT_EQ(second.tables.Alphabet, english.Alphabet);
    EXPECT_EQ(second.tables.MorseCodes, english.MorseCodes);
    EXPECT_EQ(second.CourseOrder, U"aou" + DigitsAndSigns);
}

TEST(CourseOrderFolder, AnUnwritableFolderStillGivesTheBuiltInOrder) {
    TempDir dir;
    ContentFolder folder(dir / "not-there");
    AlphabetTables english = BuildAlphabet(EnglishAlphabetLines());
    CourseOrderLoad r = LoadCourseOrder(folder, 1, "Eng.txt", english);
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(r.orderFileCreated);
    ASSERT_FALSE(r.warnings.empty());
    EXPECT_EQ(r.warnings[0].rfind("LD.dat is missing and could not be created (", 0), 0u) << r.warnings[0];
    EXPECT_EQ(r.CourseOrder, content::DefaultCourseOrder + DigitsAndSigns);
}

} // namespace
} // namespace zorv
