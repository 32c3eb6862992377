// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main window and its panels build their controls with: a control with its form name
// and place, the pixel fonts of the form, and a centred label.
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>
#include <utility>

namespace zorv {

template <class W, class... Args> W *Make(QWidget *parent, const char *name, QRect place, Args &&...args) {
    auto *w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(name);
    w->setGeometry(place);
    return w;
}

inline QFont PixelFont(const QString &family, int pixels, bool bold = false) {
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

inline QLabel *CentredLabel(QWidget *parent, const char *name, QRect place, const QString &text) {
    auto *l = Make<QLabel>(parent, name, place, text);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace zorv
