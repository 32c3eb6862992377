// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/reading_page.h"

#include <QTextCursor>
#include <QTextEdit>

namespace zorv {

QTextEdit *MakeReadingPage(QWidget *parent, const QString &name) {
    // Not a text browser: the toolkit hands a screen reader a browser as a label, and a browser has
    // no caret, so its arrows only scroll and nothing is read.
    auto *page = new QTextEdit(parent);
    page->setReadOnly(true);
    page->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    page->setFocusPolicy(Qt::StrongFocus);
    page->setTabChangesFocus(true); // Tab leaves the page for the buttons, as everywhere
    page->setAccessibleName(name);
    return page;
}

void ToStartOfPage(QTextEdit *page) {
    page->moveCursor(QTextCursor::Start);
    page->ensureCursorVisible();
}

} // namespace zorv
