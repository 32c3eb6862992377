// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the course dialog lists: each of the four courses with its name in its own language and
// how far the learner got in it (in the interface language).
//
//   ListCourses(content, recordsFolder, current, currentLesson, currentExercise, texts)
//       the course in use shows the lesson and exercise reached in this run; every other course
//       what its record holds ("not started" without one, "course completed" beyond its last
//       lesson). Records are only read, never made.
#include <filesystem>
#include <vector>

#include "content/content_folder.h"
#include "content/courses.h"

namespace zorv {

struct CourseChoice {
    int keyboardNo = 0;
    Text name;
    Text progress;
    bool current = false;
    bool started = false; // it has a record (the course in use always has)
};

// The last lesson of course k as its teaching order cuts it, or 0 when the order cannot be read.
int LastLessonOfCourse(const ContentFolder &content, int keyboardNo);

std::vector<CourseChoice> ListCourses(const ContentFolder &content, const std::filesystem::path &recordsFolder,
                                      int currentKeyboard, int currentLesson, int currentExercise,
                                      const CourseTexts &texts);

} // namespace zorv
