// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The band conditions dialog: the whole on or off, band noise (on or off, SNR, bandwidth), fading
// (depth, rate), other stations (count, level), static (crashes a second, level) and the volume,
// each spin bounded by the range table; "Listen" plays a few seconds under the values shown, OK
// takes them, Cancel keeps the ones the dialog opened with. Captions come from the program's texts
// of the course, the names a screen reader says from its accessible texts.
#include <QDialog>
#include <array>
#include <functional>

#include "content/access_texts.h"
#include "signal/band_conditions.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLocale;
class QPushButton;

namespace zorv {

class TBandForm : public QDialog {
    Q_OBJECT
  public:
    // listen: plays a few seconds of keyed text under the conditions it is given.
    TBandForm(const BandConditions &conditions, const AccessibleTexts &access, const QLocale &locale,
              std::function<void(const BandConditions &)> listen, QWidget *parent = nullptr);

    // The conditions the controls show now, each inside its range.
    BandConditions Values() const;

    // One spin per bounded value, in the order of the dialog.
    enum Spin {
        Snr,
        Bandwidth,
        QsbDepth,
        QsbRate,
        QrmStations,
        QrmLevel,
        QrnRate,
        QrnLevel,
        Volume,
        SpinCount
    };
    // The range each spin keeps to.
    static const BandRange &RangeOf(Spin spin);

    QCheckBox *BandOnBox = nullptr;                  // the whole on or off
    QCheckBox *NoiseBox = nullptr;                   // band noise on or off
    std::array<QDoubleSpinBox *, SpinCount> Spins{}; // by Spin
    std::array<QLabel *, SpinCount> Captions{};      // each spin's caption, its buddy
    QPushButton *ListenBtn = nullptr;                // a few seconds under the values shown
    QPushButton *BandOkBtn = nullptr;                // takes the values shown
    QPushButton *BandCancelBtn = nullptr;            // keeps the values the dialog opened with

  private:
    // Only what is on can be changed: the whole, and band noise within it.
    void ShowEnabled();

    BandConditions opened_; // what the dialog was opened with: the seed goes on with the values
    std::function<void(const BandConditions &)> listen_;
};

} // namespace zorv
