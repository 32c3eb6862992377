// SPDX-License-Identifier: GPL-3.0-or-later
// The practice window's files: the learner's own files read within a limit and as strict UTF-8,
// the word lists, and the callsign prefix table.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "content/callsign_prefixes.h"
#include "content/learner_file.h"
#include "content/program_texts.h"
#include "content/word_list.h"
#include "temp_dir.h"

using namespace zorv;

// Checks the path from a file's bytes to usable practice material. ReadLearnerFile turns a
// learner's file into text or a status, with a byte limit, while LoadShippedList fetches the
// program's own lists from the data folder. The text then goes to ParseWordList, ParseListSections
// or ParsePrefixTable, which work on text alone and are tested here with literals. The last test
// joins loading and parsing on the shipped files, so an edit to those lists can make it fail
// without any change in code.
TEST(LearnerFile, TellsEachKindOfBadFileApart) {
    test::TempDir dir;
    dir.write("empty.txt", "");
    dir.write("blanks.txt", " \r\n\t\n");
    // E9 opens a three-byte sequence but a line feed follows, so the fault is at offset 3, right
    // after "caf".
    dir.write("latin1.txt", "caf\xE9\n");
    // C0 AF is a two-byte spelling of "/", which strict UTF-8 forbids because one byte is enough.
    dir.write("overlong.txt", "ab\xC0\xAF");
    // These bytes would decode to U+D800, half of a surrogate pair and no character of its own.
    dir.write("surrogate.txt", "\xED\xA0\x80");
    // The file ends after the first byte of a two-byte letter. The offset reported is 2, where the
    // broken sequence starts, not the end of the file.
    dir.write("cut-sequence.txt", "ab\xD0");
    // Starts with a byte order mark, which must not show up in the decoded text compared below.
    dir.write("good.txt", "\xEF\xBB\xBF\xD0\xB0\xD0\xB1 dl1abc\n");
    // An ordinary blocking open of a FIFO for reading waits for a writer, and there is none here,
    // so a reader that did this would hang the test.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        const char *name;
        LearnerFileStatus status;
        std::size_t badOffset;
    } cases[] = {
        {"empty.txt", LearnerFileStatus::Empty, 0},       {"blanks.txt", LearnerFileStatus::Empty, 0},
        {"latin1.txt", LearnerFileStatus::NotUtf8, 3},    {"overlong.txt", LearnerFileStatus::NotUtf8, 2},
        {"surrogate.txt", LearnerFileStatus::NotUtf8, 0}, {"cut-sequence.txt", LearnerFileStatus::NotUtf8, 2},
        {"missing.txt", LearnerFileStatus::Unreadable, 0}, {"fifo", LearnerFileStatus::Unreadable, 0},
        {"good.txt", LearnerFileStatus::Ok, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LearnerFileRead read = ReadLearnerFile(dir / c.name);
        EXPECT_EQ(read.status, c.status);
        if (c.status == LearnerFileStatus::NotUtf8) {
            EXPECT_EQ(read.badOffset, c.badOffset);
        }
        if (c.status == LearnerFileStatus::Unreadable) {
            EXPECT_FALSE(read.error.empty());
        }
    }
    EXPECT_EQ(ReadLearnerFile(dir / "good.txt").text, U"аб dl1abc\n");
    // A FIFO is said to be no file, not an "invalid argument".
    EXPECT_EQ(ReadLearnerFile(dir / "fifo").error, Say(ProgramText::NotAFile));
}

TEST(LearnerFile, AHugeFileIsReadOnlyUpToTheLimitInWholeLines) {
    test::TempDir dir;
    std::string line = "dl1abc g3xyz \xD1\x8F\n"; // 16 bytes, a Cyrillic letter at its end
    std::string bytes;
    while (bytes.size() < 1000)
        bytes += line;
    dir.write("big.txt", bytes);
    // The text is 63 lines of 16 bytes, 1008 in all. Six lines make 96 bytes and a seventh would
    // end at 112, past the limit of 100, so the cut goes back to the end of the sixth.
    LearnerFileRead read = ReadLearnerFile(dir / "big.txt", 100);
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read.cut);
    EXPECT_EQ(read.text.size(), 6u * 15); // six whole lines of 15 characters, no part of the seventh
    EXPECT_EQ(read.text.back(), U'\n');

    // One line past the limit, cut inside a two-byte letter: the broken letter is left out, not bad UTF-8.
    dir.write("one-line.txt", std::string(99, 'a') + "\xD1\x8F");
    // The file has 101 bytes, so the limit falls between the two bytes of the last letter. There
    // is no line end to go back to, so the 99 whole characters before it are kept.
    read = ReadLearnerFile(dir / "one-line.txt", 100);
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read.cut);
    EXPECT_EQ(read.text, Text(99, U'a'));

    // A file exactly as long as the limit is read whole and not marked as cut.
    EXPECT_FALSE(ReadLearnerFile(dir / "one-line.txt", 101).cut);
}

