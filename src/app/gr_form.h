// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The congratulation window shown once when the course is completed; a click anywhere closes it.
#include <QDialog>

class QLabel;

namespace zorv {

class TGrForm : public QDialog {
    Q_OBJECT
  public:
    explicit TGrForm(QWidget *parent = nullptr);

    void Label1Click();

    QLabel *Label1 = nullptr; // the congratulation, filling the window

  protected:
    // The label passes its clicks on to the window.
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace zorv
