// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/record_texts.h"

#include <gtest/gtest.h>

#include <set>

#include <cerrno>
#include <fstream>

#include "content/code_page.h"
#include "content/content_folder.h"
#include "content/language_file.h"
#include "content/program_texts.h"
#include "record/record_store.h"
#include "record/record_transfer.h"
#include "../record/record_fixture.h"
#include "temp_dir.h"

namespace zorv {
namespace {

// Checks the texts of the answer record from source to finished message: built-in per keyboard
// number, overlaid by the `<Record>` section of a language file, then filled into start reports,
// transfer messages and the list of due reviews. Texts are UTF-32 and are turned into UTF-8 here,
// so that failed comparisons print readably and can be searched as std::string. The small cases
// build their input in memory or in a temporary folder, while two tests read the language files in
// the source tree's data folder. The transfer test also sets program texts shared beyond the test
// and puts the defaults back at its end.
std::string U8(const Text &t) {
    return Utf8Encode(t);
}

TEST(RecordTexts, EveryLanguageHasEveryTextBuiltIn) {
    // Collects one title per keyboard; a set drops duplicates, so a size of 4 at the end proves
    // that no two languages share a title.
    std::set<Text> titles;
    for (int keyboard = 1; keyboard <= 4; ++keyboard) {
        RecordTexts texts = BuiltInRecordTexts(keyboard);
        // Texts are numbered from 1, so the loop runs up to and including RecordTextCount and
        // leaves index 0 unchecked.
        for (int i = 1; i <= RecordTextCount; ++i)
            EXPECT_FALSE(texts.Lines[static_cast<std::size_t>(i)].empty()) << keyboard << " " << i;
        titles.insert(texts[RecordText::Title]);
        // Every text can be written in its keyboard's code page.
        for (int i = 1; i <= RecordTextCount; ++i)
            EXPECT_TRUE(Encode(texts.Lines[static_cast<std::size_t>(i)], CodePageOfKeyboard(keyboard)))
                << keyboard << " " << i;
    }
    EXPECT_EQ(titles.size(), 4u);
    // A keyboard number outside 1 to 4 must still give usable texts: 0 gets the English title.
    EXPECT_EQ(BuiltInRecordTexts(0)[RecordText::Title], U"Statistics");
}

TEST(RecordTexts, TheSectionReplacesTheBuiltInTextsItHolds) {
    const RecordTexts builtIn = BuiltInRecordTexts(1);
    struct Case {
        const char *what;
        std::vector<Text> lines;
        Text title, charColumn, cannotUse;
    };
    // Lines after `<Record>` are taken by position: the first is the title, the second the
    // character column. In the second case `<Menu>` ends the section, so "Menu" does not become a
    // third text and CannotUse keeps its built-in wording. An empty line uses up its position
    // without replacing anything, which is why "Char" still lands in the second text.
    const Case cases[] = {
        {"no section", {U"<Menu>", U"Menu"}, U"Statistics", U"Character", builtIn[RecordText::CannotUse]},
        {"two texts, then the next section", {U"x", U"<Record>", U"Stats", U"Char", U"<Menu>", U"Menu"}, U"Stats",
         U"Char", builtIn[RecordText::CannotUse]},
        {"an empty line keeps the built-in text", {U"<Record>", U"", U"Char"}, U"Statistics", U"Char",
         builtIn[RecordText::CannotUse]},
        {"cut short by the end of the file", {U"<Record>", U"Stats"}, U"Stats", U"Character",
         builtIn[RecordText::CannotUse]},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RecordTexts texts = ParseRecordSection(c.lines, builtIn);
        EXPECT_EQ(texts[RecordText::Title], c.title);
        EXPECT_EQ(texts[RecordText::CharColumn], c.charColumn);
        EXPECT_EQ(texts[RecordText::CannotUse], c.cannotUse);
    }
    // A full section, with each line carrying its own number, shows that no position is shifted:
    // CannotUse is text 23 and must get the 23rd line after the heading.
    std::vector<Text> full = {U"<Record>"};
    for (int i = 1; i <= RecordTextCount; ++i)
        full.push_back(U"text " + Utf8Decode(std::to_string(i)));
    full.push_back(U"<Menu>");
    RecordTexts texts = ParseRecordSection(full, builtIn);
    EXPECT_EQ(texts[RecordText::CannotUse], U"text 23");
}

TEST(RecordTexts, AreReadInTheCodePageOfTheKeyboard) {
    test::TempDir dir;
    // The keyboard number picks the line of this index, so 3 leads to Russian.lng and 2 to
    // Deutsch.lng. Turkish.lng is listed but not written, which gives the case of a missing file
    // below.
    dir.write("Leng.dat", "English.lng\r\nDeutsch.lng\r\nRussian.lng\r\nTurkish.lng\r\n");
    // The bytes are written in Windows-1251, not UTF-8, so the title only comes out right if the
    // reader uses the code page of keyboard 3.
    dir.write("Russian.lng", *Encode(U"Русский\r\n<Record>\r\nСводка\r\n<Menu>\r\n", CodePage::Windows1251));
    std::vector<std::string> warnings;
    RecordTexts texts = ReadRecordTexts(ContentFolder(dir.path()), 3, &warnings);
    EXPECT_EQ(texts[RecordText::Title], U"Сводка");
    EXPECT_EQ(texts[RecordText::CharColumn], U"Знак"); // built in
    EXPECT_TRUE(warnings.empty());
    // A language file without the section, or none at all: the built-in texts.
    dir.write("Deutsch.lng", "Deutsch\r\n<Menu>\r\nMenü\r\n");
    EXPECT_EQ(ReadRecordTexts(ContentFolder(dir.path()), 2, &warnings)[RecordText::Title], U"Statistik");
    // The list was still empty after the Russian read, so this one warning comes from the German
    // file and must name the section it lacks.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("<Record>"), std::string::npos);
    EXPECT_EQ(ReadRecordTexts(ContentFolder(dir.path()), 4)[RecordText::Title], U"İstatistik");
}

TEST(RecordTexts, TheReportOfAStartIsWordedInTheInterfaceLanguage) {
    const RecordTexts english = BuiltInRecordTexts(1);
    struct Case {
        RecordReport report;
        Text message;
    };
    // The fields are the fault, the record's path, the path of the kept copy and the system's
    // detail. Damaged has two outcomes: with a kept path the message tells of a new record, with
    // an empty one it says that the record cannot be used and gives the detail. No fault gives an
    // empty message.
    const Case cases[] = {
        {{RecordFault::None, "/r/record.sqlite", {}, {}}, U""},
        {{RecordFault::Damaged, "/r/record.sqlite", "/r/record-damaged-2024-05-01.sqlite", "x"},
         U"The answer record was damaged. It was kept as /r/record-damaged-2024-05-01.sqlite and a new record was "
         U"started."},
        {{RecordFault::Damaged, "/r/record.sqlite", {}, "Permission denied"},
         U"The answer record /r/record.sqlite cannot be used (Permission denied). Training goes on without it."},
        {{RecordFault::ReadOnly, "/r/record.sqlite", {}, "read-only file system"},
         U"The answer record /r/record.sqlite cannot be used (read-only file system). Training goes on without it."},
        {{RecordFault::Full, "/r/record.sqlite", {}, {}},
         U"The disk of the answer record /r/record.sqlite is full. Training goes on; the answers are written when "
         U"there is room."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(U8(RecordReportMessage(english, c.report)), U8(c.message));
    RecordReport locked{RecordFault::Locked, "/r/record.sqlite", {}, {}};
    // Text holds one element per code point, so 31 counts characters and not UTF-8 bytes: 15 for
    // the two Russian words with their spaces and 16 for the path.
    EXPECT_EQ(RecordReportMessage(BuiltInRecordTexts(3), locked).substr(0, 31), U"Журнал ответов /r/record.sqlite");
}

// The shipped files hold the section in full, with the same placeholders as the built-in texts,
// and the readers of the other sections still find all theirs.
TEST(RecordTexts, ShippedLanguageFilesHoldTheSectionInFull) {
    const ContentFolder data(ZORV_SOURCE_DIR "/data");
    for (int keyboard = 1; keyboard <= 4; ++keyboard) {
        SCOPED_TRACE(keyboard);
        const RecordTexts builtIn = BuiltInRecordTexts(keyboard);
        // Serves as the fallback instead of builtIn, so that a line missing from a shipped file
        // shows up as empty rather than being hidden by the built-in text.
        RecordTexts empty;
        LanguageIndexRead index = ReadLanguageIndex(data, keyboard);
        ASSERT_TRUE(index.ok());
        LinesRead file = data.ReadLines(index.fileName);
        ASSERT_TRUE(file.ok());
        const RecordTexts shipped =
            ParseRecordSection(DecodeLines(file.lines, CodePageOfKeyboard(keyboard)), empty);
        for (int i = 1; i <= RecordTextCount; ++i) {
            const Text &text = shipped.Lines[static_cast<std::size_t>(i)];
            const Text &own = builtIn.Lines[static_cast<std::size_t>(i)];
            EXPECT_FALSE(text.empty()) << "line " << i;
            // Compares presence on both sides: a placeholder lost in the file fails just as one
            // added there does.
            EXPECT_EQ(text.find(U"%1") != Text::npos, own.find(U"%1") != Text::npos) << U8(text);
            EXPECT_EQ(text.find(U"%2") != Text::npos, own.find(U"%2") != Text::npos) << U8(text);
            EXPECT_EQ(text.find(U"%3") != Text::npos, own.find(U"%3") != Text::npos) << U8(text);
        }
        LanguageFileRead others = ReadLanguageTexts(data, index.fileName, CodePageOfKeyboard(keyboard), {});
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(others.warnings.empty()) << others.warnings.front();
        EXPECT_FALSE(others.texts.MenuTexts[1].empty());
        // Guards against the menu reader picking up a line of the record section as its own first
        // text.
        EXPECT_NE(others.texts.MenuTexts[1], shipped[RecordText::Title]);
    }
}

// The list of reviews: today first with the overdue (the longest overdue first), then each later
// day that has characters due, the signals by their names; an empty schedule says so.
// A transfer's message in the course's language (German here): the system's error in its words,
// SQLite's locked record and full disk as the system's words for them; SQLite's own text, where it
// is all that says why, on a line after the sentence; the program's own checks in no English words.
TEST(RecordTexts, ATransfersFaultIsToldInTheInterfaceLanguage) {
    const ContentFolder data(ZORV_SOURCE_DIR "/data");
    // TransferMessage is given only the record texts, so the German words for system errors have
    // to reach it through these shared program texts. They must be set before the first message is
    // built.
    UseProgramTexts(ReadProgramTexts(data, 2));
    const RecordTexts texts = ReadRecordTexts(data, 2);
    // Detail is filled with English words in each result, so the search for "English" below
    // catches a message that shows the log's wording to the user.
    auto result = [](TransferFault fault, int error, RecordFault cause, std::string library) {
        TransferResult r;
        r.Fault = fault, r.SystemError = error, r.Cause = cause, r.LibraryText = std::move(library);
        r.Detail = "English words for the log";
        return r;
    };
    struct Case {
        const char *what;
        TransferResult result;
        bool exported;
        std::string says;   // in the message
        std::string endsWith; // the line after the sentence, if any
    };
    // The system's words are expected from the error number or, where that is 0, from the cause:
    // Locked gives the words for a busy resource and Full those for no space left, and SQLite's
    // text is then left out. Damaged and Unavailable have no such words, so SQLite's text follows
    // on its own line if there is one.
    const Case cases[] = {
        {"missing file", result(TransferFault::Unreadable, ENOENT, RecordFault::None, {}), false,
         "Datei oder Verzeichnis nicht gefunden", {}},
        {"locked record", result(TransferFault::RecordUnusable, 0, RecordFault::Locked, "database is locked"), false,
         "Das Gerät oder die Ressource ist belegt", {}},
        {"damaged, in SQLite's words",
         result(TransferFault::Damaged, 0, RecordFault::Damaged, "database disk image is malformed"), false,
         "ist beschädigt oder unvollständig; nichts wurde importiert.", "\ndatabase disk image is malformed"},
        {"damaged, by our own check", result(TransferFault::Damaged, 0, RecordFault::None, {}), false,
         "ist beschädigt oder unvollständig; nichts wurde importiert.", {}},
        {"no folder for the record", result(TransferFault::RecordUnusable, 0, RecordFault::None, {}), false,
         "kann gerade nicht geschrieben werden.", {}},
        {"full disk", result(TransferFault::WriteFailed, ENOSPC, RecordFault::Full, {}), true,
         "/tmp/x: Auf dem Gerät ist kein Speicherplatz mehr verfügbar", {}},
        {"full disk, SQLite's fault", result(TransferFault::WriteFailed, 0, RecordFault::Full, "database or disk is full"),
         true, "/tmp/x: Auf dem Gerät ist kein Speicherplatz mehr verfügbar", {}},
        {"an output fault in SQLite's words only",
         result(TransferFault::WriteFailed, 0, RecordFault::Unavailable, "disk I/O error"), true,
         "exportiert werden: /tmp/x", "\ndisk I/O error"},
        {"the record itself", result(TransferFault::IsTheRecord, 0, RecordFault::None, {}), true,
         "/tmp/x ist die Antwortaufzeichnung selbst", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = U8(TransferMessage(texts, c.result, U"/tmp/x", c.exported));
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(message.find("English"), std::string::npos) << message;
        // Empty brackets would mean that a reason was left blank, and a per cent sign that a
        // placeholder was not filled.
        EXPECT_EQ(message.find("()"), std::string::npos) << message;
        EXPECT_EQ(message.find('%'), std::string::npos) << message;
        if (c.endsWith.empty()) {
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            // Searching for an empty string succeeds at position 0, which would fail this check
            // for results without a library text. The character \x01, which is not expected in a
            // message, is searched for instead.
            EXPECT_EQ(message.find(c.result.LibraryText.empty() ? "\x01" : c.result.LibraryText), std::string::npos)
                << message;
        } else {
            // Must stop the test here: with a shorter message the unsigned subtraction below would
            // wrap round and substr would throw.
            ASSERT_GE(message.size(), c.endsWith.size());
            EXPECT_EQ(message.substr(message.size() - c.endsWith.size()), c.endsWith) << message;
        }
    }

    // The real import's results: a file that is not there, one cut short.
    test::TempDir dir;
    const TransferResult missing = ImportRecord(dir / "record.sqlite", dir / "none.zorv-record");
    EXPECT_NE(U8(TransferMessage(texts, missing, U"none", false)).find("Datei oder Verzeichnis nicht gefunden"),
              std::string::npos);
    {
        // The block ends the life of the opened store before ExportRecord works on the same path.
        RecordOpen open = RecordStore::OpenForWriting(dir / "other/record.sqlite");
        ASSERT_TRUE(open.Store);
        std::vector<RecordEntry> many;
        for (int i = 0; i < 3000; ++i)
            many.emplace_back(test::Answer(U'ж', U'и', i));
        ASSERT_TRUE(open.Store->Append(many).ok());
    }
    ASSERT_TRUE(ExportRecord(dir / "other/record.sqlite", dir / "whole.zorv-record").ok());
    const std::string bytes = dir.read("whole.zorv-record");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the import reads the file. Binary mode keeps the bytes as they were exported.
    std::ofstream(dir / "cut.zorv-record", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const TransferResult cut = ImportRecord(dir / "record.sqlite", dir / "cut.zorv-record");
    ASSERT_EQ(cut.Fault, TransferFault::Damaged) << cut.Detail;
    const std::string damaged = U8(TransferMessage(texts, cut, U"cut", false));
    // rfind with position 0 matches only at the start, so the message must begin with the file's
    // name and this sentence.
    EXPECT_EQ(damaged.rfind("cut ist beschädigt oder unvollständig; nichts wurde importiert.", 0), 0u) << damaged;
    EXPECT_EQ(damaged.find("()"), std::string::npos) << damaged;
    // Whether SQLite or the program's own check finds the damage is left open here; only a text
    // from SQLite has to appear, on a line of its own.
    if (!cut.LibraryText.empty()) {
        EXPECT_NE(damaged.find("\n" + cut.LibraryText), std::string::npos) << damaged;
    }
    // Puts default program texts back, so that the German words do not carry over into tests that
    // run later in the same process.
    UseProgramTexts(ProgramTexts{});
}

TEST(RecordTexts, TheDueListGivesEachDayItsCountAndCharacters) {
    const RecordTexts english = BuiltInRecordTexts(1);
    // Fixes today as day 100; the second number of each schedule entry is the day it is due.
    auto lines = [&](const ReviewMap &schedule) {
        std::vector<std::string> out;
        for (const Text &line : DueListLines(english, schedule, 100))
            out.push_back(U8(line));
        return out;
    };
    EXPECT_EQ(lines({}), (std::vector<std::string>{"Nothing is due for review yet."}));
    // Day 97 is overdue and counts under today, ahead of day 100, hence "b a". Day 101 is
    // tomorrow, where "@" is shown by its name `<ka>`, and 116 - 100 gives "In 16 days". Days with
    // nothing due get no line.
    EXPECT_EQ(lines({{"a", {1, 100}}, {"b", {4, 97}}, {"@", {2, 101}}, {"c", {16, 116}}, {"d", {8, 101}}}),
              (std::vector<std::string>{"Today: 2 — b a", "Tomorrow: 2 — <ka> d", "In 16 days: 1 — c"}));
    // Today's line stays even with nothing due, as a count of 0 and a dash, as long as the
    // schedule has an entry. The 3 days come from 103 - 100, not from the entry's first number.
    EXPECT_EQ(lines({{"a", {2, 103}}}), (std::vector<std::string>{"Today: 0 — –", "In 3 days: 1 — a"}));
}

} // namespace
} // namespace zorv
