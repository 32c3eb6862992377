// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The course dialog: the four courses with the progress made in each, the one in use marked and
// chosen at first. "Switch" accepts the chosen course; the main window then hands it on.
#include <QDialog>
#include <array>
#include <vector>

#include "training/course_choice.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace zorv {

class TCourseForm : public QDialog {
    Q_OBJECT
  public:
    TCourseForm(const std::vector<CourseChoice> &courses, const CourseTexts &texts, QWidget *parent = nullptr);

    // The keyboard number of the course chosen now.
    int Chosen() const;

    // one radio button per course, 1..4 by keyboard number: "German — lesson 3, exercise 2"
    std::array<QRadioButton *, 5> CourseRB{};
    // accepts the chosen course
    QPushButton *CourseOkBtn = nullptr;
    // closes the dialog and keeps the course in use
    QPushButton *CourseCancelBtn = nullptr;
};

} // namespace zorv
