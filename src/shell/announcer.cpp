// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/announcer.h"

#include "shell/accessible.h"

namespace zorv {

Announcer::Announcer(QWidget *parent) : QWidget(parent) {
    setObjectName("Announcer");
    setGeometry(0, 0, 1, 1);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    AccessibleFacts facts;
    facts.role = QAccessible::Notification;
    SetAccessibleFacts(this, std::move(facts));
    hide();
}

void Announcer::Say(const QString &text) {
    if (text.isEmpty())
        return;
    // Hidden, named, shown: the showing is what the screen reader speaks, the new name in it.
    hide();
    setAccessibleName(text);
    show();
}

} // namespace zorv
