// SPDX-License-Identifier: GPL-3.0-or-later
// The sound settings panel: every handler writes one engine setting, refreshes its label and makes
// the dot and dash sounds anew, so the next sound uses the new value.
#include "mainwindow/sound_panel.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>

#include "mainwindow/form_building.h"
#include "shell/controls.h"
#include "shell/qt_text.h"
#include "signal/morse.h"
#include "training/sound_labels.h"
#include "training/sound_ranges.h"

namespace zorv {
namespace {

// The value labels of the speed page: blue background, lime bold 16-pixel text, centred.
QLabel *ValueLabel(QWidget *parent, const char *name, QRect place, const QString &text) {
    // A value label shows its colour only because the background is filled automatically: QLabel
    // otherwise leaves the Window colour unpainted. ShowTooSlow relies on this when it swaps that
    // one palette entry between blue and red.
    QLabel *l = CentredLabel(parent, name, place, text);
    l->setFont(PixelFont("Times New Roman", 16, true));
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::blue);
    p.setColor(QPalette::WindowText, QColor(0, 255, 0));
    l->setPalette(p);
    l->setAutoFillBackground(true);
    return l;
}

// One period of the tone shape, white on blue, drawn for the densest screen.
QPixmap ShapePicture(bool sine) {
    // The pixmap holds 30 x 20 logical pixels times the screen's ratio, so 60 x 40 real ones at
    // ratio 2. The ratio is set before the painter opens, which lets the paths below keep to 30 x
    // 20 coordinates on every screen. Without an application object the ratio is 1.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(30, 20) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(QColor(0, 0, 128));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    QPainterPath path;
    if (sine) {
        path.moveTo(2, 10);
        // The control points lie outside the picture, the curve does not: halfway, y = (10 + 3 *
        // -2 + 3 * -2 + 10) / 8 = 1, and the second half mirrors it to 19. With the pen 2 wide the
        // line just fits the height of 20.
        path.cubicTo(6, -2, 11, -2, 15, 10);
        path.cubicTo(19, 22, 24, 22, 28, 10);
    } else {
        path.moveTo(2, 15);
        path.lineTo(2, 4);
        path.lineTo(15, 4);
        path.lineTo(15, 16);
        path.lineTo(28, 16);
        path.lineTo(28, 5);
    }
    p.drawPath(path);
    return pm;
}

} // namespace

