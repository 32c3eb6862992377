// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cutting the course from the teaching order: the letters four (at the end three) a lesson, two
// digit lessons, three sign lessons and the all-characters lesson. Pure functions; the main window
// copies the results into the trainer state and sets its controls.
#include <optional>

#include "content/text.h"

namespace zorv {

struct CourseShape {
    int Letters = 0; // L: the letters in front of "1" in the order
    int LastLetterLesson = 0;
    int LastDigitLesson = 0; // LastLetterLesson + 2
    int LastLesson = 0;      // LastDigitLesson + 3, the last sign lesson; LastLesson + 1 has all characters
    friend bool operator==(const CourseShape &, const CourseShape &) = default;
};

// The shape of the course, or nothing when the order holds no "1" (no alphabet loaded yet):
// then no lesson can be built and the previous lesson texts stay as they are.
std::optional<CourseShape> CutCourse(const Text &charOrder);

enum class LessonKind {
    Letters,   // 1 .. LastLetterLesson
    Digits,    // LastLetterLesson + 1, + 2
    Signs,     // LastDigitLesson + 1, + 2
    LastSigns, // LastLesson: all eight signs
    AllChars,  // beyond LastLesson
};

LessonKind KindOfLesson(const CourseShape &shape, int lessonNo);

// K: how many letters of the order a letter lesson practises (the letters of all lessons up to it).
// Kept within 0..Letters, so a lesson number below 1 practises nothing.
int LetterCount(const CourseShape &shape, int lessonNo);

struct LessonContent {
    LessonKind Kind = LessonKind::Letters;
    Text LessonChars; // the characters practised in the lesson
    Text NewChars;    // the tail of LessonChars that the lesson introduces (at most 5)
    friend bool operator==(const LessonContent &, const LessonContent &) = default;
};

// The characters of lesson `lessonNo`. A digit or sign lesson takes its characters from the order
// starting at "1" or "."; when the order lacks that character the lesson is empty.
LessonContent LessonCharsFor(const Text &charOrder, const CourseShape &shape, int lessonNo);

// Lesson 1, the first digit lesson and the first sign lesson: LessonChars equals NewChars, so they
// have no lesson drill (exercise 3).
bool IsFirstLessonOfKind(const CourseShape &shape, int lessonNo);

// Whether lesson `lessonNo` has exercise `exerciseNo` (1 presentation, 2 new-character drill,
// 3 lesson drill, 4 groups).
bool HasExercise(const CourseShape &shape, int lessonNo, int exerciseNo);

} // namespace zorv
