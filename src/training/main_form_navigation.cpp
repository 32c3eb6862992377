// SPDX-License-Identifier: GPL-3.0-or-later
// Course navigation as the window shows it: the handlers of the lesson and exercise spin buttons,
// "Weiter", the character sets and the group count hand each event to the course navigator
// (course_navigation.h), which applies the rules; the answer buttons of the current exercise and
// the mode icons are built here.
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "shell/pictures.h"
#include "shell/controls.h"
#include "shell/mbutton.h"
#include "shell/message_box.h"
#include "shell/qt_text.h"
#include "training/course.h"
#include "training/main_form.h"

namespace zorv {

void TAForm::ConnectNavigation() {
    connect(LektAD, &TUpDown::DownClick, this, [this] { LektADDownClick(LektAD); });
    connect(LektAD, &TUpDown::UpClick, this, [this] { LektADUpClick(LektAD); });
    connect(UebAD, &TUpDown::DownClick, this, [this] { UebADDownClick(UebAD); });
    connect(UebAD, &TUpDown::UpClick, this, [this] { UebADUpClick(UebAD); });
    connect(GroupAD, &TUpDown::DownClick, this, [this] { GroupADDownClick(GroupAD); });
    connect(GroupAD, &TUpDown::UpClick, this, [this] { GroupADUpClick(GroupAD); });
    connect(WeiterBtn, &QPushButton::clicked, this, [this] { WeiterBtnClick(WeiterBtn); });

    // A radio button runs its handler when it becomes checked, by the user or by the program, and
    // only then: checking the checked one, or unchecking, runs nothing.
    auto onChecked = [this](QRadioButton *button, auto handler) {
        connect(button, &QRadioButton::toggled, this, [handler](bool checked) {
            if (checked)
                handler();
        });
    };
    onChecked(BRB, [this] { nav_->CharSetChecked(CharSet::Letters); });
    onChecked(ZiffRB, [this] { nav_->CharSetChecked(CharSet::Digits); });
    onChecked(ZeichRB, [this] { nav_->CharSetChecked(CharSet::Signs); });
    onChecked(AllRB, [this] { nav_->CharSetChecked(CharSet::All); });
    onChecked(NormalRB, [this] { NormalRBClick(); });

    // The mode icons are content like every other picture; without them the panel stays plain.
    struct Icon {
        TImage *image;
        const char *file;
    };
    for (const Icon &icon : {Icon{HorIm, "HorIm.png"}, Icon{SprechIm, "SprechIm.png"},
                             Icon{MouseIm, "MouseIm.png"}, Icon{SchreibIm, "SchreibIm.png"}}) {
        if (QPixmap picture = LoadContentPicture(Content(), icon.file); !picture.isNull())
            icon.image->setPixmap(picture);
    }
}

void TAForm::BuildLesson() { nav_->BuildLesson(); }

void TAForm::BuildExercise() {
    if (run_->Mode() != SendMode::Normal)
        run_->ReturnToNormal();
    const std::string missing = buttons_.BuildAnswerButtons();
    if (!missing.empty()) {
        ShowMessage(QString("Cannot open file \"%1\".").arg(QString::fromStdString(missing)), this);
        return;
    }
    if (state_.ExerciseNo >= 1 && state_.ExerciseNo <= 4) {
        Label1->setText(ToQString(state_.LabelTexts[state_.ExerciseNo]));
        Label4->setText(ToQString(state_.LabelTexts[state_.ExerciseNo]));
    }
}

void TAForm::LektADDownClick(QObject *sender) { nav_->LektADDownClick(sender != nullptr); }
void TAForm::LektADUpClick(QObject *sender) { nav_->LektADUpClick(sender != nullptr); }
void TAForm::UebADDownClick(QObject *sender) { nav_->UebADDownClick(sender != nullptr); }
void TAForm::UebADUpClick(QObject *sender) { nav_->UebADUpClick(sender != nullptr); }
void TAForm::WeiterBtnClick(QObject *) { nav_->WeiterBtnClick(); }
void TAForm::EnableCharSets() { nav_->EnableCharSets(); }
void TAForm::BRBClick() { nav_->BRBClick(); }
void TAForm::ZiffRBClick() { nav_->ZiffRBClick(); }
void TAForm::ZeichRBClick() { nav_->ZeichRBClick(); }
void TAForm::AllRBClick() { nav_->AllRBClick(); }
void TAForm::GroupADDownClick(QObject *sender) { nav_->GroupADDownClick(sender != nullptr); }
void TAForm::GroupADUpClick(QObject *sender) { nav_->GroupADUpClick(sender != nullptr); }

// The view of the course navigator.

void TAForm::ShowLessonNo(int lessonNo) { LektLabel->setText(QString::number(lessonNo)); }

void TAForm::ShowExerciseNo(int exerciseNo) {
    UebLabel->setText(QString::number(exerciseNo));
    R1Panel->setVisible(exerciseNo <= 2);
}

void TAForm::ShowGroupCount(int groupCount) {
    GroupLabel->setText(groupCount == EndlessGroups ? QString("==") : QString::number(groupCount));
}

QRadioButton *TAForm::CharSetButton(CharSet set) const {
    return set == CharSet::Letters ? BRB : set == CharSet::Digits ? ZiffRB : set == CharSet::Signs ? ZeichRB : AllRB;
}

void TAForm::ShowCharSet(CharSet set) { CharSetButton(set)->setChecked(true); }
void TAForm::EnableCharSet(CharSet set) { CharSetButton(set)->setEnabled(true); }

void TAForm::Congratulate() {
    if (grForm_)
        grForm_->exec();
}

// "Normal" sends every character of the lesson: the run controller clears the marks.
void TAForm::NormalRBClick() { run_->SetMode(SendMode::Normal); }

void TAForm::ArrangeModeIcons(Activity activity) {
    // The mode is 0 when idle or in the Test loop, else the exercise. Each icon takes a slot on the
    // top line of the panel, or is hidden; the listen and say icons are never hidden.
    enum Slot { Left, Centre, Right, Hidden };
    struct Arrangement {
        Slot hor, sprech, mouse, schreib;
    };
    static constexpr Arrangement arrangements[] = {
        {Centre, Right, Left, Hidden}, // idle, Test: listen, then answer by mouse or by voice
        {Left, Right, Hidden, Hidden}, // presentation: listen and say the mnemonic
        {Left, Centre, Right, Hidden}, // drills: listen, say, click
        {Left, Centre, Hidden, Right}, // groups: listen, say, write down
    };
    const int mode = activity == Activity::Exercise ? state_.ExerciseNo : 0;
    const Arrangement &a = arrangements[mode <= 1 ? std::max(mode, 0) : mode <= 3 ? 2 : 3];
    const int w = HorIm->width();
    const int p = IcoPanel->width() / 2;
    const int x[] = {p - w / 2 - w - 4, p - w / 2, p + w / 2 + 4};
    for (auto [icon, slot] : {std::pair{HorIm, a.hor}, {SprechIm, a.sprech}, {MouseIm, a.mouse}, {SchreibIm, a.schreib}}) {
        icon->setVisible(slot != Hidden);
        if (slot != Hidden)
            icon->move(x[slot], HorIm->y());
    }
}

} // namespace zorv
