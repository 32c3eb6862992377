// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVariant>

#include "shell/accessible.h"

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
    // The Tab key reaches it; a click on an arrow keeps the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    up_->setObjectName("Up");
    down_->setObjectName("Down");
    connect(up_, &QToolButton::clicked, this, &TUpDown::UpClick);
    connect(down_, &QToolButton::clicked, this, &TUpDown::DownClick);
}

void TUpDown::resizeEvent(QResizeEvent *) { LayOutArrows(); }

void TUpDown::LayOutArrows() {
    // With the focus, the arrows leave a one-pixel frame free for the focus colour.
    const QRect area = ShowsFocus(this) ? rect().adjusted(1, 1, -1, -1) : rect();
    if (orientation_ == Qt::Vertical) {
        int half = area.height() / 2;
        up_->setGeometry(area.x(), area.y(), area.width(), half);
        down_->setGeometry(area.x(), area.y() + half, area.width(), area.height() - half);
    } else {
        int half = area.width() / 2;
        down_->setGeometry(area.x(), area.y(), half, area.height());
        up_->setGeometry(area.x() + half, area.y(), area.width() - half, area.height());
    }
}

void TUpDown::keyPressEvent(QKeyEvent *event) {
    // Either pair of arrow keys steps it, whichever way its arrows point; every other key goes on
    // to the window (letters are answers there).
    QToolButton *arrow = nullptr;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        arrow = up_;
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        arrow = down_;
        break;
    default:
        break;
    }
    if (!arrow || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (arrow->isEnabled())
        arrow->click();
    AccessibleValueChanged(this);
}

void TUpDown::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    LayOutArrows();
    update();
}

void TUpDown::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    LayOutArrows();
    update();
}

void TUpDown::paintEvent(QPaintEvent *) {
    if (!ShowsFocus(this))
        return;
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Highlight));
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

void TImage::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        emit Click();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TImage::paintEvent(QPaintEvent *event) {
    QLabel::paintEvent(event);
    if (!ShowsFocus(this))
        return;
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}

TCheckBox::TCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent) {}

void TCheckBox::mouseReleaseEvent(QMouseEvent *event) {
    QCheckBox::mouseReleaseEvent(event);
    emit MouseUp();
}

namespace {

// The width a caption needs to show its text whole; 0 for what is no caption of this kind.
int NeededWidth(QWidget *w) {
    const QMetaObject *kind = w->metaObject();
    if (kind == &QLabel::staticMetaObject) {
        auto *label = static_cast<QLabel *>(w);
        if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
            return 0;
        return label->sizeHint().width();
    }
    if (kind == &QCheckBox::staticMetaObject || kind == &QRadioButton::staticMetaObject)
        return static_cast<QAbstractButton *>(w)->text().isEmpty() ? 0 : w->sizeHint().width();
    if (kind == &QPushButton::staticMetaObject) {
        auto *button = static_cast<QPushButton *>(w);
        if (button->text().isEmpty())
            return 0;
        // The text and the style's margins; the style's least width of a button is no need.
        const int margin = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
        const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        return button->fontMetrics().horizontalAdvance(button->text()) + 2 * (margin + frame);
    }
    return 0;
}

// Whether `place` would cover a sibling of `w` that shows: under a style sheet that paints every
// background, a caption widened over its neighbour would hide it.
bool CoversSibling(QWidget *w, const QRect &place) {
    if (!w->parentWidget())
        return false;
    for (QObject *child : w->parentWidget()->children()) {
        auto *sibling = qobject_cast<QWidget *>(child);
        if (sibling && sibling != w && !sibling->isHidden() && sibling->geometry().intersects(place))
            return true;
    }
    return false;
}

} // namespace

void FitCaptions(QWidget *root) {
    for (QWidget *w : root->findChildren<QWidget *>()) {
        w->ensurePolished(); // a style sheet's font is the widget's from its polish on
        QVariant kept = w->property("formPlace");
        if (!kept.isValid()) {
            if (NeededWidth(w) == 0)
                continue;
            kept = w->geometry();
            w->setProperty("formPlace", kept);
            w->setProperty("formFontPixels", QFontInfo(w->font()).pixelSize());
        }
        // The form's place and font, then as much more room as the text needs, where the room is
        // free; where it is not, a smaller font, down to two thirds of the form's.
        const QRect formPlace = kept.toRect();
        const int formPixels = w->property("formFontPixels").toInt();
        if (w->geometry() != formPlace)
            w->setGeometry(formPlace);
        if (QFontInfo(w->font()).pixelSize() != formPixels) {
            QFont font = w->font();
            font.setPixelSize(formPixels);
            w->setFont(font);
        }
        const int needed = NeededWidth(w);
        if (needed <= formPlace.width())
            continue;
        const int more = needed - formPlace.width();
        const auto *label = qobject_cast<QLabel *>(w);
        const bool centred = label && (label->alignment() & Qt::AlignHCenter);
        const QRect wider = formPlace.adjusted(centred ? -(more / 2) : 0, 0, centred ? more - more / 2 : more, 0);
        const QRect within = w->parentWidget() ? w->parentWidget()->rect() : wider;
        if (within.contains(wider) && !CoversSibling(w, wider)) {
            w->setGeometry(wider);
            continue;
        }
        // The text's share of the need shrinks with the font; the frame and the indicator do not.
        const QString text = label ? label->text() : static_cast<QAbstractButton *>(w)->text();
        const int beside = needed - w->fontMetrics().horizontalAdvance(text);
        QFont font = w->font();
        for (int pixels = formPixels - 1; pixels >= formPixels * 2 / 3; --pixels) {
            font.setPixelSize(pixels);
            if (QFontMetrics(font).horizontalAdvance(text) + beside <= formPlace.width())
                break;
        }
        w->setFont(font);
    }
}

} // namespace zorv
