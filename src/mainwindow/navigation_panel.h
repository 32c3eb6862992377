// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The course position as the main window shows it: the lesson, exercise and group count labels,
// the character-set radio buttons, the congratulation at the end of the course, and the mode icons.
// The controls are the window's; the course navigator (course_navigation.h) decides, this shows.
#include "training/course_navigation.h"
#include "training/run_view.h"

class QRadioButton;

namespace zorv {

class TAForm;

class NavigationPanel : public NavigationView {
  public:
    NavigationPanel(TAForm &form, CourseNavigator &nav) : form_(form), nav_(nav) {}

    // Wires the navigation controls to the window's handlers and loads the mode icons.
    void Connect();
    // Places the four mode icons for what the window is busy with.
    void ArrangeModeIcons(Activity activity);

    // NavigationView: what the course navigator shows.
    void ShowLessonNo(int lessonNo) override;
    void ShowExerciseNo(int exerciseNo) override;
    void ShowGroupCount(int groupCount) override;
    void ShowCharSet(CharSet set) override;
    void EnableCharSet(CharSet set) override;
    void ShowLessonKeys() override;
    void BuildExercise() override;
    void Congratulate() override;

  private:
    QRadioButton *CharSetButton(CharSet set) const;

    TAForm &form_;
    CourseNavigator &nav_;
};

} // namespace zorv
