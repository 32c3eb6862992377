#pragma once
#include <QMainWindow>
#include <filesystem>

#include "training/trainer_state.h"

namespace zorv {

// The main window: training engine and sound settings.
class TAForm : public QMainWindow {
    Q_OBJECT
  public:
    TAForm(std::filesystem::path settingsFile, std::filesystem::path contentDir, QWidget *parent = nullptr);

    TrainerState &State() { return state_; }

  private:
    TrainerState state_;
    std::filesystem::path settingsFile_;
    std::filesystem::path contentDir_;
};

} // namespace zorv
