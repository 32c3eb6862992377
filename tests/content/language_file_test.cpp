// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/language_file.h"

#include <gtest/gtest.h>

#include "content_fixture.h"

namespace zorv {
namespace {

using test::TempDir;
using test::WriteLines;

// clang-format off
std::vector<Text> FullFile() {
    return {U"<Menu>",     U"Menu",     U"Exit",   U"m3",      U"m4",     U"m5",    U"?",     U"About",
            U"<Radiogr>",  U"Signs",    U"Letters", U"Digits", U"Marks",  U"All",
            U"<Lekt>",     U"Groups",   U"Lesson", U"Exercise", U"Mnemonics",
            U"<SParam>",   U"Speed",    U"Spacing", U"Tone",   U"Attack",
            U"<Buttons>",  U"Start",    U"Stop",   U"Next",
            U"<TextForm>", U"Close",    U"Send",   U"Sending", U"Pause",  U"Speed",
            U"<Label>",    U"New",      U"Drill",  U"Lesson drill", U"Groups",
            U"<Messages>", U"Errors:",  U"x",      U"Try again", U"a",    U"b",     U"c",
            U"<end>"};
}
// clang-format on

TEST(LanguageFile, EverySectionFillsItsTableInOrder) {
    InterfaceTexts t = ParseLanguageLines(FullFile(), {});
    EXPECT_EQ(t.MenuTexts[1], U"Menu");
    EXPECT_EQ(t.MenuTexts[7], U"About");
    EXPECT_EQ(t.RadioTexts[5], U"All");
    EXPECT_EQ(t.LessonTexts[4], U"Mnemonics");
    EXPECT_EQ(t.SoundParamTexts[1], U"Speed");
    EXPECT_EQ(t.ButtonTexts[2], U"Stop");
    EXPECT_EQ(t.TextFormTexts[5], U"Speed");
    EXPECT_EQ(t.LabelTexts[4], U"Groups");
    EXPECT_EQ(t.MessageTexts[1], U"Errors:");
    EXPECT_EQ(t.MessageTexts[6], U"c");
    EXPECT_EQ(t.MessageTexts[7], U""); // the seventh entry is never read
    EXPECT_EQ(t.MenuTexts[0], U"");
}

TEST(LanguageFile, AHeaderWithATrailingBlankIsAnOrdinaryLine) {
    InterfaceTexts t =
        ParseLanguageLines({U"<Buttons> ", U"Start", U"<Label>", U"1", U"2", U"3", U"4", U"Next"}, {});
    EXPECT_EQ(t.ButtonTexts, (std::array<Text, 4>{}));
    // A header among the skipped lines still starts its section.
    EXPECT_EQ(t.LabelTexts[1], U"1");
    EXPECT_EQ(t.LabelTexts[4], U"4");
}

TEST(LanguageFile, ASecondSectionReplacesTheFirstAndLinesAfterEndAreRead) {
    InterfaceTexts t = ParseLanguageLines(
        {U"<Label>", U"a", U"b", U"c", U"d", U"<end>", U"<Label>", U"A", U"B", U"C", U"D"}, {});
    EXPECT_EQ(t.LabelTexts[1], U"A");
    EXPECT_EQ(t.LabelTexts[4], U"D");
}

TEST(LanguageFile, ASectionCutShortGetsEmptyTextsAndAMissingOneKeepsWhatWasThere) {
    InterfaceTexts previous;
    previous.ButtonTexts[1] = U"Start";
    previous.MenuTexts[3] = U"old";
    InterfaceTexts t = ParseLanguageLines({U"<Menu>", U"Menu", U"Exit"}, previous);
    EXPECT_EQ(t.MenuTexts[2], U"Exit");
    EXPECT_EQ(t.MenuTexts[3], U"");
    EXPECT_EQ(t.MenuTexts[7], U"");
    EXPECT_EQ(t.ButtonTexts[1], U"Start");
    // Both are told, with the file and the line of the header.
    std::vector<std::string> warnings;
    ParseLanguageLines({U"<Menu>", U"Menu", U"Exit"}, previous, &warnings, "Russian.lng");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "Russian.lng, line 1: the section \"<Menu>\" is cut short by the end of the file; 5 of "
                           "its texts stay empty.");
    EXPECT_EQ(warnings[1], "Russian.lng has no section \"<Radiogr>\", \"<Lekt>\", \"<SParam>\", \"<Buttons>\", "
                           "\"<TextForm>\", \"<Label>\", \"<Messages>\"; those texts stay as they were (empty at "
                           "start).");
    warnings.clear();
    ParseLanguageLines(FullFile(), {}, &warnings, "Russian.lng");
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    // Letter case counts: "<menu>" is not a header.
    EXPECT_EQ(ParseLanguageLines({U"<menu>", U"x"}, {}).MenuTexts[1], U"");
}

TEST(LanguageFile, IsReadInTheGivenCodePage) {
    TempDir dir;
    WriteLines(dir, "Russ.lng", {U"<Buttons>", U"Старт", U"Стоп", U"Дальше", U"<end>"}, CodePage::Windows1251,
               "\n");
    LanguageFileRead r = ReadLanguageTexts(ContentFolder(dir.path()), "russ.LNG", CodePage::Windows1251, {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.texts.ButtonTexts[1], U"Старт");
    EXPECT_EQ(r.texts.ButtonTexts[3], U"Дальше");
}

TEST(LanguageFile, AMissingFileGivesItsMessageAndKeepsTheTexts) {
    TempDir dir;
    InterfaceTexts previous;
    previous.ButtonTexts[1] = U"Start";
    for (const char *name : {"Missing.lng", "", "../Russ.lng"}) {
        LanguageFileRead r =
            ReadLanguageTexts(ContentFolder(dir.path()), name, CodePage::Windows1252, previous);
        EXPECT_EQ(r.status, ReadStatus::Missing) << name;
        EXPECT_EQ(r.message, "File is not found!");
        EXPECT_EQ(r.texts.ButtonTexts, previous.ButtonTexts);
    }
}

TEST(LanguageIndex, LineKNamesTheFileAndAShortIndexGivesItsLastLine) {
    TempDir dir;
    WriteLines(dir, "Leng.dat", {U"Engl.lng", U"Deut.lng"});
    ContentFolder folder(dir.path());
    EXPECT_EQ(ReadLanguageIndex(folder, 1).fileName, "Engl.lng");
    EXPECT_EQ(ReadLanguageIndex(folder, 2).fileName, "Deut.lng");
    EXPECT_EQ(ReadLanguageIndex(folder, 3).fileName, "Deut.lng");
    EXPECT_TRUE(ReadLanguageIndex(folder, 3).ok());
    dir.write("Leng.dat", "");
    EXPECT_EQ(ReadLanguageIndex(folder, 3).fileName, "");
}

TEST(LanguageIndex, AMissingIndexGivesTheQuotedMessage) {
    TempDir dir;
    LanguageIndexRead r = ReadLanguageIndex(ContentFolder(dir.path()), 3);
    EXPECT_EQ(r.status, ReadStatus::Missing);
    EXPECT_EQ(r.message, "\"Leng.dat\" is not found!");
}

} // namespace
} // namespace zorv
