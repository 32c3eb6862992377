#include "shell/controls.h"

#include <QMouseEvent>

namespace zorv {

TPanel::TPanel(QWidget *parent, const QString &caption) : QLabel(caption, parent) {
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void TPanel::SetColor(const QColor &color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void TPanel::SetFontColor(const QColor &color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TPanel::SetRaised(bool raised) { setFrameShadow(raised ? QFrame::Raised : QFrame::Sunken); }

TUpDown::TUpDown(QWidget *parent, Qt::Orientation orientation)
    : QWidget(parent), orientation_(orientation), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    bool vertical = orientation == Qt::Vertical;
    up_->setArrowType(vertical ? Qt::UpArrow : Qt::RightArrow);
    down_->setArrowType(vertical ? Qt::DownArrow : Qt::LeftArrow);
    for (QToolButton *b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(400);
        b->setAutoRepeatInterval(100);
        b->setFocusPolicy(Qt::NoFocus);
    }
    up_->setObjectName("Up");
    down_->setObjectName("Down");
    connect(up_, &QToolButton::clicked, this, &TUpDown::UpClick);
    connect(down_, &QToolButton::clicked, this, &TUpDown::DownClick);
}

void TUpDown::resizeEvent(QResizeEvent *) {
    if (orientation_ == Qt::Vertical) {
        int half = height() / 2;
        up_->setGeometry(0, 0, width(), half);
        down_->setGeometry(0, half, width(), height() - half);
    } else {
        int half = width() / 2;
        down_->setGeometry(0, 0, half, height());
        up_->setGeometry(half, 0, width() - half, height());
    }
}

TScroller::TScroller(QWidget *parent) : TUpDown(parent, Qt::Horizontal) {
    UpButton()->setAutoRepeat(false);
    DownButton()->setAutoRepeat(false);
    connect(this, &TUpDown::UpClick, this, [this] {
        SetPosition(position_ + 1);
        emit Click();
    });
    connect(this, &TUpDown::DownClick, this, [this] {
        SetPosition(position_ - 1);
        emit Click();
    });
}

TImage::TImage(QWidget *parent) : QLabel(parent) { setScaledContents(true); }

void TImage::mouseReleaseEvent(QMouseEvent *event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

TCheckBox::TCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent) {}

void TCheckBox::mouseReleaseEvent(QMouseEvent *event) {
    QCheckBox::mouseReleaseEvent(event);
    emit MouseUp();
}

} // namespace zorv
