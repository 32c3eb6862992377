// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a window tells a screen reader while the focus stays where the learner types: a result, a
// mark, the character a key gave. Orca 43 speaks a Qt 6.4 program's object of the notification
// role when it is shown, whatever has the focus, and the same text twice as often as it is shown;
// it says nothing of a name change of a status line or of a label, an alert that is not a window,
// or (Qt 6.4 sends the object where Orca expects the text) a name or description change of the
// focused control. So each text is said by showing this object again with the text as its name.
//
//   Announcer(parent)     an object of 1 x 1 pixel, nothing for the eye; its role is notification,
//                         with no description (Orca would say it after every text)
//   Say(text)             the text to the screen reader, at once; an empty text says nothing
//   Said()                the last text said, for the window's own tests
#include <QString>
#include <QWidget>

namespace zorv {

class Announcer final : public QWidget {
  public:
    explicit Announcer(QWidget *parent);
    void Say(const QString &text);
    QString Said() const { return accessibleName(); }
};

} // namespace zorv
