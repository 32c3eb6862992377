// SPDX-License-Identifier: GPL-3.0-or-later
// The rules that move the course position. The lesson shape comes from the course cutter; these
// handlers keep the position, the limits and the character sets in step with it.
#include "training/course_navigation.h"

#include <algorithm>
#include <optional>

#include "training/course.h"
#include "training/run_controller.h"

namespace zorv {
namespace {

// Stands in for a window not yet connected.
class NoNavigationView final : public NavigationView {
  public:
    void ShowLessonNo(int) override {}
    void ShowExerciseNo(int) override {}
    void ShowGroupCount(int) override {}
    void ShowCharSet(CharSet) override {}
    void EnableCharSet(CharSet) override {}
    void ShowLessonKeys() override {}
    void BuildExercise() override {}
    void Congratulate() override {}
};

NoNavigationView noNavigationView;

// The lesson limits as the last successful build left them.
CourseShape ShapeOf(const TrainerState &s) {
    CourseShape shape;
    shape.LastLetterLesson = s.LastLetterLesson;
    shape.LastDigitLesson = s.LastDigitLesson;
    shape.LastLesson = s.LastLesson;
    return shape;
}

} // namespace

// Checking a set that was not checked runs its handler, which may move the position and rebuild.
void CourseNavigator::Check(CharSet set) {
    if (checked_ == set)
        return;
    checked_ = set;
    (view_ ? *view_ : noNavigationView).ShowCharSet(set);
    CharSetHandler(set);
}

void CourseNavigator::CharSetChecked(CharSet set) {
    if (checked_ == set)
        return; // the window showing a rule's check
    checked_ = set;
    CharSetHandler(set);
}

void CourseNavigator::CharSetHandler(CharSet set) {
    switch (set) {
    case CharSet::Letters:
        BRBClick();
        break;
    case CharSet::Digits:
        ZiffRBClick();
        break;
    case CharSet::Signs:
        ZeichRBClick();
        break;
    case CharSet::All:
        AllRBClick();
        break;
    }
}

void CourseNavigator::BuildLesson() {
    NavigationView &view = view_ ? *view_ : noNavigationView;
    TrainerState &s = course_;
    if (run_.Mode() != SendMode::Normal)
        run_.ReturnToNormal();
    s.BuildingLesson = true;

    // No "1" in the order: no alphabet yet. The old lesson stays, and so does BuildingLesson, so
    // the character-set buttons stay inert until a build succeeds.
    std::optional<CourseShape> shape = CutCourse(s.CharOrder);
    if (!shape)
        return;
    s.LastLetterLesson = shape->LastLetterLesson;
    s.LastDigitLesson = shape->LastDigitLesson;
    s.LastLesson = shape->LastLesson;

    // A lesson beyond the all-characters lesson (a damaged settings file, or a course shorter than
    // the one the progress was made in) is that lesson; the stored maximum is left alone, so the
    // progress of a longer course is not lost.
    if (s.LessonNo > s.LastLesson + 1 || s.LessonNo < 1) {
        s.LessonNo = static_cast<uint8_t>(s.LessonNo < 1 ? 1 : s.LastLesson + 1);
        if (s.LessonNo > s.LastLesson)
            s.ExerciseNo = 4;
        view.ShowLessonNo(s.LessonNo);
    }
    // The last sign lesson has no groups. The first build at start-up comes here before the
    // lesson spin knew the course, so a stored exercise 4 of that lesson is caught here.
    if (s.LessonNo == s.LastLesson && s.ExerciseNo == 4)
        s.ExerciseNo = 3;

    LessonContent lesson = LessonCharsFor(s.CharOrder, *shape, s.LessonNo);
    s.LessonChars = lesson.LessonChars;
    s.NewChars = Cut(lesson.NewChars, NewCharsCapacity);
    // BuildingLesson is set, so these checks move nothing.
    switch (lesson.Kind) {
    case LessonKind::Digits:
        view.EnableCharSet(CharSet::Digits);
        Check(CharSet::Digits);
        break;
    case LessonKind::Signs:
        view.EnableCharSet(CharSet::Signs);
        Check(CharSet::Signs);
        break;
    case LessonKind::AllChars:
        Check(CharSet::All);
        break;
    case LessonKind::Letters:
    case LessonKind::LastSigns:
        break;
    }
    view.ShowLessonKeys();
    if (s.MaxLesson > 0 && s.MaxLesson > s.LastLesson)
        view.EnableCharSet(CharSet::All);
    s.BuildingLesson = false;
}

void CourseNavigator::LektADDownClick(bool user) {
    NavigationView &view = view_ ? *view_ : noNavigationView;
    TrainerState &s = course_;
    if (user)
        run_.SetWeiter(false);
    if (s.MaxLesson < s.LessonNo)
        s.MaxLesson = s.LessonNo;
    if (user && s.LessonNo > 1)
        --s.LessonNo;
    if (s.LessonNo > s.LastLesson && s.LastLesson > 0) {
        s.ExerciseNo = 4;
        view.EnableCharSet(CharSet::All);
    }
    if (s.LessonNo == s.LastLesson && s.ExerciseNo == 4)
        s.ExerciseNo = 3;
    // Checking a set runs its handler, which may move the position and rebuild on its own.
    if (checked_ != CharSet::All) {
        if (s.LessonNo == s.LastDigitLesson)
            Check(CharSet::Digits);
        if (s.LessonNo == s.LastLetterLesson)
            Check(CharSet::Letters);
        if (s.LessonNo == s.LastLesson)
            Check(CharSet::Signs);
    }
    view.ShowLessonNo(s.LessonNo);
    BuildLesson();
    UebADDownClick(false);
}

void CourseNavigator::LektADUpClick(bool user) {
    TrainerState &s = course_;
    if (user && s.LessonNo < s.MaxLesson) {
        ++s.LessonNo;
        if (s.LessonNo >= s.MaxLesson && s.ExerciseNo > s.MaxExercise) {
            s.LessonNo = s.MaxLesson;
            s.ExerciseNo = s.MaxExercise;
        }
    }
    if (s.LessonNo > s.LastLesson)
        s.ExerciseNo = 4;
    if (s.LessonNo > s.MaxLesson)
        s.LessonNo = s.MaxLesson;
    if (s.LessonNo >= s.MaxLesson && s.ExerciseNo > s.MaxExercise) {
        s.LessonNo = s.MaxLesson;
        s.ExerciseNo = s.MaxExercise;
    }
    if (s.LessonNo < s.MaxLesson || (s.LessonNo == s.MaxLesson && s.ExerciseNo < s.MaxExercise))
        run_.SetWeiter(false);
    LektADDownClick(false);
}

void CourseNavigator::UebADDownClick(bool user) {
    NavigationView &view = view_ ? *view_ : noNavigationView;
    TrainerState &s = course_;
    if (user)
        run_.SetWeiter(false);
    if (s.LessonNo == s.MaxLesson && s.ExerciseNo > s.MaxExercise)
        s.MaxExercise = s.ExerciseNo;
    if (user && s.ExerciseNo > 1)
        --s.ExerciseNo;
    // The first lesson of each kind has no lesson drill: a step down skips it, a rebuild goes on
    // to the groups.
    if (s.ExerciseNo == 3 && IsFirstLessonOfKind(ShapeOf(s), s.LessonNo))
        s.ExerciseNo = user ? 2 : 4;
    if (s.LessonNo > s.LastLesson && s.LastLesson > 0)
        s.ExerciseNo = 4;
    view.ShowExerciseNo(s.ExerciseNo);
    if (s.ExerciseNo == 3) {
        if (s.LessonNo <= s.LastLetterLesson)
            Check(CharSet::Letters);
        else if (s.LessonNo <= s.LastDigitLesson)
            Check(CharSet::Digits);
        else if (s.LessonNo <= s.LastLesson)
            Check(CharSet::Signs);
    }
    view.BuildExercise();
}

void CourseNavigator::UebADUpClick(bool user) {
    NavigationView &view = view_ ? *view_ : noNavigationView;
    TrainerState &s = course_;
    if (user && s.ExerciseNo < 4)
        ++s.ExerciseNo;
    if (s.LessonNo >= s.MaxLesson && s.ExerciseNo > s.MaxExercise) {
        s.LessonNo = s.MaxLesson;
        s.ExerciseNo = s.MaxExercise;
    }
    if (s.LessonNo == s.MaxLesson && s.ExerciseNo < s.MaxExercise)
        run_.SetWeiter(false);
    if (s.ExerciseNo == 3 && IsFirstLessonOfKind(ShapeOf(s), s.LessonNo))
        s.ExerciseNo = 4;
    if (s.LessonNo == s.LastLesson && s.ExerciseNo == 4)
        s.ExerciseNo = 3;
    view.ShowExerciseNo(s.ExerciseNo);
    view.BuildExercise();
}

void CourseNavigator::WeiterBtnClick() {
    NavigationView &view = view_ ? *view_ : noNavigationView;
    TrainerState &s = course_;
    run_.ReturnToNormal();

    if (s.ExerciseNo < 4) {
        ++s.ExerciseNo;
    } else {
        ++s.LessonNo;
        s.ExerciseNo = 1;
    }
    if (s.LessonNo == 1 && s.ExerciseNo == 3)
        s.ExerciseNo = 4;
    // The last sign lesson has no groups: its end is the end of the course.
    if (s.LessonNo == s.LastLesson && s.ExerciseNo == 4) {
        ++s.LessonNo;
        view.Congratulate();
    }
    if (s.LessonNo > s.LastLesson + 1) {
        s.LessonNo = static_cast<uint8_t>(s.LastLesson + 1);
        s.ExerciseNo = 4;
    }
    if (s.LessonNo > s.MaxLesson) {
        s.MaxLesson = s.LessonNo;
        s.MaxExercise = s.ExerciseNo;
    }
    if (s.LessonNo == s.MaxLesson && s.ExerciseNo > s.MaxExercise)
        s.MaxExercise = s.ExerciseNo;

    switch (KindOfLesson(ShapeOf(s), s.LessonNo)) {
    case LessonKind::Letters:
        Check(CharSet::Letters);
        break;
    case LessonKind::Digits:
        view.EnableCharSet(CharSet::Digits);
        Check(CharSet::Digits);
        break;
    case LessonKind::Signs:
    case LessonKind::LastSigns:
        view.EnableCharSet(CharSet::Signs);
        Check(CharSet::Signs);
        break;
    case LessonKind::AllChars:
        break;
    }

    run_.SetWeiter(false);
    LektADUpClick(false);
    EnableCharSets();
    if (s.LessonNo == s.MaxLesson && s.ExerciseNo == 4 && s.LessonNo < s.LastLesson)
        s.FirstPass = true;
}

void CourseNavigator::EnableCharSets() {
    NavigationView &view = view_ ? *view_ : noNavigationView;
    const TrainerState &s = course_;
    if (s.MaxLesson > s.LastLetterLesson)
        view.EnableCharSet(CharSet::Digits);
    if (s.MaxLesson > s.LastDigitLesson)
        view.EnableCharSet(CharSet::Signs);
    if (s.MaxLesson == s.LastLesson && s.MaxExercise == 4)
        view.EnableCharSet(CharSet::All);
}

void CourseNavigator::BRBClick() {
    TrainerState &s = course_;
    if (s.BuildingLesson)
        return;
    if (s.LessonNo > s.LastLetterLesson) {
        s.LessonNo = static_cast<uint8_t>(s.LastLetterLesson);
        s.ExerciseNo = 4;
    }
    LektADDownClick(false);
}

void CourseNavigator::ZiffRBClick() {
    TrainerState &s = course_;
    if (s.BuildingLesson)
        return;
    if (s.MaxLesson >= s.LastDigitLesson) {
        s.LessonNo = static_cast<uint8_t>(s.LastDigitLesson);
        s.ExerciseNo = 4;
    } else if (s.LastLetterLesson < s.MaxLesson && s.MaxLesson < s.LastDigitLesson) {
        s.LessonNo = s.MaxLesson;
        s.ExerciseNo = s.MaxExercise;
    }
    LektADDownClick(false);
}

void CourseNavigator::ZeichRBClick() {
    TrainerState &s = course_;
    if (s.BuildingLesson)
        return;
    if (s.MaxLesson > s.LastLesson) {
        s.LessonNo = static_cast<uint8_t>(s.LastLesson);
        s.ExerciseNo = 3;
    } else if (s.LastDigitLesson < s.MaxLesson && s.MaxLesson <= s.LastLesson) {
        s.LessonNo = s.MaxLesson;
        s.ExerciseNo = s.MaxExercise;
    }
    LektADDownClick(false);
}

void CourseNavigator::AllRBClick() {
    TrainerState &s = course_;
    if (s.BuildingLesson)
        return;
    s.LessonNo = s.MaxLesson;
    s.ExerciseNo = s.MaxExercise;
    LektADDownClick(false);
}

void CourseNavigator::GroupADDownClick(bool user) {
    if (user)
        course_.GroupCount = std::max(course_.GroupCount - 1, 5);
    (view_ ? *view_ : noNavigationView).ShowGroupCount(course_.GroupCount);
}

void CourseNavigator::GroupADUpClick(bool user) {
    if (user)
        course_.GroupCount = std::min(course_.GroupCount + 1, EndlessGroups);
    (view_ ? *view_ : noNavigationView).ShowGroupCount(course_.GroupCount);
}

} // namespace zorv
