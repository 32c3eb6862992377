// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's sound settings: speed, dash/dot ratio and spacing on the speed page, pitch and
// attack on the tone page, the scroller between the pages and the tone-shape pictures. The panel
// builds and owns these controls; each handler writes the engine's setting and shows it, so the
// next sound uses the new value. A handler called with no sender (Internal) re-validates and shows
// its value without stepping it.
#include <array>

#include "content/text.h"
#include "mainwindow/internal_call.h"

class QFrame;
class QLabel;
class QObject;
class QSlider;
class QWidget;

namespace zorv {

class TImage;
class TPanel;
class TScroller;
class TUpDown;

class SoundPanel {
  public:
    // The scroller and the two pages in the window's left column; the tone-shape pictures in its
    // bottom strip.
    void BuildPages(QWidget *column);
    void BuildShapePictures(QWidget *strip);

    // The stored pitch and attack on their sliders (the start-up, a course record read anew).
    void ShowStoredTone(int tonePeriod, int attackPosition);
    // Every setting of the engine shown and the elements made (the start-up's steps 7 to 13).
    void ShowSettings();
    // The attack slider is offered for the shaped sine only.
    void ShowAttackOffered(bool offered);
    // The speed shown red while a pause came out as 0.
    void ShowTooSlow(bool tooSlow);
    // The captions of the interface language: speed, spacing, pitch, attack.
    void ApplyTexts(const std::array<Text, 5> &soundParamTexts);

    void SpeedSBDownClick(QObject *sender);
    void SpeedSBUpClick(QObject *sender);
    void VerhaltSBDownClick(QObject *sender);
    void VerhaltSBUpClick(QObject *sender);
    void AbstSBDownClick(QObject *sender);
    void AbstSBUpClick(QObject *sender);
    void TnBarChange(QObject *sender);
    void FrontBarChange(QObject *sender);
    void Image1Click(QObject *sender);
    void Image2Click(QObject *sender);
    void Scroller1Click(QObject *sender);

    // Controls, by form name.
    TScroller *Scroller1 = nullptr; // two-arrow scroller between the speed page and the tone page
    TPanel *SpPanel = nullptr;      // the speed page: speed, dash/dot ratio and spacing
    QLabel *Label6 = nullptr;       // caption "Speed"
    // the speed in characters per minute, between "<" ">" when timing is not normal; red when a pause
    // came out as 0
    QLabel *SpeedLB = nullptr;
    TUpDown *SpeedSB = nullptr;   // speed spin buttons (step 5, 30..200)
    QLabel *Label7 = nullptr;     // caption "- / ." of the ratio
    QLabel *VerhLB = nullptr;     // the dash/dot ratio, 2.5..4.5
    TUpDown *VerhaltSB = nullptr; // dash/dot ratio spin buttons (step 0.5)
    QLabel *Label10 = nullptr;    // caption "Abstand" (spacing)
    QLabel *AbstandLB = nullptr;  // the character spacing factor, x1.0..x6.0
    TUpDown *AbstSB = nullptr;    // spacing spin buttons (step 0.2)
    TPanel *TonPanel = nullptr;   // the tone page: pitch and attack sliders
    QLabel *Label3 = nullptr;     // caption "Ton" (pitch)
    QLabel *Label9 = nullptr;     // caption "Atacke"; grey while the attack slider is off
    QSlider *TnBar = nullptr;     // pitch slider: tone period 8..38 samples, top is highest
    QSlider *FrontBar = nullptr;  // attack slider: attack = 13 - position, only for the shaped sine
    QFrame *Bevel5 = nullptr;     // raised/lowered frame around the tone-shape pictures
    TImage *Image1 = nullptr;     // picture of a sine period; a click returns to the square wave
    TImage *Image2 = nullptr;     // picture of a square period; a click switches to the shaped sine

  private:
    void MakeElements();
};

} // namespace zorv
