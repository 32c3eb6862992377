#pragma once
#include <QDialog>

namespace zorv {

// The about window: product title, copyright and two links; shown modally, closes on a click.
class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox(QWidget *parent = nullptr);
};

} // namespace zorv
