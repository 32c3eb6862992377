// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/mlabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "shell/click_sound.h"
#include "shell/controls.h"

namespace zorv {
namespace {
ClickSound *clickSound = nullptr;
std::filesystem::path clickFile;

void SetTextColor(QLabel *label, const QColor &color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}
} // namespace

TMLabel::TMLabel(QWidget *parent) : QLabel(parent) { setFocusPolicy(Qt::TabFocus); }

void TMLabel::SetClickSound(ClickSound *sound, std::filesystem::path file) {
    clickSound = sound;
    clickFile = std::move(file);
}

void TMLabel::CMMouseEnter() {
    if (clickSound && !clickFile.empty())
        clickSound->Play(clickFile);
    SetTextColor(this, QColor(0, 0, 128));
}

void TMLabel::CMMouseLeave() {
    SetTextColor(this, Qt::yellow);
}

void TMLabel::enterEvent(QEnterEvent *event) {
    QLabel::enterEvent(event);
    CMMouseEnter();
}

void TMLabel::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit Click();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void TMLabel::leaveEvent(QEvent *event) {
    QLabel::leaveEvent(event);
    CMMouseLeave();
}

void TMLabel::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        emit Click();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TMLabel::paintEvent(QPaintEvent *event) {
    QLabel::paintEvent(event);
    if (!ShowsFocus(this))
        return;
    // A dotted frame in the text's colour, as buttons show the focus.
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace zorv
