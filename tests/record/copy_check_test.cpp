// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/copy_check.h"

#include <gtest/gtest.h>

namespace zorv {
namespace {

// Marks of the sent characters as letters: r right, w wrong, m missing.
std::string SentMarks(const CopyAlignment &a) {
    // One letter stands for each sent character, in the order sent. Extra typed characters add no
    // letter, so a copy with extras is told apart only by its count.
    std::string marks;
    for (CopyMark m : a.SentMarks)
        marks += m == CopyMark::Right ? 'r' : m == CopyMark::Wrong ? 'w' : 'm';
    return marks;
}

TEST(CopyCheck, AlignsTheCopyWithTheTextSent) {
    struct Case {
        const char *what;
        // Blanks and line breaks separate groups and are not marked: "abcde fghij" gives ten
        // marks, not eleven.
        Text sent, copy;
        std::string marks;
        int extra;
        double percent; // right of sent + extra
    };
    // The rows fix which alignment wins where several would do. For "abdce" the answer is two
    // wrong (3 of 5, 60), although one missing and one extra would also explain it. In "abcde fghi
    // xklmno" the j is missing and the x extra, not one wrong: 14 right of 15 sent + 1 extra. With
    // nothing sent and nothing typed the share is set to 100, as 0 of 0 has no value.
    const Case cases[] = {
        {"all right, groups and case as typed", U"abcde fghij", U"ABCDE\nfghij", "rrrrrrrrrr", 0, 100},
        {"typed without blanks", U"abcde fghij", U"abcdefghij", "rrrrrrrrrr", 0, 100},
        {"a blank typed one place off", U"abcde fghij", U"abcd efghij", "rrrrrrrrrr", 0, 100},
        {"one missed: the rest stays right", U"abcde fghij", U"abde fghij", "rrmrrrrrrr", 0, 90},
        {"one extra lowers the share", U"abcde", U"abxcde", "rrrrr", 1, 100.0 * 5 / 6},
        {"one wrong", U"abcde", U"abxde", "rrwrr", 0, 80},
        {"two swapped in one group: both wrong in their places", U"abcde", U"abdce", "rrwwr", 0, 60},
        {"swapped across groups", U"abcde fghij", U"abcdf eghij", "rrrrwwrrrr", 0, 80},
        {"missed in group 2, extra in group 3", U"abcde fghij klmno", U"abcde fghi xklmno",
         "rrrrrrrrrmrrrrr", 1, 100.0 * 14 / 16},
        {"missed at the end of group 1, extra at the start of group 2", U"abcde fghij", U"abcd xfghij",
         "rrrrmrrrrr", 1, 100.0 * 9 / 11},
        {"a whole group missed", U"abcde fghij klmno", U"abcde klmno", "rrrrrmmmmmrrrrr", 0, 100.0 * 10 / 15},
        {"a group typed twice", U"abcde fghij", U"abcde abcde fghij", "rrrrrrrrrr", 5, 100.0 * 10 / 15},
        {"empty copy: everything missing", U"abcde fghij", U"", "mmmmmmmmmm", 0, 0},
        {"copy longer than the text", U"abc", U"abcdefg", "rrr", 4, 100.0 * 3 / 7},
        {"missed at the start", U"abcde", U"bcde", "mrrrr", 0, 80},
        {"missed at the end", U"abcde", U"abcd", "rrrrm", 0, 80},
        {"two wrong, one extra", U"етаин мтсов", U"етаин втсо рр", "rrrrrwrrrw", 1, 100.0 * 8 / 11},
        {"Cyrillic capitals and Ё", U"жёэ", U"ЖЁЭ", "rrr", 0, 100},
        {"nothing sent, nothing typed", U"", U"", "", 0, 100},
        {"nothing sent, something typed", U"", U"ab", "", 2, 0},
        {"only blanks typed", U"ab", U"  \n ", "mm", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CopyAlignment a = AlignCopy(c.sent, c.copy);
        EXPECT_EQ(SentMarks(a), c.marks);
        EXPECT_EQ(a.Extra, c.extra);
        EXPECT_DOUBLE_EQ(a.PercentRight, c.percent);
        // Each sent character is right, wrong or missing, exactly one of them. Pairs also holds
        // the extras: "abxcde" for "abcde" gives 5 + 1 = 6.
        EXPECT_EQ(a.Right + a.Wrong + a.Missing, a.SentCount);
        EXPECT_EQ(static_cast<int>(a.Pairs.size()), a.SentCount + a.Extra);
    }
}

TEST(CopyCheck, PairsKeepWhatWasSentWhatWasTypedAndWhere) {
    CopyAlignment a = AlignCopy(U"abc de", U"aXcz e");
    // The last two numbers are group and place, both from 1. A sent character keeps the place it
    // was sent in: e is 2, 2 though typed first in its group. The side that has no character holds
    // 0.
    const std::vector<AlignedChar> expected = {{CopyMark::Right, U'a', U'a', 1, 1},
                                               {CopyMark::Wrong, U'b', U'X', 1, 2},
                                               {CopyMark::Right, U'c', U'c', 1, 3},
                                               {CopyMark::Extra, 0, U'z', 1, 4},
                                               {CopyMark::Missing, U'd', 0, 2, 1},
                                               {CopyMark::Right, U'e', U'e', 2, 2}};
    EXPECT_EQ(a.Pairs, expected);
}

TEST(CopyCheck, APastedNovelIsCutToASmallTableAndCountedExtra) {
    Text sent(250, U'a');
    // Aligning all of it would take a table of 250 x 200000, or 50 million cells.
    Text copy(200000, U'a');
    CopyAlignment a = AlignCopy(sent, copy);
    EXPECT_EQ(a.Right, 250);
    EXPECT_EQ(a.Extra, 200000 - 250);
    // The last extra has place 251, one past the 250 sent, although 200000 were typed: an extra's
    // place is not its position in the copy.
    EXPECT_EQ(a.Pairs.back(), (AlignedChar{CopyMark::Extra, 0, U'a', 1, 251}));
}

TEST(CopyCheck, TheRecordEntryCountsErrorsPerSentCharacter) {
    // The first a is copied as x, the second is missing, and b, c, b are right.
    CopyAlignment a = AlignCopy(U"abcab", U"xbcb");
    CopyCheckEntry e = CopyCheckFor(a, U"xbcb", 9, 1234);
    EXPECT_EQ(e.RunKey, 9);
    EXPECT_EQ(e.WhenMs, 1234);
    EXPECT_EQ(e.Copy, U"xbcb");
    EXPECT_EQ(e.Right, 3);
    EXPECT_EQ(e.Wrong, 1);
    EXPECT_EQ(e.Missing, 1);
    EXPECT_DOUBLE_EQ(e.PercentRight, 60); // 3 right of 5 sent, nothing extra
    // Wrong and missing both count under the character sent, so a has 2. The typed x gets no
    // entry, nor do characters without errors.
    const std::vector<std::pair<char32_t, int>> errors = {{U'a', 2}};
    EXPECT_EQ(e.ErrorsPerChar, errors);
}

} // namespace
} // namespace zorv
