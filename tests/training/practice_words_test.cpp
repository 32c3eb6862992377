// SPDX-License-Identifier: GPL-3.0-or-later
// The words mode's words: filtered by length, frequency and the characters learned, drawn at random.
#include <gtest/gtest.h>

#include "content/word_list.h"
#include "practice_fixture.h"
#include "training/practice_words.h"

using namespace zorv;

TEST(PracticeWords, TheFilterKeepsListOrderAndLeavesOutWhatCannotBeCopied) {
    const PracticeAlphabet alphabet = test::ShippedPracticeCourse(1).Alphabet;
    // THE folds to the same lower-case word as The and appears once in the results; café and it's
    // are dropped although their four characters fit the range 2 to 8.
    const std::vector<Text> list = {U"The", U"a", U"of", U"THE", U"café", U"question", U"qth", U"73", U"it's"};
    struct Case {
        // In order: shortest length, longest length, how many of the list's leading words count,
        // and the characters allowed; 0 and an empty text set no limit. So {1, 8, 3} keeps the, a
        // and of, while the characters theo reject of for its f.
        WordFilter filter;
        std::vector<Text> words;
    } cases[] = {
        {{2, 8, 0, U""}, {U"the", U"of", U"question", U"qth", U"73"}},
        {{3, 3, 0, U""}, {U"the", U"qth"}},
        {{1, 8, 3, U""}, {U"the", U"a", U"of"}},
        {{1, 8, 0, U"theo"}, {U"the"}},
        {{1, 8, 0, U"af"}, {U"a"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UsableWords(list, c.filter, alphabet), c.words);
}

// "Limit to the characters learned so far" at lesson 2: only lesson 1 and 2 characters are drawn.
TEST(PracticeWords, LimitedToLessonTwoDrawsOnlyItsCharacters) {
    for (int course : {1, 2, 3, 4}) {
        SCOPED_TRACE(course);
        test::PracticeCourse shipped = test::ShippedPracticeCourse(course);
        // Indexed by course number, which starts at 1, so the first slot only fills the gap.
        static const char *languages[] = {"", "en", "de", "ru", "tr"};
        const auto list = ParseWordList(test::ShippedList(WordListFileName(languages[course]).c_str()));
        const Text learned = LearnedChars(shipped.Order, 2);
        ASSERT_EQ(learned.size(), 8u);
        const auto words = UsableWords(list, {2, 8, 0, learned}, shipped.Alphabet);
        // More than one word is also what lets the loop below demand that no draw repeats the one
        // before.
        ASSERT_GE(words.size(), 5u) << "too few words for a learner at lesson 2";
        SeededRandomSource random(7);
        Text previous;
        for (int i = 0; i < 200; ++i) {
            Text word = DrawWord(words, previous, random);
            EXPECT_TRUE(AllIn(word, learned)) << std::string(word.begin(), word.end());
            EXPECT_NE(word, previous);
            previous = word;
        }
    }
}

TEST(PracticeWords, ASeedDrawsTheSameWordsAndNothingFromAnEmptyList) {
    const std::vector<Text> words = {U"one", U"two", U"three", U"four"};
    // Equal seeds keep both sources in step as long as each makes the same draws.
    SeededRandomSource a(3), b(3);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(DrawWord(words, {}, a), DrawWord(words, {}, b));
    EXPECT_EQ(DrawWord({}, {}, a), U"");
    // With a single word the ban on repeats gives way, and the previous word comes again.
    EXPECT_EQ(DrawWord({U"only"}, U"only", a), U"only");
}
