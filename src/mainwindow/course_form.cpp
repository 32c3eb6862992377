// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/course_form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/qt_text.h"

namespace zorv {
namespace {

// Builds a dialog with one radio button per course and reports which one is checked. The
// constructor files each button in CourseRB under its keyboard number, and Chosen later searches
// the same slots. OK and Cancel only end the dialog with accept or reject, so the caller reads
// Chosen to learn the choice.
const auto Q = ToQString;

} // namespace

TCourseForm::TCourseForm(const std::vector<CourseChoice> &courses, const CourseTexts &texts, QWidget *parent)
    : QDialog(parent) {
    setObjectName("CourseForm");
    setWindowTitle(Q(texts.Title));
    auto *layout = new QVBoxLayout(this);
    for (const CourseChoice &course : courses) {
        // CourseRB has five slots and slot 0 stays null, so a number outside 1..4 gets no button;
        // a 5 would index past the array.
        if (course.keyboardNo < 1 || course.keyboardNo > 4)
            continue;
        QString caption = Q(course.name) + " — " + Q(course.progress);
        if (course.current)
            caption += " (" + Q(texts.Current) + ")";
        auto *button = new QRadioButton(caption, this);
        button->setObjectName(QString("CourseRB%1").arg(course.keyboardNo));
        if (course.current) {
            QFont bold = button->font();
            bold.setBold(true);
            button->setFont(bold);
            button->setChecked(true);
        }
        CourseRB[static_cast<std::size_t>(course.keyboardNo)] = button;
        layout->addWidget(button);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    CourseOkBtn = new QPushButton(Q(texts.Ok), this);
    CourseOkBtn->setObjectName("CourseOkBtn");
    CourseOkBtn->setDefault(true);
    CourseCancelBtn = new QPushButton(Q(texts.Cancel), this);
    CourseCancelBtn->setObjectName("CourseCancelBtn");
    buttons->addWidget(CourseOkBtn);
    buttons->addWidget(CourseCancelBtn);
    layout->addLayout(buttons);
    // The dialog opens on the course in use, so the arrow keys go from there.
    for (QRadioButton *button : CourseRB)
        if (button && button->isChecked())
            button->setFocus();
    connect(CourseOkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CourseCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Walks slots 1 to 4, skipping those without a button: with only courses 1 and 3 listed and the
// second radio button checked, it returns 3. With nothing checked it returns 0, which is no
// keyboard number.
int TCourseForm::Chosen() const {
    for (int k = 1; k <= 4; ++k)
        if (CourseRB[static_cast<std::size_t>(k)] && CourseRB[static_cast<std::size_t>(k)]->isChecked())
            return k;
    return 0;
}

} // namespace zorv
