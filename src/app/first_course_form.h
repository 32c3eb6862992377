// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The choice of a course at the very first start from the menu entry. Nothing of a course is known
// yet, not even the learner's language, so each course is named in its own language
// ("English (international)", "Deutsch", "Русский", "Türkçe") and the one line above them says
// "Choose a course" in all four. A click on a course takes it; closing the window takes none.
#include <QDialog>
#include <array>
#include <optional>

class QPushButton;

namespace zorv {

class TFirstCourseForm : public QDialog {
    Q_OBJECT
  public:
    explicit TFirstCourseForm(QWidget *parent = nullptr);

    // The keyboard number of the course clicked, or nothing.
    std::optional<int> Chosen() const { return chosen_; }

    // one button per course, 1..4 by keyboard number, named in the course's language
    std::array<QPushButton *, 5> FirstCourseBtn{};

  private:
    std::optional<int> chosen_;
};

// Shows the choice and waits for it: the course clicked, or nothing when the window was closed.
std::optional<int> AskFirstCourse();

} // namespace zorv
