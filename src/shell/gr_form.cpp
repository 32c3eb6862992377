#include "shell/gr_form.h"

namespace zorv {

TGrForm::TGrForm(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint) {
    setObjectName("GrForm");
    setFixedSize(389, 145);
    setModal(true);
}

} // namespace zorv
