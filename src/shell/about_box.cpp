#include "shell/about_box.h"

namespace zorv {

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint) {
    setObjectName("AboutBox");
    setWindowTitle("About ZORV-MTR");
    setFixedSize(364, 214);
    setModal(true);
}

} // namespace zorv
