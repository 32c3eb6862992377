// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/course_choice.h"

#include <algorithm>
#include <string>

#include "content/course_order.h"
#include "content/keyboards.h"
#include "training/course.h"

namespace zorv {
namespace {

Text Number(int n) {
    Text out;
    for (char c : std::to_string(n))
        out.push_back(static_cast<char32_t>(c));
    return out;
}

} // namespace

// An order that fails to load, has no alphabet or holds no "1" gives 0. No real course can be
// confused with that, as even one without letters ends at lesson 5.
int LastLessonOfCourse(const ContentFolder &content, int keyboardNo) {
    CourseOrderLoad load = LoadCourseOrder(content, keyboardNo, KeyboardOf(keyboardNo).alphabetFile, {});
    if (!load.ok() || !load.alphabetLoaded)
        return 0;
    std::optional<CourseShape> shape = CutCourse(load.CourseOrder);
    return shape ? shape->LastLesson : 0;
}

std::vector<CourseChoice> ListCourses(const ContentFolder &content, const std::filesystem::path &recordsFolder,
                                      int currentKeyboard, int currentLesson, int currentExercise,
                                      const CourseTexts &texts) {
    std::vector<CourseChoice> list;
    for (const Course &course : Courses) {
        CourseChoice entry;
        entry.keyboardNo = course.keyboardNo;
        // Named in its own language: a learner looking for their course reads its name, whatever
        // the course in use speaks.
        entry.name = course.ownName;
        entry.current = course.keyboardNo == currentKeyboard;
        // These values stay in place for a course without a record too, but are not shown there,
        // because its progress text becomes NotStarted.
        int lesson = currentLesson;
        int exercise = currentExercise;
        if (!entry.current) {
            // An empty result is what marks the course as not started; a record that is found
            // replaces both numbers.
            std::optional<Settings> record = PeekCourseRecord(CourseRecordFile(recordsFolder, course.keyboardNo));
            if (record) {
                // Shown as the trainer will take it: a damaged record in its ranges.
                Settings s = ClampLoaded(*record);
                lesson = s[SavedLesson];
                exercise = s[SavedExercise];
            }
            entry.started = record.has_value();
        } else {
            entry.started = true;
        }
        if (!entry.started) {
            entry.progress = texts.NotStarted;
        } else {
            // Loads the teaching order of the course, so it is done only for started courses.
            const int last = LastLessonOfCourse(content, course.keyboardNo);
            // The test for 0 keeps a course whose order cannot be read from passing as completed,
            // since any lesson from 1 up would exceed 0. With a last lesson of 12, lesson 12 still
            // shows its progress and 13 shows as completed.
            entry.progress = last > 0 && lesson > last ? texts.Completed
                                                       : FillCourseText(texts.Progress, Number(lesson), Number(exercise));
        }
        list.push_back(std::move(entry));
    }
    return list;
}

} // namespace zorv
