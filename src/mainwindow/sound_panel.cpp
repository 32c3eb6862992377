// SPDX-License-Identifier: GPL-3.0-or-later
// The sound settings panel: every handler writes one engine setting, refreshes its label and makes
// the dot and dash sounds anew, so the next sound uses the new value.
#include "mainwindow/sound_panel.h"

#include <QFrame>
#include <QLabel>
#include <QSlider>

#include "shell/controls.h"
#include "signal/morse.h"
#include "mainwindow/main_form.h"
#include "training/sound_labels.h"
#include "training/sound_ranges.h"

namespace zorv {

void SoundPanel::MakeElements() {
    TMorse::MakeElements();
}

void SoundPanel::SpeedSBDownClick(QObject *sender) {
    MorseSettings &e = Engine();
    if (sender)
        e.Speed -= SpeedRange.Step;
    e.Speed = std::max(e.Speed, SpeedRange.Min);
    form_.SpeedLB->setText(QString::fromStdString(SpeedCaption(e.Speed, e.Spacing, e.DashRatio)));
    MakeElements();
}

void SoundPanel::SpeedSBUpClick(QObject *) {
    MorseSettings &e = Engine();
    e.Speed = SpeedRange.Up(e.Speed);
    SpeedSBDownClick(Internal);
}

void SoundPanel::VerhaltSBDownClick(QObject *sender) {
    MorseSettings &e = Engine();
    if (sender)
        e.DashRatio = RatioRange.Down(e.DashRatio);
    form_.VerhLB->setText(QString::fromStdString(RatioCaption(e.DashRatio)));
    MakeElements();
    SpeedSBDownClick(Internal);
}

void SoundPanel::VerhaltSBUpClick(QObject *) {
    MorseSettings &e = Engine();
    e.DashRatio = RatioRange.Up(e.DashRatio);
    VerhaltSBDownClick(Internal);
}

void SoundPanel::AbstSBDownClick(QObject *sender) {
    MorseSettings &e = Engine();
    if (sender)
        e.Spacing = SpacingRange.Down(e.Spacing);
    form_.AbstandLB->setText(QString::fromStdString(SpacingCaption(e.Spacing)));
    SpeedSBDownClick(Internal);
}

void SoundPanel::AbstSBUpClick(QObject *) {
    MorseSettings &e = Engine();
    e.Spacing = SpacingRange.Up(e.Spacing);
    AbstSBDownClick(Internal);
}

void SoundPanel::TnBarChange(QObject *) {
    Engine().TonePeriod = form_.TnBar->value();
    MakeElements();
}

void SoundPanel::FrontBarChange(QObject *) {
    Engine().Attack = AttackOfPosition(form_.FrontBar->value());
    MakeElements();
}

// The sine picture is in front: back to the square wave.
void SoundPanel::Image1Click(QObject *) {
    Engine().SineMode = false;
    form_.Image2->raise();
    form_.FrontBar->setEnabled(false);
    form_.Label9->setStyleSheet("color: rgb(128, 128, 128)");
    form_.Bevel5->setFrameShadow(QFrame::Raised);
    MakeElements();
}

// The square picture is in front: on to the shaped sine.
void SoundPanel::Image2Click(QObject *) {
    Engine().SineMode = true;
    form_.Image1->raise();
    form_.FrontBar->setEnabled(true);
    form_.Label9->setStyleSheet("color: black");
    form_.Bevel5->setFrameShadow(QFrame::Sunken);
    MakeElements();
}

void SoundPanel::Scroller1Click(QObject *) {
    if (form_.Scroller1->Position() == 0)
        form_.SpPanel->raise();
    else
        form_.TonPanel->raise();
}

} // namespace zorv
