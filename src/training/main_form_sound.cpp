// SPDX-License-Identifier: GPL-3.0-or-later
// The sound settings panel: every handler writes one engine setting, refreshes its label and makes
// the dot and dash sounds anew, so the next sound uses the new value.
#include <QFrame>
#include <QLabel>
#include <QSlider>

#include "shell/controls.h"
#include "training/main_form.h"
#include "training/sound_labels.h"
#include "training/sound_ranges.h"

namespace zorv {

void TAForm::MakeElements() { TMorse::MakeElements(); }

void TAForm::SpeedSBDownClick(QObject *sender) {
    MorseSettings &e = Engine();
    if (sender)
        e.Speed -= SpeedRange.Step;
    e.Speed = std::max(e.Speed, SpeedRange.Min);
    SpeedLB->setText(QString::fromStdString(SpeedCaption(e.Speed, e.Spacing, e.DashRatio)));
    MakeElements();
}

void TAForm::SpeedSBUpClick(QObject *) {
    MorseSettings &e = Engine();
    e.Speed = SpeedRange.Up(e.Speed);
    SpeedSBDownClick(Internal);
}

void TAForm::VerhaltSBDownClick(QObject *sender) {
    MorseSettings &e = Engine();
    if (sender)
        e.DashRatio = RatioRange.Down(e.DashRatio);
    VerhLB->setText(QString::fromStdString(RatioCaption(e.DashRatio)));
    MakeElements();
    SpeedSBDownClick(Internal);
}

void TAForm::VerhaltSBUpClick(QObject *) {
    MorseSettings &e = Engine();
    e.DashRatio = RatioRange.Up(e.DashRatio);
    VerhaltSBDownClick(Internal);
}

void TAForm::AbstSBDownClick(QObject *sender) {
    MorseSettings &e = Engine();
    if (sender)
        e.Spacing = SpacingRange.Down(e.Spacing);
    AbstandLB->setText(QString::fromStdString(SpacingCaption(e.Spacing)));
    SpeedSBDownClick(Internal);
}

void TAForm::AbstSBUpClick(QObject *) {
    MorseSettings &e = Engine();
    e.Spacing = SpacingRange.Up(e.Spacing);
    AbstSBDownClick(Internal);
}

void TAForm::TnBarChange(QObject *) {
    Engine().TonePeriod = TnBar->value();
    MakeElements();
}

void TAForm::FrontBarChange(QObject *) {
    Engine().Attack = AttackOfPosition(FrontBar->value());
    MakeElements();
}

// The sine picture is in front: back to the square wave.
void TAForm::Image1Click(QObject *) {
    Engine().SineMode = false;
    Image2->raise();
    FrontBar->setEnabled(false);
    Label9->setStyleSheet("color: rgb(128, 128, 128)");
    Bevel5->setFrameShadow(QFrame::Raised);
    MakeElements();
}

// The square picture is in front: on to the shaped sine.
void TAForm::Image2Click(QObject *) {
    Engine().SineMode = true;
    Image1->raise();
    FrontBar->setEnabled(true);
    Label9->setStyleSheet("color: black");
    Bevel5->setFrameShadow(QFrame::Sunken);
    MakeElements();
}

void TAForm::Scroller1Click(QObject *) {
    if (Scroller1->Position() == 0)
        SpPanel->raise();
    else
        TonPanel->raise();
}

void TAForm::ActWinBoxMouseUp() {
    run_->SetActiveOnly(ActWinBox->isChecked());
}

} // namespace zorv
