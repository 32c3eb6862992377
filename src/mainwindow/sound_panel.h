// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The handlers of the main window's sound settings panel: speed, dash/dot ratio and spacing on the
// speed page, pitch and attack on the tone page, the tone-shape pictures and the scroller between
// the pages. The controls are the window's; each handler writes the engine's setting and shows it.
// A handler called with no sender (Internal) re-validates and shows its value without stepping it.
class QObject;

namespace zorv {

class TAForm;

class SoundPanel {
  public:
    explicit SoundPanel(TAForm &form) : form_(form) {}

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

  private:
    void MakeElements();

    TAForm &form_;
};

} // namespace zorv
