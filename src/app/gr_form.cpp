// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gr_form.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>

namespace zorv {

// Builds a fixed-size, frameless modal dialog that shows one red text on dark blue. The label
// covers the whole dialog, so a mouse release lands on it first and then propagates to the parent.
// There the release handler turns the left button into a close.
TGrForm::TGrForm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("GrForm");
    setFixedSize(389, 145);
    setModal(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(p);
    setAutoFillBackground(true);
    // Centring uses size(), so the fixed size has to be set first; availableGeometry() leaves out
    // panels and docks. Without a screen the position is left to the window system.
    if (QScreen *s = screen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), s->availableGeometry()));

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(rect());
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont f("Times New Roman");
    f.setStyleHint(QFont::Serif);
    f.setPixelSize(24);
    f.setBold(true);
    Label1->setFont(f);
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(lp);
    Label1->setText(
        QString::fromUtf8("        ZORV  поздравляет Вас!       Вы изучили необходимый минимум знаков "
                          "Морзе. Теперь Вам остается закрепить знания и поработать над скоростью. "));
}

void TGrForm::Label1Click() {
    close();
}

void TGrForm::mouseReleaseEvent(QMouseEvent *event) {
    QDialog::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        Label1Click();
}

} // namespace zorv
