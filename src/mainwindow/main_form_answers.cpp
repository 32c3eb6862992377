// SPDX-License-Identifier: GPL-3.0-or-later
// Answers typed on the window: the keys, as the chosen keyboard's layout gives them, go to the run
// controller; the pressed look of the typed character's button is shown here.
#include <QKeyEvent>

#include "content/keyboards.h"
#include "shell/controls.h"
#include "shell/mbutton.h"
#include "mainwindow/main_form.h"

namespace zorv {

void TAForm::keyPressEvent(QKeyEvent *event) {
    // X repeats a held key as release-press pairs; a held key is one press. The Test loop takes
    // no keys, as its disabled key panel takes no clicks.
    if (!KeyPreview || run_->TestRunning() || event->isAutoRepeat()) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    const TranslatedKey key = ResolveTypedKey(*event);
    // The press counts from when it happened, not from when it is handled here.
    run_->FormKeyDown(key.virtualKey, EventTick(*event));
    if (key.character != 0)
        run_->FormKeyPress(key.character);
}

void TAForm::keyReleaseEvent(QKeyEvent *event) {
    if (event->isAutoRepeat()) {
        QMainWindow::keyReleaseEvent(event);
        return;
    }
    const uint16_t key = ResolveTypedKey(*event).virtualKey;
    if (KeyPreview && !run_->TestRunning())
        run_->FormKeyUp(key);
    else
        run_->KeyReleasedUnseen(key); // no answer now, but the next press counts
}

bool TAForm::event(QEvent *event) {
    // A key held while the window loses focus is released elsewhere, or never.
    if (event->type() == QEvent::WindowDeactivate)
        run_->ReleaseKeyLatch();
    if (event->type() == QEvent::WindowActivate)
        access_.WindowActivated();
    // A style sheet given while the program runs may widen the captions' texts.
    const bool restyled = event->type() == QEvent::StyleChange;
    const bool handled = QMainWindow::event(event);
    if (restyled)
        FitCaptions(this);
    return handled;
}

bool TAForm::IsLayoutKey(uint16_t key) {
    // A layout switched away from the chosen one is switched back; this key is lost.
    if (layouts_->ActiveLayoutName() != state_.WantedLayoutId) {
        layouts_->LoadAndActivate(state_.WantedLayoutId);
        return false;
    }
    return IsLayoutLetterKey(state_.KeyboardNo, key);
}

} // namespace zorv
