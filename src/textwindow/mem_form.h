#pragma once
#include <QDialog>

namespace zorv {

struct TrainerState;

// The text keying window: shows the groups of the last exercise-4 run and keys them again.
class TMemForm : public QDialog {
    Q_OBJECT
  public:
    TMemForm(TrainerState &state, QWidget *parent = nullptr);

  private:
    TrainerState &state_;
};

} // namespace zorv
