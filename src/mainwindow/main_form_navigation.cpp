// SPDX-License-Identifier: GPL-3.0-or-later
// Course navigation as the window handles it: the handlers of the lesson and exercise spin buttons,
// "Weiter", the character sets and the group count hand each event to the course navigator
// (course_navigation.h), which applies the rules; the answer buttons of the current exercise are
// built here. What the navigator shows, and the mode icons, are the navigation panel's.
#include <QDialog>
#include <QLabel>

#include "content/program_texts.h"
#include "shell/controls.h"
#include "shell/message_box.h"
#include "shell/qt_text.h"
#include "training/course.h"
#include "mainwindow/main_form.h"

namespace zorv {

void TAForm::BuildLesson() { nav_->BuildLesson(); }

void TAForm::BuildExercise() {
    if (run_->Mode() != SendMode::Normal)
        run_->ReturnToNormal();
    const std::string missing = buttons_.BuildAnswerButtons();
    if (!missing.empty()) {
        ShowMessage(QString::fromStdString(Say(ProgramText::CannotOpenFile, {missing})), this);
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

void TAForm::ShowAnswerPage(bool shown) { R1Panel->setVisible(shown); }

void TAForm::Congratulate() {
    if (QDialog *gr = GrForm())
        gr->exec();
}

// "Normal" sends every character of the lesson: the run controller clears the marks.
void TAForm::NormalRBClick() { run_->SetMode(SendMode::Normal); }

} // namespace zorv
