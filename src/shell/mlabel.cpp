#include "shell/mlabel.h"

#include <QMouseEvent>

#include "shell/click_sound.h"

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

TMLabel::TMLabel(QWidget *parent) : QLabel(parent) {}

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

} // namespace zorv
