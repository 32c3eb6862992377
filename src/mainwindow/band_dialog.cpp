// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/band_dialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "content/program_texts.h"
#include "shell/qt_text.h"
#include "training/band_settings.h"

namespace zorv {
namespace {

using K = AccessKey;
using P = ProgramText;

// Builds the band conditions dialog from one table of spins and turns its controls back into a
// BandConditions. The same table index selects a spin, its caption, its range and the member it
// edits, so building, reading and enabling all walk the table in the order of the Spin enum. The
// conditions are brought within their ranges before they are shown, and Values() reads the
// controls afresh for Listen and for the caller. The two check boxes decide which spins can be
// edited, not which values are returned.
QString Said(ProgramText key) {
    return QString::fromStdString(Say(key));
}

// What each spin shows: its caption, its name for a screen reader, and how finely it steps.
struct SpinRow {
    // A reference to the shared range, so the spin's bounds, the clamp in Values() and RangeOf()
    // cannot drift apart.
    const BandRange &range;
    const char *objectName;
    ProgramText caption;
    AccessKey name;
    int decimals;
    double step;
    double BandConditions::*value; // none for the count of stations, a whole number
};

// The rows must stand in the order of the Spin enum: RangeOf() casts a Spin straight to an index
// here, and ShowEnabled() picks out the noise spins by it. The constructor also lays them out in
// pairs, so moving a row moves its spin on the screen.
const std::array<SpinRow, TBandForm::SpinCount> SpinRows = {{
    {SnrRange, "SnrSpin", P::BandSnr, K::BandSnr, 1, 1, &BandConditions::SnrDb},
    {BandwidthRange, "BandwidthSpin", P::BandBandwidth, K::BandBandwidth, 0, 50,
     &BandConditions::BandwidthHz},
    {QsbDepthRange, "QsbDepthSpin", P::BandQsbDepth, K::BandQsbDepth, 1, 1, &BandConditions::QsbDepthDb},
    {QsbRateRange, "QsbRateSpin", P::BandQsbRate, K::BandQsbRate, 2, 0.05, &BandConditions::QsbRateHz},
    {QrmStationsRange, "QrmStationsSpin", P::BandQrmStations, K::BandQrmStations, 0, 1, nullptr},
    {QrmLevelRange, "QrmLevelSpin", P::BandQrmLevel, K::BandQrmLevel, 0, 1, &BandConditions::QrmLevelDb},
    {QrnRateRange, "QrnRateSpin", P::BandQrnRate, K::BandQrnRate, 1, 0.5, &BandConditions::QrnPerSecond},
    {QrnLevelRange, "QrnLevelSpin", P::BandQrnLevel, K::BandQrnLevel, 0, 1, &BandConditions::QrnLevelDb},
    {VolumeRange, "VolumeSpin", P::BandVolume, K::BandVolume, 0, 1, &BandConditions::VolumeDb},
}};

// A spin that takes a number typed past a bound and puts it at the bound when the field is left,
// rather than refusing the key that took it past (typing "35" for a top of 30 would give "3").
class BandSpin final : public QDoubleSpinBox {
  public:
    using QDoubleSpinBox::QDoubleSpinBox;

    // Intermediate lets the key through although the value cannot stand yet; with a top of 30,
    // "35" stays in the field until fixup() makes it 30. Text that is no number, such as "3x", is
    // still refused.
    QValidator::State validate(QString &text, int &pos) const override {
        const QValidator::State state = QDoubleSpinBox::validate(text, pos);
        return state == QValidator::Invalid && Typed(text) ? QValidator::Intermediate : state;
    }
    void fixup(QString &text) const override {
        // Qt calls this when editing ends on text that is not acceptable. Text that holds no
        // number goes to the base class.
        if (const std::optional<double> value = Typed(text))
            text = textFromValue(std::clamp(*value, minimum(), maximum()));
        else
            QDoubleSpinBox::fixup(text);
    }

