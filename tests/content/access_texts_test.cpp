// SPDX-License-Identifier: GPL-3.0-or-later
// The "<Access>" section of the language files: the accessible texts over their English ones, and
// the other sections' reader passing over it.
#include "content/access_texts.h"

#include <gtest/gtest.h>

#include <set>

#include "content/language_file.h"
#include "content_fixture.h"

namespace zorv {
namespace {

using test::TempDir;
using test::WriteLines;

TEST(AccessTexts, EveryKeyHasItsOwnNameAndAnEnglishText) {
    std::set<std::string> names;
    for (std::size_t i = 0; i < AccessTextTable.size(); ++i) {
        const AccessTextEntry &e = AccessTextTable[i];
        EXPECT_EQ(static_cast<std::size_t>(e.key), i) << e.name << " is out of the order of AccessKey";
        EXPECT_TRUE(names.insert(e.name).second) << e.name;
        EXPECT_FALSE(Text(e.english).empty()) << e.name;
        EXPECT_EQ(AccessibleTexts()[e.key], e.english);
    }
}

TEST(AccessTexts, TheSectionGivesItsKeysAndEndsAtTheNextSection) {
    // clang-format off
    const std::vector<Text> lines = {
        U"Speed=outside the section",
        U"<Access>",
        U"Speed=Скорость, %1 знаков в минуту",
        U"  Lesson  =  Урок %1  ",
        U"",
        U"<Buttons>",
        U"Test=after the section",
        U"<end>"};
    // clang-format on
    std::vector<std::string> warnings;
    AccessibleTexts t = ParseAccessibleTexts(lines, &warnings, "Russian.lng");
    EXPECT_EQ(t[AccessKey::Speed], U"Скорость, %1 знаков в минуту");
    EXPECT_EQ(t[AccessKey::Lesson], U"Урок %1");
    EXPECT_EQ(t[AccessKey::Test], U"Test signal");
    EXPECT_EQ(t[AccessKey::Repeat], U"Repeat the character");
    EXPECT_TRUE(warnings.empty());
}

TEST(AccessTexts, FaultyLinesAreToldAndLeaveTheEnglishText) {
    // clang-format off
    const std::vector<Text> lines = {
        U"<Access>",
        U"Speed",                      // no "="
        U"Sped=Tempo, %1",             // no such key
        U"Repeat=",                    // empty
        U"Tone=Ton",                   // lost its value
        U"Lesson=Lektion %1 von %2",   // a value it does not have
        U"Exercise=Übung %2: %1",      // the values in another order are fine
        U"<end>"};
    // clang-format on
    std::vector<std::string> warnings;
    AccessibleTexts t = ParseAccessibleTexts(lines, &warnings, "Deutsch.lng");
    EXPECT_EQ(t[AccessKey::Speed], U"Speed, %1 characters per minute");
    EXPECT_EQ(t[AccessKey::Repeat], U"Repeat the character");
    EXPECT_EQ(t[AccessKey::Tone], U"Tone, %1 Hz");
    EXPECT_EQ(t[AccessKey::Lesson], U"Lesson %1");
    EXPECT_EQ(t[AccessKey::Exercise], U"Übung %2: %1");
    ASSERT_EQ(warnings.size(), 5u);
    EXPECT_EQ(warnings[0], "Deutsch.lng, line 2: \"Speed\" is not Key=text; it is skipped.");
    EXPECT_EQ(warnings[1], "Deutsch.lng, line 3: there is no text \"Sped\" in <Access>; the line is skipped.");
    EXPECT_EQ(warnings[2], "Deutsch.lng, line 4: the text \"Repeat\" is empty; the built-in one is used.");
    EXPECT_EQ(warnings[3], "Deutsch.lng, line 5: the text \"Tone\" must hold the placeholders of "
                           "\"Tone, %1 Hz\"; the built-in one is used.");
    EXPECT_NE(warnings[4].find("line 6"), std::string::npos);
}

TEST(AccessTexts, ALaterSectionWinsForTheKeysItGives) {
    AccessibleTexts t = ParseAccessibleTexts(
        {U"<Access>", U"Test=first", U"Repeat=first", U"<end>", U"<Access>", U"Test=second"});
    EXPECT_EQ(t[AccessKey::Test], U"second");
    EXPECT_EQ(t[AccessKey::Repeat], U"first");
}

TEST(AccessTexts, TheOtherSectionsReaderPassesOverTheSectionAndAnyUnknownOne) {
    // clang-format off
    const std::vector<Text> plain = {
        U"<Menu>", U"Menu", U"Exit", U"m3", U"m4", U"m5", U"?", U"About",
        U"<Radiogr>", U"Signs", U"Letters", U"Digits", U"Marks", U"All",
        U"<Lekt>", U"Groups", U"Lesson", U"Exercise", U"Mnemonics",
        U"<SParam>", U"Speed", U"Spacing", U"Tone", U"Attack",
        U"<Buttons>", U"Start", U"Stop", U"Next",
        U"<TextForm>", U"Close", U"Send", U"Sending", U"Pause", U"Speed",
        U"<Label>", U"New", U"Drill", U"Lesson drill", U"Groups",
        U"<Messages>", U"Errors:", U"x", U"Try again", U"a", U"b", U"c",
        U"<end>"};
    // clang-format on
    std::vector<Text> extended = plain;
    // Between two sections, and before the end: the sections of other texts come and go.
    const std::vector<Text> access = {U"<Access>", U"Lesson=Lektion %1", U"Test=Probe", U"Start=Go"};
    extended.insert(extended.begin() + 28, access.begin(), access.end());
    extended.insert(extended.end() - 1, {U"<Stats>", U"Statistics", U"Errors"});

    std::vector<std::string> warnings;
    const InterfaceTexts withSections = ParseLanguageLines(extended, {}, &warnings, "Deutsch.lng");
    const InterfaceTexts without = ParseLanguageLines(plain, {});
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(withSections.ButtonTexts, without.ButtonTexts);
    EXPECT_EQ(withSections.TextFormTexts, without.TextFormTexts);
    EXPECT_EQ(withSections.MessageTexts, without.MessageTexts);
    EXPECT_EQ(withSections.MenuTexts, without.MenuTexts);

    // And this reader takes only its own section from the same lines.
    warnings.clear();
    AccessibleTexts t = ParseAccessibleTexts(extended, &warnings, "Deutsch.lng");
    EXPECT_EQ(t[AccessKey::Lesson], U"Lektion %1");
    EXPECT_EQ(t[AccessKey::Test], U"Probe");
    ASSERT_EQ(warnings.size(), 1u); // "Start" is no accessible text
    EXPECT_NE(warnings[0].find("\"Start\""), std::string::npos);
}

TEST(AccessTexts, AreReadFromTheFileInItsCodePage) {
    TempDir dir;
    WriteLines(
        dir, "Turkish.lng",
        {U"<Buttons>", U"Başla", U"Dur", U"İleri", U"<Access>", U"Speed=Hız, %1 işaret/dakika", U"<end>"},
        CodePage::Windows1254);
    AccessibleTextsRead r =
        ReadAccessibleTexts(ContentFolder(dir.path()), "turkish.lng", CodePage::Windows1254);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.texts[AccessKey::Speed], U"Hız, %1 işaret/dakika");
    EXPECT_TRUE(r.warnings.empty());

