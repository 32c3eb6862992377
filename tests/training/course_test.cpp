// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/course.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "training/trainer_state.h"

namespace zorv {
namespace {

const Text BuiltInLetters = U"tmoeishagfpdlwbzqjyunxkrvc";

Text OrderOf(const Text &letters) {
    return letters + Digits + Signs;
}

// The first `count` of 27 distinct letters.
Text Letters(int count) {
    return Text(U"abcdefghijklmnopqrstuvwxyz\u00E4").substr(0, static_cast<std::size_t>(count));
}

std::string Utf8(const Text &text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TEST(CutCourse, LessonLimitsFollowTheLetterCount) {
    struct Case {
        int letters, lastLetter, lastDigit, last;
    };
    for (const Case &c : std::vector<Case>{{26, 7, 9, 12},
                                           {24, 6, 8, 11},
                                           {25, 7, 9, 12},
                                           {27, 7, 9, 12},
                                           {4, 1, 3, 6},
                                           {1, 1, 3, 6},
                                           {0, 0, 2, 5}}) {
        auto shape = CutCourse(OrderOf(Letters(c.letters)));
        ASSERT_TRUE(shape) << c.letters;
        EXPECT_EQ(*shape, (CourseShape{c.letters, c.lastLetter, c.lastDigit, c.last})) << c.letters;
    }
}

TEST(CutCourse, OrderWithoutDigitsBuildsNoCourse) {
    EXPECT_FALSE(CutCourse(U""));
    EXPECT_FALSE(CutCourse(BuiltInLetters));
}

// The built-in teaching order, lesson by lesson.
TEST(LessonCharsFor, BuiltInOrderLessonByLesson) {
    const Text order = OrderOf(BuiltInLetters);
    const CourseShape shape = *CutCourse(order);
    struct Case {
        int lesson;
        LessonKind kind;
        Text lessonChars, newChars;
        std::vector<int> exercises;
    };
    const std::vector<Case> cases = {
        {1, LessonKind::Letters, U"tmoe", U"tmoe", {1, 2, 4}},
        {2, LessonKind::Letters, U"tmoeisha", U"isha", {1, 2, 3, 4}},
        {3, LessonKind::Letters, U"tmoeishagfpd", U"gfpd", {1, 2, 3, 4}},
        {4, LessonKind::Letters, U"tmoeishagfpdlwbz", U"lwbz", {1, 2, 3, 4}},
        {5, LessonKind::Letters, U"tmoeishagfpdlwbzqjyu", U"qjyu", {1, 2, 3, 4}},
        {6, LessonKind::Letters, U"tmoeishagfpdlwbzqjyunxk", U"nxk", {1, 2, 3, 4}},
        {7, LessonKind::Letters, BuiltInLetters, U"rvc", {1, 2, 3, 4}},
        {8, LessonKind::Digits, U"12345", U"12345", {1, 2, 4}},
        {9, LessonKind::Digits, U"1234567890", U"67890", {1, 2, 3, 4}},
        {10, LessonKind::Signs, U".,?", U".,?", {1, 2, 4}},
        {11, LessonKind::Signs, U".,?/+=", U"/+=", {1, 2, 3, 4}},
        {12, LessonKind::LastSigns, Signs, U"@\u00A7", {1, 2, 3}},
        {13, LessonKind::AllChars, order, U"@\u00A7", {4}},
    };
    for (const Case &c : cases) {
        const LessonContent lesson = LessonCharsFor(order, shape, c.lesson);
        EXPECT_EQ(lesson.Kind, c.kind) << "lesson " << c.lesson;
        EXPECT_EQ(Utf8(lesson.LessonChars), Utf8(c.lessonChars)) << "lesson " << c.lesson;
        EXPECT_EQ(Utf8(lesson.NewChars), Utf8(c.newChars)) << "lesson " << c.lesson;
        std::vector<int> exercises;
        for (int e = 0; e <= 5; ++e)
            if (HasExercise(shape, c.lesson, e))
                exercises.push_back(e);
        EXPECT_EQ(exercises, c.exercises) << "lesson " << c.lesson;
    }
}

// Letters each letter lesson adds, for orders of 24, 25 and 27 letters (r = 0, 1, 3).
TEST(LessonCharsFor, LastLessonsHoldThreeLettersWhenTheCountIsNotAMultipleOfFour) {
    struct Case {
        int letters;
        std::vector<int> added;
    };
    for (const Case &c : std::vector<Case>{{24, {4, 4, 4, 4, 4, 4}},
                                           {25, {4, 4, 4, 4, 3, 3, 3}},
                                           {26, {4, 4, 4, 4, 4, 3, 3}},
                                           {27, {4, 4, 4, 4, 4, 4, 3}}}) {
        const Text order = OrderOf(Letters(c.letters));
        const CourseShape shape = *CutCourse(order);
        ASSERT_EQ(shape.LastLetterLesson, static_cast<int>(c.added.size())) << c.letters;
        int k = 0;
        for (int n = 1; n <= shape.LastLetterLesson; ++n) {
            k += c.added[static_cast<std::size_t>(n - 1)];
            EXPECT_EQ(LetterCount(shape, n), k) << c.letters << " letters, lesson " << n;
            const LessonContent lesson = LessonCharsFor(order, shape, n);
            EXPECT_EQ(Utf8(lesson.LessonChars), Utf8(order.substr(0, static_cast<std::size_t>(k))));
            EXPECT_EQ(Utf8(lesson.NewChars), Utf8(order.substr(static_cast<std::size_t>(k - c.added[n - 1]),
                                                               static_cast<std::size_t>(c.added[n - 1]))));
        }
        // The digits follow the last letter lesson whatever the letter count.
        EXPECT_EQ(LessonCharsFor(order, shape, shape.LastLetterLesson + 1).LessonChars, U"12345");
    }
}

// Every letter count an alphabet file allows: the letter lessons cover the letters in order,
// each lesson's NewChars being exactly the letters it adds; small courses stay well formed.
TEST(LessonCharsFor, LetterLessonsCoverEveryLetterOnceForAnyCount) {
    for (int count = 1; count <= 27; ++count) {
        const Text order = OrderOf(Letters(count));
        const CourseShape shape = *CutCourse(order);
        Text covered;
        for (int n = 1; n <= shape.LastLetterLesson; ++n) {
            const LessonContent lesson = LessonCharsFor(order, shape, n);
            ASSERT_EQ(lesson.Kind, LessonKind::Letters);
            EXPECT_EQ(Utf8(lesson.LessonChars), Utf8(covered + lesson.NewChars))
                << count << " letters, lesson " << n;
            EXPECT_FALSE(lesson.NewChars.empty());
            EXPECT_LE(lesson.NewChars.size(), 4u);
            covered = lesson.LessonChars;
        }
        EXPECT_EQ(Utf8(covered), Utf8(Letters(count))) << count << " letters";
    }
}

TEST(LessonCharsFor, CourseWithoutLettersStartsWithTheDigits) {
    const Text order = OrderOf(U"");
    const CourseShape shape = *CutCourse(order);
    const LessonContent first = LessonCharsFor(order, shape, 1);
    EXPECT_EQ(first.Kind, LessonKind::Digits);
    EXPECT_EQ(first.LessonChars, U"12345");
    EXPECT_TRUE(IsFirstLessonOfKind(shape, 1));
    EXPECT_FALSE(HasExercise(shape, 1, 3));
}

// A lesson number below 1 (a damaged settings file) or an order that lost its signs must not
// reach outside the order.
TEST(LessonCharsFor, OutOfRangeLessonsAndMissingSignsGiveEmptyLessons) {
    const Text order = OrderOf(Letters(25));
    const CourseShape shape = *CutCourse(order);
    EXPECT_EQ(LetterCount(shape, 0), 0);
    EXPECT_EQ(LetterCount(shape, -3), 0);
    EXPECT_TRUE(LessonCharsFor(order, shape, 0).LessonChars.empty());
    EXPECT_TRUE(LessonCharsFor(order, shape, 0).NewChars.empty());

    const Text noSigns = Letters(8) + Digits;
    const CourseShape cut = *CutCourse(noSigns);
    EXPECT_TRUE(LessonCharsFor(noSigns, cut, cut.LastDigitLesson + 1).LessonChars.empty());
    EXPECT_TRUE(LessonCharsFor(noSigns, cut, cut.LastLesson).LessonChars.empty());
    EXPECT_EQ(LessonCharsFor(noSigns, cut, cut.LastLesson + 1).LessonChars, noSigns);
    // Far beyond the course is the all-characters lesson.
    EXPECT_EQ(LessonCharsFor(order, shape, 200).Kind, LessonKind::AllChars);
    EXPECT_TRUE(HasExercise(shape, 200, 4));
}

} // namespace
} // namespace zorv