void SoundPanel::BuildPages(QWidget *column) {
    Scroller1 = Make<TScroller>(column, "Scroller1", {49, 117, 23, 13});
    QObject::connect(Scroller1, &TScroller::Click, Scroller1, [this] { Scroller1Click(Scroller1); });

    QFont pageFont = PixelFont("Times New Roman", 12, true);
    TonPanel = Make<TPanel>(column, "TonPanel", {12, 133, 97, 113});
    TonPanel->setFont(pageFont);
    Label3 = CentredLabel(TonPanel, "Label3", {6, 8, 33, 15}, "Ton");
    Label9 = CentredLabel(TonPanel, "Label9", {46, 8, 47, 15}, "Atacke");
    auto slider = [this](const char *name, QRect place, int lo, int hi) {
        auto *s = Make<QSlider>(TonPanel, name, place, Qt::Vertical);
        s->setRange(lo, hi);
        s->setSingleStep(1);
        s->setPageStep(1);
        s->setTickPosition(QSlider::TicksBothSides);
        s->setTickInterval(1);
        s->setInvertedAppearance(true); // the top is the minimum
        // Keys and wheel are turned round together with the picture, so the Up key still moves the
        // handle up, here towards the smaller value.
        s->setInvertedControls(true);
        return s;
    };
    // The ranges are set before the handlers are connected. Setting a range whose minimum is above
    // 0 moves the slider's value, and that must not write to the engine while the controls are
    // still being built.
    TnBar = slider("TnBar", {6, 24, 33, 78}, ToneRange.Min, ToneRange.Max);
    FrontBar = slider("FrontBar", {53, 24, 33, 78}, 0, AttackPositions);
    QObject::connect(TnBar, &QSlider::valueChanged, TnBar, [this] { TnBarChange(TnBar); });
    QObject::connect(FrontBar, &QSlider::valueChanged, FrontBar, [this] { FrontBarChange(FrontBar); });

    // Both pages fill the same rectangle. This one is made second and so lies on top, which
    // matches scroller position 0 in Scroller1Click.
    SpPanel = Make<TPanel>(column, "SpPanel", {12, 133, 97, 113});
    SpPanel->setFont(pageFont);
    Label6 = CentredLabel(SpPanel, "Label6", {8, 0, 81, 15}, "Speed");
    SpeedLB = ValueLabel(SpPanel, "SpeedLB", {17, 16, 49, 18}, "40");
    SpeedSB = Make<TUpDown>(SpPanel, "SpeedSB", {65, 16, 16, 18});
    Label7 = CentredLabel(SpPanel, "Label7", {38, 31, 21, 19}, "- / .");
    Label7->setFont(PixelFont("Times New Roman", 16, true));
    VerhLB = ValueLabel(SpPanel, "VerhLB", {17, 52, 49, 18}, "3.0");
    VerhaltSB = Make<TUpDown>(SpPanel, "VerhaltSB", {65, 52, 16, 18});
    Label10 = CentredLabel(SpPanel, "Label10", {8, 72, 81, 15}, "Abstand");
    AbstandLB = ValueLabel(SpPanel, "AbstandLB", {17, 88, 49, 18}, "1.0");
    AbstSB = Make<TUpDown>(SpPanel, "AbstSB", {65, 88, 16, 18});
    QObject::connect(SpeedSB, &TUpDown::UpClick, SpeedSB, [this] { SpeedSBUpClick(SpeedSB); });
    QObject::connect(SpeedSB, &TUpDown::DownClick, SpeedSB, [this] { SpeedSBDownClick(SpeedSB); });
    QObject::connect(VerhaltSB, &TUpDown::UpClick, VerhaltSB, [this] { VerhaltSBUpClick(VerhaltSB); });
    QObject::connect(VerhaltSB, &TUpDown::DownClick, VerhaltSB, [this] { VerhaltSBDownClick(VerhaltSB); });
    QObject::connect(AbstSB, &TUpDown::UpClick, AbstSB, [this] { AbstSBUpClick(AbstSB); });
    QObject::connect(AbstSB, &TUpDown::DownClick, AbstSB, [this] { AbstSBDownClick(AbstSB); });
}

void SoundPanel::BuildShapePictures(QWidget *strip) {
    Bevel5 = Make<QFrame>(strip, "Bevel5", {486, 256, 35, 24});
    Bevel5->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Image1 = Make<TImage>(strip, "Image1", {488, 258, 30, 20});
    Image1->setPixmap(ShapePicture(true));
    Image2 = Make<TImage>(strip, "Image2", {488, 258, 30, 20});
    Image2->setPixmap(ShapePicture(false));
    Image2->raise();
    // These handlers must be connected before WindowAccess adds its own to the same clicks: Qt
    // runs them in order of connection, and ShowFrontPages reads the SineMode they have just
    // written.
    QObject::connect(Image1, &TImage::Click, Image1, [this] { Image1Click(Image1); });
    QObject::connect(Image2, &TImage::Click, Image2, [this] { Image2Click(Image2); });
}

// Moving a slider runs its change handler, which writes the engine. A slider already at the stored
// value emits nothing, so the engine is not written then; ShowSettings calls the handlers directly
// and covers that case.
void SoundPanel::ShowStoredTone(int tonePeriod, int attackPosition) {
    FrontBar->setValue(attackPosition);
    TnBar->setValue(tonePeriod);
}

void SoundPanel::ShowSettings() {
    SpeedSBDownClick(Internal);
    // Written ahead of the remaining handlers, so the sounds they make already have the slider's
    // pitch.
    Engine().TonePeriod = TnBar->value();
    VerhaltSBDownClick(Internal);
    AbstSBDownClick(Internal);
    FrontBarChange(Internal);
    TnBarChange(Internal);
    VerhLB->setText("3.0");
}

