// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/program_texts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <sys/stat.h>

#include "content/access_texts.h"
#include "content/courses.h"
#include "content/learner_file.h"
#include "content/settings_file.h"
#include "content_fixture.h"

namespace zorv {
namespace {

using P = ProgramText;

// Restores the built-in texts after each test: the texts are the process's.
class ProgramTextsTest : public ::testing::Test {
  protected:
    void TearDown() override { UseProgramTexts(ProgramTexts{}); }
};

TEST_F(ProgramTextsTest, EveryTextHasItsOwnKeyInTheTableOrder) {
    std::set<std::string> names;
    for (std::size_t i = 0; i < ProgramTextTable.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(ProgramTextTable[i].key), i) << ProgramTextTable[i].name;
        EXPECT_TRUE(names.insert(ProgramTextTable[i].name).second) << ProgramTextTable[i].name;
        EXPECT_STRNE(ProgramTextTable[i].builtIn, "") << ProgramTextTable[i].name;
    }
}

// The section gives its keys; a line that is not Key=text, an unknown key, an empty text or one
// with other placeholders than the built-in one is told with its line and changes nothing.
TEST_F(ProgramTextsTest, TheSectionGivesItsKeysAndFaultyLinesAreTold) {
    const std::vector<Text> lines = {
        U"<Menu>",
        U"ReadBeyondEnd=not in the section",
        U"<Texts>",
        U"  ReadBeyondEnd = Lesen über das Dateiende hinaus  ",
        U"ENOTDIR=Kein Verzeichnis",
        U"FileError=%1 – %2",
        U"NotFound=wurde nicht gefunden",       // lacks %1
        U"CannotOpenFile=„%1“ %2",              // adds %2
        U"Unknown=text",
        U"no equals sign",
        U"Timer=",
        U"",
        U"<Access>",
        U"Timer=not in the section",
    };
    std::vector<std::string> warnings;
    ProgramTexts texts = ParseProgramTexts(lines, &warnings, "Deutsch.lng");
    EXPECT_EQ(texts[P::ReadBeyondEnd], "Lesen über das Dateiende hinaus");
    EXPECT_EQ(texts[P::ENOTDIR_], "Kein Verzeichnis");
    EXPECT_EQ(texts[P::FileError], "%1 – %2");
    EXPECT_EQ(texts[P::NotFound], "%1 is not found!");
    EXPECT_EQ(texts[P::CannotOpenFile], "Cannot open file \"%1\".");
    EXPECT_EQ(texts[P::Timer], "Timer");
    ASSERT_EQ(warnings.size(), 5u);
    EXPECT_EQ(warnings[0].rfind("Deutsch.lng, line 7: ", 0), 0u) << warnings[0];
    EXPECT_EQ(warnings[4].rfind("Deutsch.lng, line 11: ", 0), 0u) << warnings[4];
}

TEST_F(ProgramTextsTest, SayFillsTheValuesAndTheSystemsErrorsComeInTheCoursesWords) {
    EXPECT_EQ(FillText("%1: %2 (%1) 100% %3", {"a", "b"}), "a: b (a) 100% ");
    EXPECT_EQ(Say(P::SoundFileCannotPlay, {"b.wav", "it is not a RIFF/WAVE file"}),
              "The sound file \"b.wav\" cannot be played: it is not a RIFF/WAVE file.");
    EXPECT_EQ(SystemErrorText(ENOTDIR), "Not a directory");
    ProgramTexts german;
    german.Set(P::ENOTDIR_, "Kein Verzeichnis");
    UseProgramTexts(german);
    EXPECT_EQ(SystemErrorText(ENOTDIR), "Kein Verzeichnis");
    // An error the files give no words for keeps the system's own.
    EXPECT_EQ(SystemErrorText(EPIPE), std::strerror(EPIPE));
}

// What the core layers write, in the language of the texts in use: the record's errors, the
// content folder's.
TEST_F(ProgramTextsTest, TheMessagesOfTheCoreAreInTheLanguageInUse) {
    test::TempDir dir;
    UseProgramTexts(ReadProgramTexts(ContentFolder(ZORV_SOURCE_DIR "/data"), 2));
    dir.write("CWK-german.dat", "\x05\x02");
    Settings settings{};
    EXPECT_EQ(LoadKund(dir / "CWK-german.dat", settings).error,
              (dir / "CWK-german.dat").string() + ": Lesen über das Dateiende hinaus");
    dir.write("file", "");
    EXPECT_EQ(LoadKund(dir / "file" / "CWK.dat", settings).error,
              (dir / "file" / "CWK.dat").string() + ": Kein Verzeichnis");

    std::filesystem::create_directory(dir / "Deu.txt");
    EXPECT_EQ(ContentFolder(dir.path()).ReadLines("Deu.txt").error, "Deu.txt ist keine gewöhnliche Datei.");

    // A learner's own text file: a folder given for it, a file that is gone.
    EXPECT_EQ(ReadLearnerFile(dir / "Deu.txt").error, SystemErrorText(EISDIR));
    EXPECT_EQ(ReadLearnerFile(dir / "gone.txt").error, SystemErrorText(ENOENT));
    EXPECT_NE(SystemErrorText(EISDIR), std::strerror(EISDIR));

}

// Every shipped language file gives every text, each in its own language: no line is refused, and
// the messages are not the English ones (the Russian course keeps the captions of its design).
TEST_F(ProgramTextsTest, ShippedLanguageFilesGiveEveryTextInTheirOwnLanguage) {
    const ContentFolder data(ZORV_SOURCE_DIR "/data");
    const ProgramTexts english;
    for (const Course &course : Courses) {
        SCOPED_TRACE(course.name);
        LinesRead file = data.ReadLines(course.languageFile);
        ASSERT_TRUE(file.ok());
        const std::vector<Text> lines = DecodeLines(file.lines, CodePageOfKeyboard(course.keyboardNo));
        std::set<std::string> given;
        bool inSection = false;
        for (const Text &line : lines) {
            inSection = line == ProgramTextsHeader || (inSection && !(line.size() && line[0] == U'<'));
            if (inSection && line.find(U'=') != Text::npos)
                given.insert(Utf8Encode(line.substr(0, line.find(U'='))));
        }
        for (const ProgramTextEntry &e : ProgramTextTable)
            EXPECT_TRUE(given.contains(e.name)) << e.name;
        std::vector<std::string> warnings;
        const ProgramTexts texts = ParseProgramTexts(lines, &warnings, course.languageFile);
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        // The screen reader's section, read by the same reader, refuses no line either.
        ParseAccessibleTexts(lines, &warnings, course.languageFile);
        EXPECT_EQ(warnings, std::vector<std::string>{});
        if (course.keyboardNo == 1)
            continue;
        for (ProgramText key : {P::HelpItem, P::NotFound, P::CourseAlreadyOpen, P::ReadBeyondEnd, P::SoundRacing,
                                P::RecordingTooLong, P::ENOTDIR_, P::EACCES_, P::BandItem, P::BandTitle, P::BandOn,
                                P::BandSnr, P::BandListen, P::BandCancel, P::BandNotKept, P::SendingTitle,
                                P::SendingPad, P::SendingPortGone, P::FistSummary, P::FistCharGapsShort,
                                P::SendingEchoWord, P::SendingResultWrong})
            EXPECT_NE(texts[key], english[key]) << ProgramTextTable[static_cast<std::size_t>(key)].name;
        const bool keepsDesign = course.keyboardNo == RussianCourse;
        for (ProgramText key : {P::Timer, P::Active, P::Only, P::Real, P::TestStop})
            EXPECT_EQ(texts[key] == english[key], keepsDesign)
                << ProgramTextTable[static_cast<std::size_t>(key)].name;
    }
}

} // namespace
} // namespace zorv
