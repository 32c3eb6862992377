#include "textwindow/mem_form.h"

#include "training/trainer_state.h"

namespace zorv {

TMemForm::TMemForm(TrainerState &state, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      state_(state) {
    setObjectName("MemForm");
    setWindowTitle("Text");
    setFixedSize(362, 300);
    setModal(true);
}

} // namespace zorv
