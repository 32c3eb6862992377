// SPDX-License-Identifier: GPL-3.0-or-later
// "Export as audio…": the dialog is handed the course as loaded, the lesson shown and the learner's
// band conditions; it opens between runs only, so nothing it reads changes while it exports.
#include "content/code_page.h"
#include "content/courses.h"
#include "mainwindow/export_dialog.h"
#include "mainwindow/main_form.h"

namespace zorv {

void TAForm::MExportAudioClick() {
    if (!run_->Idle() || run_->TestRunning() || shutDown_)
        return;
    const zorv::Course &course = CourseOf(course_);
    ExportSource source;
    source.CharOrder = state_.CourseOrder;
    source.Tables = {state_.Alphabet, state_.MorseCodes};
    source.LessonNo = std::max<int>(1, state_.LessonNo);
    source.CourseName = course.name;
    source.CourseTitle = Utf8Encode(course.ownName);
    source.Language = course.recordings;
    source.Band = run_->Band();
    TExportForm dialog(std::move(source), this);
    dialog.exec();
}

} // namespace zorv
