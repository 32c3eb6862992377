#pragma once
#include <QDialog>
#include <cstdint>

namespace zorv {

struct TrainerState;

// The text keying window: shows the groups of the last exercise-4 run and keys them again.
class TMemForm : public QDialog {
    Q_OBJECT
  public:
    TMemForm(TrainerState &state, QWidget *parent = nullptr);

    void FormCreate();
    int32_t TextSpeed() const { return textSpeed_; }

  private:
    TrainerState &state_;
    int32_t textSpeed_ = 0;
};

} // namespace zorv
