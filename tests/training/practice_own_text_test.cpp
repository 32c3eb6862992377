// SPDX-License-Identifier: GPL-3.0-or-later
// The learner's own text: what the course can send of it, and its chunks.
#include <gtest/gtest.h>

#include "practice_fixture.h"
#include "training/practice_own_text.h"

using namespace zorv;

// Checks the two steps that turn the learner's own text into items: PrepareOwnText reduces it to
// what the course can send, and OwnTextChunks splits a text into pieces of limited length. Blanks,
// tabs and line ends shrink to single blanks, vanish at both ends and are not counted as skipped.
TEST(PracticeOwnText, CharactersWithoutACodeAreSkippedAndCounted) {
    struct Case {
        int course;
        Text raw, sendable;
        int skipped;
        Text kinds;
    } cases[] = {
        {1, U"Hello,  World!\r\n\tNew line.", U"hello, world new line.", 1, U"!"},
        {1, U"«Ça» va — très bien", U"a va trs bien", 5, U"«Ç»—è"},
        {3, U"Привет, мир! Ёж", U"привет, мир еж", 1, U"!"},
        {4, U"IŞIK ılık", U"ışık ılık", 0, U""},
        {1, U"日本語", U"", 3, U"日本語"},
        {1, U"   \n ", U"", 0, U""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.course);
        OwnText own = PrepareOwnText(c.raw, test::ShippedPracticeCourse(c.course).Alphabet);
        EXPECT_EQ(own.Sendable, c.sendable);
        EXPECT_EQ(own.Skipped, c.skipped);
        EXPECT_EQ(own.SkippedKinds, c.kinds);
    }
}

TEST(PracticeOwnText, ChunksBreakAtBlanksAndCutOverlongWords) {
    struct Case {
        Text text;
        // The limit counts the blanks between words: "the quick" is 9 long, so it fits 9 but
        // breaks in two at 8. At 4, "abcdefghij" is cut to "abcd", "efgh" and "ij". A limit of 0
        // gives no chunks.
        int most;
        std::vector<Text> chunks;
    } cases[] = {
        {U"the quick brown fox", 10, {U"the quick", U"brown fox"}},
        {U"the quick brown fox", 9, {U"the quick", U"brown fox"}},
        {U"the quick brown fox", 8, {U"the", U"quick", U"brown", U"fox"}},
        {U"ab abcdefghij cd", 4, {U"ab", U"abcd", U"efgh", U"ij", U"cd"}},
        {U"", 10, {}},
        {U"abc", 0, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OwnTextChunks(c.text, c.most), c.chunks) << c.most;
}
