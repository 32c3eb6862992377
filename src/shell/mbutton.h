// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The character button of the trainer: a speed button (it can stay down, belong to a button
// group and show a picture) that carries the character it stands for and explains itself in the
// main window's MerkWLabel while the pointer rests on it.
#include <QPixmap>
#include <QPushButton>
#include <functional>

#include "content/mnemonic_words.h"
#include "content/text.h"

class QLabel;

namespace zorv {

// What the hover display needs to know of the trainer at the moment the pointer enters.
struct HoverFacts {
    int ExerciseNo = 0;  // the exercise shown
    bool Idle = true;    // no exercise run is on
    bool Playing = false; // a sound plays
    Syllables syllables = RussianSyllables; // the course's, for a character without a word
};

class TMButton : public QPushButton {
    Q_OBJECT
  public:
    explicit TMButton(QWidget *parent = nullptr);

    // What the hover display reads and writes; wired once by the main window.
    static void SetHoverContext(std::function<HoverFacts()> facts, QLabel *merkWLabel);
    // What a screen reader says for a button, asked each time it is read; wired once by the main
    // window. Without it a button says its shown name.
    static void SetAccessibleNamer(std::function<QString(const TMButton &)> namer);

    Text ShownName;     // the name MerkWLabel shows: the caption, "<ka>" or "<sk>"
    Text Code;          // dot-dash code, at most 10 characters
    Text Char;          // the character itself
    Text Mnemonic;      // mnemonic word, at most 30 characters
    bool UseMnemonic = false;
    int Tag = 0;        // key buttons: course position of Char, 0 when not taught

    // Speed-button behaviour: a button of group g != 0 stays down when clicked and releases the
    // other buttons of its group on the same parent; with AllowAllUp a click on the down button
    // releases it. Group 0 is a plain push button.
    void SetGroupIndex(int group);
    int GroupIndex() const { return groupIndex_; }
    void SetAllowAllUp(bool allow) { allowAllUp_ = allow; }
    bool AllowAllUp() const { return allowAllUp_; }
    void SetDown(bool down);
    bool Down() const { return isChecked(); }

    // The text colour of the enabled button; disabled, it shows the desktop's greyed text.
    void SetFontColor(const QColor &color);

    // A picture holding two images side by side: normal and disabled. A null pixmap removes it.
    void SetGlyph(const QPixmap &twoImages);
    bool HasGlyph() const { return !glyph_.isNull(); }

    // The click handler, exchanged by the trainer between free play and drills; none by default.
    void SetOnClick(std::function<void(TMButton *)> handler) { onClick_ = std::move(handler); }
    bool HasOnClick() const { return static_cast<bool>(onClick_); }

    void CMMouseEnter();
    void CMMouseLeave();

    // The time stamp of the press that the click being handled completes (the mouse button or the
    // space key going down), as the window system gave it; 0 when the click came without one (a
    // screen reader's action, a click from code).
    quint64 PressTime() const { return pressTime_; }

  protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void nextCheckState() override;

  private:
    void ShowGlyph();

    int groupIndex_ = 0;
    bool allowAllUp_ = false;
    QPixmap glyph_;
    std::function<void(TMButton *)> onClick_;
    quint64 pressTime_ = 0;
};

} // namespace zorv