    AccessibleTextsRead missing =
        ReadAccessibleTexts(ContentFolder(dir.path()), "none.lng", CodePage::Windows1254);
    EXPECT_EQ(missing.status, ReadStatus::Missing);
    EXPECT_EQ(missing.texts, AccessibleTexts());
}

TEST(AccessTexts, FillPutsTheValuesInTheirPlaces) {
    struct Case {
        const char32_t *pattern, *first, *second, *expected;
    };
    for (const Case &c :
         {Case{U"Speed, %1 characters per minute", U"60", U"", U"Speed, 60 characters per minute"},
          Case{U"Übung %2: %1", U"Drill", U"2", U"Übung 2: Drill"}, Case{U"%1%1 100%", U"x", U"", U"xx 100%"},
          Case{U"end %", U"x", U"", U"end %"}, Case{U"no value", U"x", U"y", U"no value"}})
        EXPECT_EQ(Fill(c.pattern, c.first, c.second), c.expected) << Utf8Encode(c.pattern);
}

// The word after a number takes the form the language gives that number.
TEST(AccessTexts, FillTakesTheWordFormOfTheNumber) {
    const Text russian = U"%1 {знак|знака|знаков} в минуту";
    const Text english = U"%1 {character|characters}";
    struct Case {
        const char32_t *number, *russian, *english;
    };
    for (const Case &c : {Case{U"1", U"знак", U"character"}, Case{U"21", U"знак", U"characters"},
                          Case{U"101", U"знак", U"characters"}, Case{U"2", U"знака", U"characters"},
                          Case{U"43", U"знака", U"characters"}, Case{U"104", U"знака", U"characters"},
                          Case{U"0", U"знаков", U"characters"}, Case{U"5", U"знаков", U"characters"},
                          Case{U"11", U"знаков", U"characters"}, Case{U"12", U"знаков", U"characters"},
                          Case{U"14", U"знаков", U"characters"}, Case{U"111", U"знаков", U"characters"},
                          Case{U"112", U"знаков", U"characters"}, Case{U"200", U"знаков", U"characters"},
                          Case{U"2,5", U"знака", U"characters"}}) {
        EXPECT_EQ(Fill(russian, c.number), Text(c.number) + U" " + c.russian + U" в минуту") << Utf8Encode(c.number);
        EXPECT_EQ(Fill(english, c.number), Text(c.number) + U" " + c.english) << Utf8Encode(c.number);
    }
    EXPECT_EQ(Fill(U"dakikada %1 {işaret}", U"43"), U"dakikada 43 işaret");
    EXPECT_EQ(Fill(U"an open { brace %1", U"3"), U"an open { brace 3");
}

} // namespace
} // namespace zorv
