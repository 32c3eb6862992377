#include "training/main_form.h"

namespace zorv {

TAForm::TAForm(std::filesystem::path settingsFile, std::filesystem::path contentDir, QWidget *parent)
    : QMainWindow(parent), settingsFile_(std::move(settingsFile)), contentDir_(std::move(contentDir)) {
    setObjectName("AForm");
    setWindowTitle("ZORV-MTR 2.2");
}

} // namespace zorv
