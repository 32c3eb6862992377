// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page to read, not to edit: the help page and the list of shortcuts. It takes the focus and
// shows a caret that the arrow keys, Page Up/Down, Home and End move, so a screen reader reads it
// as a text, line by line as the caret goes, and a sighted user can select and copy from it.
//
//   MakeReadingPage(parent, name)   an empty page with the accessible name `name`
class QTextEdit;
class QString;
class QWidget;

namespace zorv {

QTextEdit *MakeReadingPage(QWidget *parent, const QString &name);

// Puts the caret at the start of the page, after its text was set.
void ToStartOfPage(QTextEdit *page);

} // namespace zorv
