// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small controls the forms are made of, with the events the trainer's handlers rely on.
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

namespace zorv {

// Whether a control draws its focus: it has the focus and its window has been worked with the
// keyboard, as the toolkit's own controls decide (a mouse user sees no focus frames).
inline bool ShowsFocus(const QWidget *w) {
    return w->hasFocus() && w->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

// Widens each caption of `root` (a label on one line, a check box, a radio button, a push button)
// whose text would be cut at its place in the form, as a larger or bolder font (a high-contrast
// style sheet, say) or a longer word of a language makes it: a centred one on both sides, any other
// to the right. The place the form gave it stays the least, so a shorter text gives the room back.
void FitCaptions(QWidget *root);

// A panel: a framed area with a centred caption and a background colour; children sit on it.
class TPanel : public QLabel {
    Q_OBJECT
  public:
    explicit TPanel(QWidget *parent = nullptr, const QString &caption = {});
    void SetColor(const QColor &color);
    void SetFontColor(const QColor &color);
    void SetRaised(bool raised);
};

// Up/down spin button: two arrows that repeat while held. A horizontal one shows left/right arrows.
// It takes the focus from the Tab key (a click on an arrow leaves the focus where it was); the
// arrow keys then step it as its arrows do, and a frame in the highlight colour shows the focus.
class TUpDown : public QWidget {
    Q_OBJECT
  public:
    explicit TUpDown(QWidget *parent = nullptr, Qt::Orientation orientation = Qt::Vertical);
    QToolButton *UpButton() const { return up_; }
    QToolButton *DownButton() const { return down_; }

  signals:
    void UpClick();
    void DownClick();

  protected:
    void resizeEvent(QResizeEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    void LayOutArrows();

    Qt::Orientation orientation_;
    QToolButton *up_;
    QToolButton *down_;
};

// Two-position scroller: the left arrow goes to position 0, the right arrow to 1; every arrow
// click reports Click with the position reached.
class TScroller : public TUpDown {
    Q_OBJECT
  public:
    explicit TScroller(QWidget *parent = nullptr);
    int Position() const { return position_; }
    void SetPosition(int position) { position_ = position < 0 ? 0 : (position > 1 ? 1 : position); }

  signals:
    void Click();

  private:
    int position_ = 0;
};

// A picture that reports clicks. Given a focus policy, Space and Enter click it as well, and a
// frame in the highlight colour shows the focus.
class TImage : public QLabel {
    Q_OBJECT
  public:
    explicit TImage(QWidget *parent = nullptr);

  signals:
    void Click();

  protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// A check box that also reports the release of a mouse button over it, after its own toggling.
class TCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    explicit TCheckBox(const QString &text, QWidget *parent = nullptr);

  signals:
    void MouseUp();

  protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace zorv
