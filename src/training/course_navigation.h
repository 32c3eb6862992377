// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Course navigation: the lesson and exercise spin buttons, "Weiter", the character-set radio
// buttons and the group count move the course position by these rules; the window only shows.
// The character sets behave as the toolkit's radio buttons do: checking one, by the user or by a
// rule, runs its handler when it was not checked before, and the rules rely on that.
#include "training/trainer_state.h"

namespace zorv {

class RunController;

// The character-set radio buttons: letters, digits, signs, all characters.
enum class CharSet { Letters, Digits, Signs, All };

// The main window as the navigator sees it.
class NavigationView {
  public:
    virtual ~NavigationView() = default;
    virtual void ShowLessonNo(int lessonNo) = 0;
    // The exercise number, and the answer page of exercises 1 and 2 over the keyboard.
    virtual void ShowExerciseNo(int exerciseNo) = 0;
    // The group count; EndlessGroups shows as "==".
    virtual void ShowGroupCount(int groupCount) = 0;
    virtual void ShowCharSet(CharSet set) = 0;
    virtual void EnableCharSet(CharSet set) = 0;
    // Only the keys of the lesson can be played.
    virtual void ShowLessonKeys() = 0;
    // The answer buttons and titles of the current exercise.
    virtual void BuildExercise() = 0;
    // The whole course is done: the congratulation.
    virtual void Congratulate() = 0;
};

class CourseNavigator {
  public:
    CourseNavigator(TrainerState &course, RunController &run) : course_(course), run_(run) {}
    void SetView(NavigationView *view) { view_ = view; }

    // A handler with user = false is the program's own call: it re-validates and shows the
    // position without stepping it.
    void LektADDownClick(bool user);
    void LektADUpClick(bool user);
    void UebADDownClick(bool user);
    void UebADUpClick(bool user);
    void WeiterBtnClick();
    void GroupADDownClick(bool user);
    void GroupADUpClick(bool user);
    // A character set became checked by the user (a rule's check, shown by the window, comes
    // back here too and is not run twice).
    void CharSetChecked(CharSet set);
    void EnableCharSets();
    void BuildLesson();
    CharSet Checked() const { return checked_; }
    // The handlers of the four sets.
    void BRBClick();
    void ZiffRBClick();
    void ZeichRBClick();
    void AllRBClick();

  private:
    void Check(CharSet set);
    void CharSetHandler(CharSet set);

    TrainerState &course_;
    RunController &run_;
    NavigationView *view_ = nullptr;
    CharSet checked_ = CharSet::Letters;
};

} // namespace zorv
