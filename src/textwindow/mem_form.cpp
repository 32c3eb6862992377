#include "textwindow/mem_form.h"

#include "signal/morse.h"
#include "signal/morse_state.h"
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
    FormCreate();
}

// The window keeps a speed of its own; creating it makes the program's first sound elements.
void TMemForm::FormCreate() {
    textSpeed_ = Engine().Speed;
    Engine().Speed = textSpeed_;
    TMorse::MakeElements();
}

} // namespace zorv
