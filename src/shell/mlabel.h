// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link label of the about window: it clicks audibly and turns navy under the pointer, and turns
// yellow again when the pointer leaves. A click is reported by Click. The Tab key reaches it, a
// dotted frame shows the focus, and Space or Enter click it.
#include <QLabel>
#include <filesystem>

namespace zorv {

class ClickSound;

class TMLabel : public QLabel {
    Q_OBJECT
  public:
    explicit TMLabel(QWidget *parent = nullptr);

    // Where "Reload.wav" is found, and the sound that plays it; wired once at start-up.
    static void SetClickSound(ClickSound *sound, std::filesystem::path file);

    void CMMouseEnter();
    void CMMouseLeave();

  signals:
    // A left click released over the label.
    void Click();

  protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zorv
