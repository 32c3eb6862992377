// SPDX-License-Identifier: GPL-3.0-or-later
// The course in use: its keyboard at start-up, with the Russian course when its layout cannot be
// had, and the course dialog that hands another course to the application.
#include <QAction>
#include <QMenu>

#include "content/keyboards.h"
#include "shell/message_box.h"
#include "shell/qt_text.h"
#include "training/course_choice.h"
#include "mainwindow/course_form.h"
#include "mainwindow/main_form.h"

namespace zorv {

void TAForm::SelectCourseKeyboard() {
    const int course = CourseOf(course_).keyboardNo;
    QAction *item = menus_.KeyboardItem(course);
    course_ = course;
    courseTexts_ = ReadCourseTexts(content_, course);
    menus_.MCourse->setText(ToQString(courseTexts_.MenuItem));
    // The course's own keyboard is always in the keyboard menu, the Turkish one included.
    item->setVisible(true);
    state_.Saved[SavedKeyboard] = static_cast<uint8_t>(course);
    state_.KeyboardNo = static_cast<uint8_t>(course);
    EnglishClick(item);
    if (shutDown_ || course == RussianCourse || layouts_->ActiveLayoutName() == CourseOf(course).layoutId())
        return;

    // The layout was refused (its message has been shown): a window without a keyboard would take
    // no answers, so the Russian course starts instead, with its own record. The refused course's
    // record keeps what it had.
    ShowMessage(ToQString(FillCourseText(courseTexts_.LayoutFallback,
                                         courseTexts_.Names[static_cast<std::size_t>(course)])),
                this);
    if (shutDown_)
        return;
    course_ = RussianCourse;
    settingsFile_ = CourseRecordFile(settingsFile_.parent_path(), RussianCourse);
    if (LoadRecord(RussianCourse))
        SelectCourseKeyboard();
}

void TAForm::MCourseClick() {
    const int current = state_.Saved[SavedKeyboard];
    std::vector<CourseChoice> courses = ListCourses(content_, settingsFile_.parent_path(), current, state_.MaxLesson,
                                                    state_.MaxExercise, courseTexts_);
    TCourseForm dialog(courses, courseTexts_, this);
    if (dialog.exec() != QDialog::Accepted || shutDown_)
        return;
    const int chosen = dialog.Chosen();
    if (chosen == 0 || chosen == current || !courseSwitch_)
        return;
    courseSwitch_(chosen);
}

} // namespace zorv