  private:
    // The number typed, in the course's way of writing it ("0,35").
    std::optional<double> Typed(const QString &text) const {
        bool ok = false;
        const double value = locale().toDouble(text.trimmed(), &ok);
        // NaN compares false with both bounds, so the clamp in fixup() would let it through; it
        // counts as no number instead.
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        return value;
    }
};

} // namespace

const BandRange &TBandForm::RangeOf(Spin spin) {
    // SpinCount is the size of the table and no valid argument.
    return SpinRows[static_cast<std::size_t>(spin)].range;
}

// Keeps the conditions as given in opened_ and shows a copy brought within the ranges. The spins
// and captions must all be in their arrays before ShowEnabled() runs, as it goes through every one
// of them.
TBandForm::TBandForm(const BandConditions &conditions, const AccessibleTexts &access, const QLocale &locale,
                     std::function<void(const BandConditions &)> listen, QWidget *parent)
    : QDialog(parent), opened_(conditions), listen_(std::move(listen)) {
    const BandConditions shown = WithinRanges(conditions);
    setObjectName("BandForm");
    setWindowTitle(Said(P::BandTitle));
    setAccessibleName(ToQString(access[K::BandWindow]));
    // Numbers with the course's decimal sign ("0,35").
    setLocale(locale);
    auto *layout = new QVBoxLayout(this);

    // Made in the order Tab goes through them: row by row, each caption's spin after it.
    BandOnBox = new QCheckBox(Said(P::BandOn), this);
    BandOnBox->setObjectName("BandOnBox");
    BandOnBox->setAccessibleName(ToQString(access[K::BandOn]));
    BandOnBox->setAccessibleDescription(ToQString(access[K::BandOnDesc]));
    layout->addWidget(BandOnBox);

    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    NoiseBox = new QCheckBox(Said(P::BandNoise), this);
    NoiseBox->setObjectName("NoiseBox");
    NoiseBox->setAccessibleName(ToQString(access[K::BandNoise]));
    grid->addWidget(NoiseBox, 0, 0);
    const ProgramText rowTitles[] = {P::BandFading, P::BandQrm, P::BandQrn};
    // Row 0 has the noise check box where the others have a title, so the titles start at row 1.
    for (int row = 1; row <= 3; ++row) {
        auto *title = new QLabel(Said(rowTitles[row - 1]), this);
        title->setObjectName(QString("BandRowLabel%1").arg(row));
        grid->addWidget(title, row, 0);
    }
    for (std::size_t i = 0; i < SpinRows.size(); ++i) {
        const SpinRow &r = SpinRows[i];
        auto *spin = new BandSpin(this);
        spin->setObjectName(r.objectName);
        // Decimals, range and value are set in this order because Qt rounds the bounds and the
        // value to the decimals in force, and holds a value to the range in force. Set before its
        // range, a negative value would become 0, the default minimum.
        spin->setDecimals(r.decimals);
        spin->setRange(r.range.Min, r.range.Max);
        spin->setSingleStep(r.step);
        spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        // A half-typed number raises no valueChanged; the signal waits for Enter or for the field
        // to lose focus.
        spin->setKeyboardTracking(false);
        spin->setAccessibleName(ToQString(access[r.name]));
        spin->setValue(r.value ? shown.*r.value : shown.QrmStations);
        auto *caption = new QLabel(Said(r.caption), this);
        Captions[i] = caption;
        caption->setBuddy(spin);
        // Two values a row; the volume has a row of its own.
        const int row = static_cast<int>(i) / 2, column = 1 + static_cast<int>(i % 2) * 2;
        // For QrmLevel, index 5, this gives row 2 with the caption in column 3 and the spin in
        // column 4. Volume, index 8, starts row 4.
        grid->addWidget(caption, row, column);
        grid->addWidget(spin, row, column + 1);
        Spins[i] = spin;
    }

    auto *buttons = new QHBoxLayout;
    ListenBtn = new QPushButton(Said(P::BandListen), this);
    ListenBtn->setObjectName("ListenBtn");
    ListenBtn->setAccessibleDescription(ToQString(access[K::BandListenDesc]));
    // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter on a
    // focused Listen or Cancel would press that button instead of OK.
    ListenBtn->setAutoDefault(false);
    buttons->addWidget(ListenBtn);
    buttons->addStretch();
    BandOkBtn = new QPushButton(Said(P::BandOk), this);
    BandOkBtn->setObjectName("BandOkBtn");
    BandOkBtn->setDefault(true);
    BandCancelBtn = new QPushButton(Said(P::BandCancel), this);
    BandCancelBtn->setObjectName("BandCancelBtn");
    BandCancelBtn->setAutoDefault(false);
    buttons->addWidget(BandOkBtn);
    buttons->addWidget(BandCancelBtn);
    layout->addLayout(buttons);

    BandOnBox->setChecked(shown.On);
    NoiseBox->setChecked(shown.Noise);
    // The boxes are set before their signals are connected, so the first state of the spins has to
    // be worked out by this call.
    ShowEnabled();
    connect(BandOnBox, &QCheckBox::toggled, this, [this] { ShowEnabled(); });
    connect(NoiseBox, &QCheckBox::toggled, this, [this] { ShowEnabled(); });
    connect(ListenBtn, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so without a listener the button does nothing.
        if (listen_)
            listen_(Values());
    });
    connect(BandOkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(BandCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    BandOnBox->setFocus();
}

BandConditions TBandForm::Values() const {
    // Starting from the opened conditions carries over whatever has no control here.
    BandConditions c = opened_;
    c.On = BandOnBox->isChecked();
    c.Noise = NoiseBox->isChecked();
    for (std::size_t i = 0; i < SpinRows.size(); ++i) {
        const SpinRow &r = SpinRows[i];
        // The spin's own bounds were rounded to its decimals and may lie slightly outside the
        // range, so the value is clamped again to the exact bounds.
        const double value = std::clamp(Spins[i]->value(), r.range.Min, r.range.Max);
        if (r.value)
            c.*r.value = value;
        else
            c.QrmStations = static_cast<int>(std::lround(value));
    }
    return c;
}

void TBandForm::ShowEnabled() {
    const bool on = BandOnBox->isChecked();
    NoiseBox->setEnabled(on);
    for (std::size_t i = 0; i < SpinRows.size(); ++i) {
        const bool noise = i == std::size_t{Snr} || i == std::size_t{Bandwidth};
        // With the whole on and noise off, SNR and bandwidth are grey and the other seven spins
        // can be edited. Grey spins keep their numbers, and Values() still returns them.
        Spins[i]->setEnabled(on && (!noise || NoiseBox->isChecked()));
        Captions[i]->setEnabled(Spins[i]->isEnabled());
    }
}

} // namespace zorv