// Only the control and its caption change; the slider keeps its position and the engine its attack
// for the next switch to the sine.
void SoundPanel::ShowAttackOffered(bool offered) {
    FrontBar->setEnabled(offered);
    Label9->setStyleSheet(offered ? "color: black" : "color: rgb(128, 128, 128)");
}

void SoundPanel::ShowTooSlow(bool tooSlow) {
    QPalette p = SpeedLB->palette();
    p.setColor(QPalette::Window, tooSlow ? Qt::red : Qt::blue);
    SpeedLB->setPalette(p);
}

// Entry 0 of the array is not used here; the captions start at 1.
void SoundPanel::ApplyTexts(const std::array<Text, 5> &texts) {
    Label6->setText(ToQString(texts[1]));
    Label10->setText(ToQString(texts[2]));
    Label3->setText(ToQString(texts[3]));
    Label9->setText(ToQString(texts[4]));
}

void SoundPanel::MakeElements() {
    TMorse::MakeElementsWhenNeeded();
}

// The common end of the speed, ratio and spacing handlers, since the speed caption depends on all
// three values. A real sender steps down first; the lower limit is applied either way, so 30 less
// a step of 5 gives 25 and returns to 30.
void SoundPanel::SpeedSBDownClick(QObject *sender) {
    MorseSettings &e = Engine();
    if (sender)
        e.Speed -= SpeedRange.Step;
    e.Speed = std::max(e.Speed, SpeedRange.Min);
    SpeedLB->setText(QString::fromStdString(SpeedCaption(e.Speed, e.Spacing, e.DashRatio)));
    MakeElements();
}

void SoundPanel::SpeedSBUpClick(QObject *) {
    MorseSettings &e = Engine();
    e.Speed = SpeedRange.Up(e.Speed);
    // Internal matters here: a real sender would take the step straight back.
    SpeedSBDownClick(Internal);
}

// The ratio is held in tenths: 30 is shown as 3.0, and one step of 0.5 down makes it 25.
void SoundPanel::VerhaltSBDownClick(QObject *sender) {
    MorseSettings &e = Engine();
    if (sender)
        e.DashRatio = RatioRange.Down(e.DashRatio);
    VerhLB->setText(QString::fromStdString(RatioCaption(e.DashRatio)));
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
    AbstandLB->setText(QString::fromStdString(SpacingCaption(e.Spacing)));
    // Refreshes the speed caption, which includes the spacing, and makes the elements too, so no
    // separate call is needed.
    SpeedSBDownClick(Internal);
}

void SoundPanel::AbstSBUpClick(QObject *) {
    MorseSettings &e = Engine();
    e.Spacing = SpacingRange.Up(e.Spacing);
    AbstSBDownClick(Internal);
}

void SoundPanel::TnBarChange(QObject *) {
    Engine().TonePeriod = TnBar->value();
    MakeElements();
}

void SoundPanel::FrontBarChange(QObject *) {
    // The scale runs backwards, attack = 13 - position: position 3 gives attack 10.
    Engine().Attack = AttackOfPosition(FrontBar->value());
    MakeElements();
}

// The sine picture is in front: back to the square wave.
void SoundPanel::Image1Click(QObject *) {
    // The mode must be written before MakeElements, or the sounds would be made for the old shape.
    Engine().SineMode = false;
    Image2->raise();
    ShowAttackOffered(false);
    Bevel5->setFrameShadow(QFrame::Raised);
    MakeElements();
}

// The square picture is in front: on to the shaped sine.
void SoundPanel::Image2Click(QObject *) {
    Engine().SineMode = true;
    Image1->raise();
    ShowAttackOffered(true);
    Bevel5->setFrameShadow(QFrame::Sunken);
    MakeElements();
}

// Raising changes only which page lies on top; WindowAccess::ShowFrontPages hides the other one,
// so that Tab cannot reach its controls.
void SoundPanel::Scroller1Click(QObject *) {
    if (Scroller1->Position() == 0)
        SpPanel->raise();
    else
        TonPanel->raise();
}

} // namespace zorv
