// SPDX-License-Identifier: GPL-3.0-or-later
// The items of an attempt for each mode, from the shipped practice content.
#include <gtest/gtest.h>

#include "practice_fixture.h"
#include "training/practice_items.h"

using namespace zorv;

namespace {

// Runs MakePracticeItems for each practice mode on the shipped content and checks how many items
// come out, which characters they use, and which reason is given when none can be made. Shipped
// loads the content in the spelling of one course; the tests then set OwnText or OwnList on their
// copy to stand for what the learner supplied. That copy is changed as a test goes on, so the
// order of the steps within a test matters.
PracticeContent Shipped(int course, const char *language) {
    PracticeContentRead read = LoadPracticeContent(ContentFolder(ZORV_SOURCE_DIR "/data"), language,
                                                   test::ShippedPracticeCourse(course).Alphabet);
    EXPECT_EQ(read.FailedFile, "");
    return read.Content;
}

} // namespace

TEST(PracticeItems, EveryModeMakesItsItemsOrSaysWhyNot) {
    PracticeContent content = Shipped(1, "en");
    const Text lesson2 = LearnedChars(test::ShippedPracticeCourse(1).Order, 2);
    // 43 characters, which the default options split into the two items expected of the text mode.
    content.OwnText = U"the quick brown fox jumps over the lazy dog";
    struct Case {
        PracticeMode mode;
        bool learnedOnly;
        std::size_t items;
        PracticeLack lack;
    } cases[] = {
        {PracticeMode::Words, false, 25, PracticeLack::None},
        {PracticeMode::Words, true, 25, PracticeLack::None},
        {PracticeMode::Callsigns, false, 50, PracticeLack::None},
        {PracticeMode::Callsigns, true, 0, PracticeLack::NoDigit},
        {PracticeMode::Qso, false, 5, PracticeLack::None}, // at least five overs
        {PracticeMode::Qso, true, 5, PracticeLack::None},  // a contact needs the whole alphabet
        {PracticeMode::Qtc, false, 10, PracticeLack::None},
        {PracticeMode::Text, false, 2, PracticeLack::None},
        {PracticeMode::Instant, true, 50, PracticeLack::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(PracticeModeRowOf(c.mode).Name + std::string(c.learnedOnly ? " learned" : ""));
        PracticeOptions options;
        options.LearnedOnly = c.learnedOnly;
        options.Learned = lesson2;
        SeededRandomSource random(3);
        PracticeItemsMade made = MakePracticeItems(PracticeModeRowOf(c.mode), content, options, random);
        EXPECT_EQ(made.Lack, c.lack);
        // The number of overs varies from contact to contact, so only a lower bound holds; the
        // other modes give an exact count.
        if (c.mode == PracticeMode::Qso) {
            EXPECT_GE(made.Items.size(), c.items);
        } else {
            EXPECT_EQ(made.Items.size(), c.items);
        }
        for (const Text &item : made.Items) {
            // The blank is allowed on top of the alphabet because overs, QTC lines and text chunks
            // hold several words.
            EXPECT_TRUE(AllIn(item, content.Alphabet.Chars + U' '));
            if (c.learnedOnly && c.mode != PracticeMode::Qso) {
                EXPECT_TRUE(AllIn(item, lesson2));
            }
        }
    }
    // The learner's count, where the mode has one.
    for (PracticeMode mode :
         {PracticeMode::Words, PracticeMode::Callsigns, PracticeMode::Qtc, PracticeMode::Instant}) {
        PracticeOptions options;
        // Replaces the counts seen above, which come from the modes when the options name none: 25
        // words, 50 calls, 10 QTC lines and 50 instant characters.
        options.Items = 12;
        SeededRandomSource random(3);
        EXPECT_EQ(MakePracticeItems(PracticeModeRowOf(mode), content, options, random).Items.size(), 12u)
            << PracticeModeRowOf(mode).Name;
    }
    // Comes last because the cases above need the text.
    content.OwnText.clear();
    SeededRandomSource random(1);
    EXPECT_EQ(MakePracticeItems(PracticeModeRowOf(PracticeMode::Text), content, {}, random).Lack, PracticeLack::NoText);
}

TEST(PracticeItems, TheLearnersOwnListTakesThePlaceOfTheShippedOne) {
    PracticeContent content = Shipped(3, "ru");
    // The one list serves both modes: here its entries are read as calls, further down as words.
    content.OwnList = {U"UA3ABC", U"R7AA"};
    SeededRandomSource random(8);
    PracticeItemsMade calls = MakePracticeItems(PracticeModeRowOf(PracticeMode::Callsigns), content, {}, random);
    // Two calls fill fifty items, so a short list is drawn from again and again and does not
    // shorten the attempt.
    ASSERT_EQ(calls.Items.size(), 50u);
    for (const Text &call : calls.Items)
        EXPECT_TRUE(call == U"уа3абц" || call == U"р7аа");
    // "№" has no code in the Russian course, so it must not turn up among the items. When it is
    // the only entry, the list counts as having no words and the shipped words do not step in.
    content.OwnList = {U"мир", U"дом", U"№"};
    PracticeItemsMade words = MakePracticeItems(PracticeModeRowOf(PracticeMode::Words), content, {}, random);
    for (const Text &word : words.Items)
        EXPECT_TRUE(word == U"мир" || word == U"дом");
    content.OwnList = {U"№"};
    EXPECT_EQ(MakePracticeItems(PracticeModeRowOf(PracticeMode::Words), content, {}, random).Lack,
              PracticeLack::NoWords);
}
