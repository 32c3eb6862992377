#pragma once
#include <QDialog>

namespace zorv {

// The congratulation window shown once when the course is completed; closes on a click.
class TGrForm : public QDialog {
    Q_OBJECT
  public:
    explicit TGrForm(QWidget *parent = nullptr);
};

} // namespace zorv