TEST(WordList, SplitsEntriesAndDropsCommentsNotesAndOverlongWords) {
    // A tab ends the entries of its line and the rest is a note, whereas blanks, commas and
    // semicolons separate entries. The word of 41 characters is dropped without losing "ok" behind
    // it, and the one of 40 is just short enough.
    const Text text = U"# a comment\r\nCQ\tcalling any station\nDL1ABC, g3xyz;UA3AAA \n\n" + Text(41, U'x') +
                      U" ok\n" + Text(40, U'y');
    EXPECT_EQ(ParseWordList(text),
              (std::vector<Text>{U"CQ", U"DL1ABC", U"g3xyz", U"UA3AAA", U"ok", Text(40, U'y')}));
}

TEST(WordList, SectionsCollectTheEntriesUnderEachHeader) {
    auto sections = ParseListSections(U"before\n[names]\nJOHN\r\nPETE # ok\n[towns]\nOSLO\n[names]\nANNA\n");
    EXPECT_EQ(sections[""], std::vector<Text>{U"before"});
    // A header that comes again adds to its section, so ANNA follows the earlier names. A "#" in
    // the middle of a line starts no comment here: it and "ok" become entries.
    EXPECT_EQ(sections["names"], (std::vector<Text>{U"JOHN", U"PETE", U"#", U"ok", U"ANNA"}));
    EXPECT_EQ(sections["towns"], std::vector<Text>{U"OSLO"});
}

TEST(CallsignPrefixes, RangesAndLengthsAreSpeltOutAndBadLinesNamed) {
    PrefixTable table = ParsePrefixTable(U"# comment\n"
                                         U"K,N,W\t1-3\tUnited States\n"
                                         U"DA-DC\t2,3\tGermany\r\n"
                                         U"\n"
                                         U"9A\t3,2,3\tCroatia\n"
                                         U"dl\t2\tlower case\n"
                                         U"DA-EC\t2\tranges over two characters\n"
                                         U"DC-DA\t2\tbackwards\n"
                                         U"DL\t0\tno suffix\n"
                                         U"DL\t2-5\ttoo long\n"
                                         U"ABCD\t2\ttoo long a prefix\n"
                                         U"DL\n");
    ASSERT_EQ(table.Blocks.size(), 3u);
    EXPECT_EQ(table.Blocks[0], (PrefixBlock{{U"K", U"N", U"W"}, {1, 2, 3}, U"United States"}));
    // A range runs over the last character only, so DA-DC gives DA, DB and DC. DA-EC would also
    // change the first character and is refused.
    EXPECT_EQ(table.Blocks[1], (PrefixBlock{{U"DA", U"DB", U"DC"}, {2, 3}, U"Germany"}));
    // The lengths 3,2,3 come out sorted and without the repeat.
    EXPECT_EQ(table.Blocks[2], (PrefixBlock{{U"9A"}, {2, 3}, U"Croatia"}));
    // Lines are counted from 1, including the comment and the blank line, though neither of those
    // is bad. A refused line adds no block at all.
    EXPECT_EQ(table.BadLines, (std::vector<int>{6, 7, 8, 9, 10, 11, 12}));
}

// The shipped lists are what the window offers: each word list has its thousand words, the table
// reads without a bad line.
TEST(ShippedPracticeLists, ReadWholeAndUsable) {
    ContentFolder data(ZORV_SOURCE_DIR "/data");
    for (const char *language : {"en", "de", "ru", "tr"}) {
        SCOPED_TRACE(language);
        ShippedListRead read = LoadShippedList(data, WordListFileName(language));
        ASSERT_TRUE(read.ok()) << read.error;
        // The count is taken after parsing, so overlong words and notes in the shipped file do not
        // count towards the thousand.
        EXPECT_GE(ParseWordList(read.text).size(), 1000u);
    }
    ShippedListRead prefixes = LoadShippedList(data, CallsignPrefixesFileName);
    ASSERT_TRUE(prefixes.ok());
    PrefixTable table = ParsePrefixTable(prefixes.text);
    EXPECT_TRUE(table.BadLines.empty());
    EXPECT_GE(table.Blocks.size(), 60u);
    ShippedListRead parts = LoadShippedList(data, QsoPartsFileName);
    ASSERT_TRUE(parts.ok());
    for (const char *section : {"names", "towns", "rigs", "antennas", "weather"})
        EXPECT_FALSE(ParseListSections(parts.text)[section].empty()) << section;
    EXPECT_TRUE(LoadShippedList(data, AbbreviationsFileName).ok());
    EXPECT_EQ(LoadShippedList(data, "no-such-list.txt").status, ReadStatus::Missing);
}
