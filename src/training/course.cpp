// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/course.h"

#include <algorithm>

namespace zorv {

namespace {

// `count` characters of `text` from the 1-based position `from` (0: the character is missing,
// nothing is taken), cut at the end of the text.
Text Slice(const Text &text, int from, int count) {
    if (from < 1 || count < 1 || from > static_cast<int>(text.size()))
        return {};
    return text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
}

Text Tail(const Text &text, std::size_t count) {
    return text.size() <= count ? text : text.substr(text.size() - count);
}

} // namespace

std::optional<CourseShape> CutCourse(const Text &charOrder) {
    int letters = Pos(U'1', charOrder) - 1;
    if (letters < 0)
        return std::nullopt;
    CourseShape shape;
    shape.Letters = letters;
    shape.LastLetterLesson = (letters + 3) / 4;
    shape.LastDigitLesson = shape.LastLetterLesson + 2;
    shape.LastLesson = shape.LastDigitLesson + 3;
    return shape;
}

LessonKind KindOfLesson(const CourseShape &shape, int lessonNo) {
    if (lessonNo <= shape.LastLetterLesson)
        return LessonKind::Letters;
    if (lessonNo <= shape.LastDigitLesson)
        return LessonKind::Digits;
    if (lessonNo < shape.LastLesson)
        return LessonKind::Signs;
    if (lessonNo == shape.LastLesson)
        return LessonKind::LastSigns;
    return LessonKind::AllChars;
}

int LetterCount(const CourseShape &shape, int lessonNo) {
    const int r = shape.Letters % 4;
    const int d = shape.LastLetterLesson - lessonNo; // lessons still to come
    int k = 4 * lessonNo;
    // When L is not a multiple of four, the last 4 - r lessons hold three letters each.
    switch (r) {
    case 1:
        if (d == 2)
            k = 4 * (lessonNo - 1) + 3;
        else if (d == 1)
            k = 4 * (lessonNo - 2) + 6;
        else if (d == 0)
            k = 4 * (lessonNo - 3) + 9;
        break;
    case 2:
        if (d == 1)
            k = 4 * (lessonNo - 1) + 3;
        else if (d == 0)
            k = 4 * (lessonNo - 2) + 6;
        break;
    case 3:
        if (d == 0)
            k = 4 * (lessonNo - 1) + 3;
        break;
    default:
        break;
    }
    return std::clamp(k, 0, shape.Letters);
}

LessonContent LessonCharsFor(const Text &charOrder, const CourseShape &shape, int lessonNo) {
    LessonContent lesson;
    lesson.Kind = KindOfLesson(shape, lessonNo);
    std::size_t newCount = 0;
    switch (lesson.Kind) {
    case LessonKind::Letters: {
        lesson.LessonChars = Slice(charOrder, 1, LetterCount(shape, lessonNo));
        const bool threeLetters =
            shape.Letters % 4 != 0 && shape.LastLetterLesson - lessonNo < 4 - shape.Letters % 4;
        newCount = threeLetters ? 3 : 4;
        break;
    }
    case LessonKind::Digits:
        lesson.LessonChars = Slice(charOrder, Pos(U'1', charOrder), 5 * (lessonNo - shape.LastLetterLesson));
        newCount = 5;
        break;
    case LessonKind::Signs:
        lesson.LessonChars = Slice(charOrder, Pos(U'.', charOrder), 3 * (lessonNo - shape.LastDigitLesson));
        newCount = 3;
        break;
    case LessonKind::LastSigns: {
        const int from = Pos(U'.', charOrder);
        lesson.LessonChars = Slice(charOrder, from, static_cast<int>(charOrder.size()) - from + 1);
        newCount = 2;
        break;
    }
    case LessonKind::AllChars:
        lesson.LessonChars = charOrder;
        newCount = 2;
        break;
    }
    lesson.NewChars = Tail(lesson.LessonChars, newCount);
    return lesson;
}

bool IsFirstLessonOfKind(const CourseShape &shape, int lessonNo) {
    return lessonNo == 1 || lessonNo == shape.LastLetterLesson + 1 || lessonNo == shape.LastDigitLesson + 1;
}

bool HasExercise(const CourseShape &shape, int lessonNo, int exerciseNo) {
    if (exerciseNo < 1 || exerciseNo > 4)
        return false;
    if (lessonNo > shape.LastLesson)
        return exerciseNo == 4;
    if (lessonNo == shape.LastLesson)
        return exerciseNo != 4;
    if (IsFirstLessonOfKind(shape, lessonNo))
        return exerciseNo != 3;
    return true;
}

} // namespace zorv
