// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/mbutton.h"

#include <QApplication>
#include <algorithm>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>

#include "content/mnemonic_words.h"
#include "shell/qt_text.h"
#include "shell/accessible.h"

namespace zorv {
namespace {
std::function<HoverFacts()> hoverFacts;
QLabel *hoverLabel = nullptr;
std::function<QString(const TMButton &)> accessibleNamer;


void SetLabelFontSize(QLabel *label, int points) {
    QFont f = label->font();
    f.setPointSize(points);
    label->setFont(f);
}

// The label's size four units below `font`, in the unit that font is given in: the key buttons'
// font is set in pixels and has no point size.
void SetLabelFontSmallerThan(QLabel *label, const QFont &font) {
    QFont f = label->font();
    if (font.pixelSize() > 0)
        f.setPixelSize(std::max(1, font.pixelSize() - 4));
    else
        f.setPointSizeF(std::max(1.0, font.pointSizeF() - 4));
    label->setFont(f);
}
} // namespace

TMButton::TMButton(QWidget *parent) : QPushButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QPushButton::clicked, this, [this] {
        if (onClick_)
            onClick_(this);
    });
    AccessibleFacts facts;
    facts.name = [this] { return accessibleNamer ? accessibleNamer(*this) : ToQString(ShownName); };
    facts.press = [this] { click(); };
    SetAccessibleFacts(this, std::move(facts));
}

void TMButton::SetAccessibleNamer(std::function<QString(const TMButton &)> namer) {
    accessibleNamer = std::move(namer);
}

void TMButton::SetHoverContext(std::function<HoverFacts()> facts, QLabel *merkWLabel) {
    hoverFacts = std::move(facts);
    hoverLabel = merkWLabel;
}

void TMButton::SetGroupIndex(int group) {
    groupIndex_ = group;
    setCheckable(group != 0);
    if (group == 0)
        setChecked(false);
}

void TMButton::SetDown(bool down) {
    if (groupIndex_ == 0)
        return;
    setChecked(down);
    if (down && parentWidget())
        for (TMButton *other : parentWidget()->findChildren<TMButton *>(Qt::FindDirectChildrenOnly))
            if (other != this && other->groupIndex_ == groupIndex_)
                other->setChecked(false);
}

void TMButton::nextCheckState() {
    // A down button of a group stays down unless its group allows all buttons up.
    if (isChecked() && !allowAllUp_)
        return;
    SetDown(!isChecked());
}

void TMButton::SetFontColor(const QColor &color) {
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::ButtonText, color);
    p.setColor(QPalette::Inactive, QPalette::ButtonText, color);
    p.setColor(QPalette::Disabled, QPalette::ButtonText,
               QApplication::palette(this).color(QPalette::Disabled, QPalette::ButtonText));
    setPalette(p);
}

void TMButton::SetGlyph(const QPixmap &twoImages) {
    glyph_ = twoImages;
    ShowGlyph();
}

void TMButton::ShowGlyph() {
    if (glyph_.isNull()) {
        setIcon(QIcon());
        return;
    }
    // Halves in the picture's own pixels; a picture for a dense screen keeps its ratio, and the
    // icon takes its size in the window's pixels.
    int half = glyph_.width() / 2;
    QPixmap image = glyph_.copy(isEnabled() ? 0 : half, 0, half, glyph_.height());
    image.setDevicePixelRatio(glyph_.devicePixelRatio());
    setIcon(QIcon(image));
    setIconSize(image.deviceIndependentSize().toSize());
}

void TMButton::changeEvent(QEvent *event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        ShowGlyph();
}

void TMButton::CMMouseEnter() {
    if (!isEnabled() || !hoverFacts || !hoverLabel)
        return;
    const HoverFacts facts = hoverFacts();
    if (facts.ExerciseNo != 1 && facts.ExerciseNo != 2)
        return;
    if (facts.Idle && UseMnemonic) {
        SetLabelFontSize(hoverLabel, 16);
        const Text aid = Mnemonic.empty() ? HoverSyllableText(Code, facts.syllables) : Mnemonic;
        hoverLabel->setText(ToQString(ShownName + U"\n\r" + aid));
    } else if (!Down()) {
        SetLabelFontSmallerThan(hoverLabel, font());
        hoverLabel->setText(ToQString(ShownName));
    }
}

void TMButton::CMMouseLeave() {
    if (!hoverFacts || !hoverLabel)
        return;
    if (isEnabled() && !hoverFacts().Playing && !Down())
        hoverLabel->clear();
}

// The press's time lasts until its release has been handled, the click among it.
void TMButton::mousePressEvent(QMouseEvent *event) {
    pressTime_ = event->timestamp();
    QPushButton::mousePressEvent(event);
}

void TMButton::mouseReleaseEvent(QMouseEvent *event) {
    QPushButton::mouseReleaseEvent(event);
    pressTime_ = 0;
}

void TMButton::keyPressEvent(QKeyEvent *event) {
    if (!event->isAutoRepeat())
        pressTime_ = event->timestamp();
    QPushButton::keyPressEvent(event);
}

void TMButton::keyReleaseEvent(QKeyEvent *event) {
    QPushButton::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        pressTime_ = 0;
}

void TMButton::enterEvent(QEnterEvent *event) {
    QPushButton::enterEvent(event);
    CMMouseEnter();
}

void TMButton::leaveEvent(QEvent *event) {
    QPushButton::leaveEvent(event);
    CMMouseLeave();
}

} // namespace zorv
