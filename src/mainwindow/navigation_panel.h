// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The course position as the main window shows it: the lesson, exercise and group count with their
// spin buttons, the character-set radio buttons, and the mode icons. The panel builds and owns
// these controls and hands their events to the course navigator (course_navigation.h), which
// decides; what the navigator shows beyond the panel goes to the window through Window.
#include <array>

#include "content/content_folder.h"
#include "content/text.h"
#include "training/course_navigation.h"
#include "training/run_view.h"
#include "training/trainer_state.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;

namespace zorv {

class TImage;
class TPanel;
class TUpDown;

class NavigationPanel : public NavigationView {
  public:
    // What the navigator shows outside the panel.
    class Window {
      public:
        virtual ~Window() = default;
        // The answer page of exercises 1 and 2 over the keyboard.
        virtual void ShowAnswerPage(bool shown) = 0;
        virtual void ShowLessonKeys() = 0;
        virtual void BuildExercise() = 0;
        virtual void Congratulate() = 0;
    };

    NavigationPanel(CourseNavigator &nav, const TrainerState &state, Window &window)
        : nav_(nav), state_(state), window_(window) {}

    // The character sets at the top of the window's left column.
    void BuildCharSets(QWidget *column);
    // The lesson, exercise and group count blocks on the course position strip.
    void BuildPosition(QWidget *strip);
    // The mode icons' panel, with its pictures from the content folder; without them it stays plain.
    void BuildModeIcons(QWidget *client, const ContentFolder &content);

    // The captions of the interface language: the character sets and the position's captions.
    void ApplyTexts(const std::array<Text, 6> &radioTexts, const std::array<Text, 5> &lessonTexts);
    // What the window is busy with: the character sets are offered when idle only; the icons'
    // panel is red during an exercise, green otherwise, and its icons are placed for the activity.
    void ShowActivity(Activity activity);
    // Places the four mode icons for what the window is busy with.
    void ArrangeModeIcons(Activity activity);

    // NavigationView: what the course navigator shows.
    void ShowLessonNo(int lessonNo) override;
    void ShowExerciseNo(int exerciseNo) override;
    void ShowGroupCount(int groupCount) override;
    void ShowCharSet(CharSet set) override;
    void EnableCharSet(CharSet set) override;
    void ShowLessonKeys() override { window_.ShowLessonKeys(); }
    void BuildExercise() override { window_.BuildExercise(); }
    void Congratulate() override { window_.Congratulate(); }

    // Controls, by form name.
    QGroupBox *GroupBox1 = nullptr;  // the character-set radio group
    QRadioButton *BRB = nullptr;     // character set: letters
    QRadioButton *ZiffRB = nullptr;  // character set: digits
    QRadioButton *ZeichRB = nullptr; // character set: signs
    QRadioButton *AllRB = nullptr;   // character set: all characters
    QLabel *Label15 = nullptr;       // caption of the lesson number
    QLabel *LektLabel = nullptr;     // the lesson number
    TUpDown *LektAD = nullptr;       // lesson spin buttons
    QLabel *Label16 = nullptr;       // caption of the exercise number
    QLabel *UebLabel = nullptr;      // the exercise number (1..4)
    TUpDown *UebAD = nullptr;        // exercise spin buttons
    QLabel *Label14 = nullptr;       // caption of the group count
    QLabel *GroupLabel = nullptr;    // groups per exercise-4 run, 5..50, or "==" for endless
    TUpDown *GroupAD = nullptr;      // group count spin buttons
    TPanel *IcoPanel = nullptr;      // the mode icons' panel: green when idle, red during a run
    TImage *HorIm = nullptr;         // icon "listen"
    TImage *SprechIm = nullptr;      // icon "say the mnemonic"
    TImage *MouseIm = nullptr;       // icon "answer with the mouse"
    TImage *SchreibIm = nullptr;     // icon "write down"

  private:
    QRadioButton *CharSetButton(CharSet set) const;

    CourseNavigator &nav_;
    const TrainerState &state_;
    Window &window_;
};

} // namespace zorv
