// SPDX-License-Identifier: GPL-3.0-or-later
// The characters of practice texts in each course's spelling, and the characters learned so far.
#include <gtest/gtest.h>

#include "practice_fixture.h"
#include "training/practice_chars.h"

using namespace zorv;

TEST(PracticeChars, EachCourseSpellsLatinTextByTheCodesItHas) {
    struct Case {
        int course;
        Text text;
        std::optional<Text> spelt;
    } cases[] = {
        {1, U"DL1ABC/P", U"dl1abc/p"},
        {1, U"CQ DE G3XYZ =+?", U"cq de g3xyz =+?"},
        {1, U"café", std::nullopt},       // é has no code in the international course
        {1, U"ЖЖ", std::nullopt},
        {2, U"Über Öl", U"über öl"},
        {3, U"UA3ABC", U"уа3абц"},         // the Russian letters of the same codes
        {3, U"QTH WX", U"щтх вь"},
        {3, U"Ёлка", U"елка"},            // ё is sent as е
        {4, U"HI İKİ", U"hı iki"},        // I is the dotless ı, İ the dotted i
        {4, U"ŞÇĞ", U"şçğ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.course);
        EXPECT_EQ(SpellInCourse(c.text, test::ShippedPracticeCourse(c.course).Alphabet), c.spelt);
    }
}

TEST(PracticeChars, ACopyTypedOnALatinKeyboardIsReadInTheCourse) {
    EXPECT_EQ(CopyInCourse(U"UA3abc #", test::ShippedPracticeCourse(3).Alphabet), U"уа3абц #");
    EXPECT_EQ(CopyInCourse(U"дл1", test::ShippedPracticeCourse(3).Alphabet), U"дл1");
    EXPECT_EQ(CopyInCourse(U"DL1é", test::ShippedPracticeCourse(1).Alphabet), U"dl1é");
}

TEST(PracticeChars, DisplayCaseGivesTheCapitalsOfEachCourse) {
    EXPECT_EQ(DisplayCase(U"dl1abc/p", test::ShippedPracticeCourse(1).Alphabet), U"DL1ABC/P");
    EXPECT_EQ(DisplayCase(U"уа3абц", test::ShippedPracticeCourse(3).Alphabet), U"УА3АБЦ");
    EXPECT_EQ(DisplayCase(U"hı iki şü", test::ShippedPracticeCourse(4).Alphabet), U"HI İKİ ŞÜ");
}

TEST(PracticeChars, LearnedCharsAreTheLessonsUpToTheLearnersLesson) {
    const Text order = test::ShippedPracticeCourse(1).Order;
    EXPECT_EQ(LearnedChars(order, 0), U"");
    EXPECT_EQ(LearnedChars(order, 1), order.substr(0, 4));
    EXPECT_EQ(LearnedChars(order, 2), order.substr(0, 8));
    // The first digit lesson adds five digits to every letter.
    const Text digits = LearnedChars(order, 8);
    EXPECT_EQ(digits.size(), 26u + 5);
    EXPECT_NE(digits.find(U'1'), Text::npos);
    EXPECT_EQ(digits.find(U'6'), Text::npos);
    EXPECT_EQ(LearnedChars(order, 99).size(), order.size());
    EXPECT_EQ(LearnedChars(U"abc", 3), U""); // an order without digits has no lessons
}
