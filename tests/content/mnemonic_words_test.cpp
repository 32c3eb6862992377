// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/mnemonic_words.h"

#include <gtest/gtest.h>

#include "content/courses.h"
#include "content_fixture.h"

namespace zorv {
namespace {

using test::TempDir;
using test::WriteLines;

TEST(MnemonicWords, TheFileIsChosenByTheStoredKeyboard) {
    EXPECT_EQ(MnemonicWordsFileName(1), "EnglMerkW.txt");
    EXPECT_EQ(MnemonicWordsFileName(2), "DeutMerkW.txt");
    EXPECT_EQ(MnemonicWordsFileName(3), "RusMerkW.txt");
    EXPECT_EQ(MnemonicWordsFileName(4), "MerkW.txt");
}

TEST(MnemonicWords, ATwentySixLineFileLeavesTheDigitsAndSignsWithoutWords) {
    TempDir dir;
    std::vector<Text> lines;
    for (int i = 1; i <= 26; ++i)
        lines.push_back(U"слово" + Text(1, U'а' + i - 1));
    WriteLines(dir, "rusmerkw.TXT", lines, CodePage::Windows1251);
    CodeTable previous{};
    previous.fill(U"old");
    MnemonicRead r = LoadMnemonicWords(ContentFolder(dir.path()), 3, previous);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.words[1], U"словоа");
    EXPECT_EQ(r.words[26], U"слово\u0449");
    for (int i = 27; i <= 50; ++i)
        EXPECT_EQ(r.words[i], U"") << i;
}

TEST(MnemonicWords, LinesAreCutToThirtyAndEmptyLinesLeaveTheirEntryEmpty) {
    TempDir dir;
    WriteLines(dir, "EnglMerkW.txt", {Text(40, U'x'), U"", U"be-ne-fit"});
    MnemonicRead r = LoadMnemonicWords(ContentFolder(dir.path()), 1, {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.words[1], Text(30, U'x'));
    EXPECT_EQ(r.words[2], U"");
    EXPECT_EQ(r.words[3], U"be-ne-fit");
}

TEST(MnemonicWords, ControlCharactersAreDroppedAndTheirLinesNamed) {
    TempDir dir;
    dir.write("RusMerkW.txt", "one\r\ntw\to\r\nthr\x01" "ee\x7f\r\nfour\r\n");
    MnemonicRead r = LoadMnemonicWords(ContentFolder(dir.path()), 3, {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.words[1], U"one");
    EXPECT_EQ(r.words[2], U"two");
    EXPECT_EQ(r.words[3], U"three");
    EXPECT_EQ(r.words[4], U"four");
    EXPECT_EQ(r.warnings, (std::vector<std::string>{
                              "RusMerkW.txt, line 2: control characters in the word are dropped.",
                              "RusMerkW.txt, line 3: control characters in the word are dropped.",
                          }));
}

TEST(MnemonicWords, AnEmptyFileIsReadAndEmptiesTheTable) {
    TempDir dir;
    dir.write("MerkW.txt", "");
    CodeTable previous{};
    previous[5] = U"old";
    MnemonicRead r = LoadMnemonicWords(ContentFolder(dir.path()), 4, previous);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.words, CodeTable{});
}

TEST(MnemonicWords, AMissingFileKeepsThePreviousWords) {
    TempDir dir;
    CodeTable previous{};
    previous[1] = U"old";
    MnemonicRead r = LoadMnemonicWords(ContentFolder(dir.path()), 2, previous);
    EXPECT_EQ(r.status, ReadStatus::Missing);
    EXPECT_EQ(r.words, previous);
}

TEST(MnemonicWords, LinesPastTheFiftiethAreIgnored) {
    TempDir dir;
    std::vector<Text> lines(55, U"w");
    lines[49] = U"fiftieth";
    WriteLines(dir, "DeutMerkW.txt", lines);
    MnemonicRead r = LoadMnemonicWords(ContentFolder(dir.path()), 2, {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.words[50], U"fiftieth");
}

TEST(DisplayText, SpellsTheCodeAsSyllablesWhenThereIsNoWord) {
    // The character buttons' hover text differs: a separator follows every position of the code
    // but the last, and it holds 30 characters, so long codes and odd characters show apart.
    struct Case {
        Text code, syllables, hover;
    };
    const Case cases[] = {
        {U".-", U"ти - та", U"ти - та"},
        {U"-...", U"та - ти - ти - ти", U"та - ти - ти - ти"},
        {U"...-.-", U"ти - ти - ти - та - ти - та", U"ти - ти - ти - та - ти - та"},
        {U".", U"ти", U"ти"},
        {U"", U"", U""},
        // other characters add neither a syllable nor a separator; to the hover, the last
        // position of the code is the last, whatever it holds
        {U" .x-", U"ти - та", U"ти - та"},
        {U".-x", U"ти - та", U"ти - та - "},
        // 7 elements give 32 characters, which the hover text cuts to 30
        {U"...-..-", U"ти - ти - ти - та - ти - ти - та", U"ти - ти - ти - та - ти - ти - "},
        {U"-.-.-.-.-.", U"та - ти - та - ти - та - ти - та - ти - та - ти", U"та - ти - та - ти - та - ти - "},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SyllableText(c.code), c.syllables) << Utf8Encode(c.code);
        EXPECT_EQ(HoverSyllableText(c.code), c.hover) << Utf8Encode(c.code);
    }
}

// Each course spells a rhythm in its own syllables: the Russian "ти - та", the English and German
// "di - dah" of their mnemonic files, the Turkish "di - da".
TEST(SyllableText, EachCourseSpellsTheRhythmInItsOwnSyllables) {
    const Text expected[] = {U"", U"di - dah - di", U"di - dah - di", U"ти - та - ти", U"di - da - di"};
    for (const Course &course : Courses) {
        EXPECT_EQ(SyllableText(U".-.", course.syllables), expected[course.keyboardNo]) << course.name;
        EXPECT_EQ(HoverSyllableText(U".-.", course.syllables), expected[course.keyboardNo]) << course.name;
    }
    EXPECT_EQ(DisplayText(U"k", U"", U"-.-", CourseOf(4).syllables), U"k\n\rda - di - da");
}

TEST(DisplayText, IsTheCaptionThenLineFeedAndCarriageReturnThenTheWordOrTheSyllables) {
    EXPECT_EQ(DisplayText(U"b", U"", U"-..."), U"b\n\rта - ти - ти - ти");
    EXPECT_EQ(DisplayText(U"a", U"a-part", U".-"), U"a\n\ra-part");
    // "@" and "§" show pictures: their caption is empty, so the text starts with the line feed.
    EXPECT_EQ(DisplayText(U"", U"", U"...-.-"), U"\n\rти - ти - ти - та - ти - та");
}

} // namespace
} // namespace zorv
